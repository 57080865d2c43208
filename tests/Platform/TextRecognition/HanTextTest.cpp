#include "Platform/TextRecognition/HanText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(HanText, takesOnlyLookAlikeHanCharactersForAMending)
{
    const struct {
        QString first, second;
        bool mending;
    } cases[] = {
        {u"中心国际"_s, u"中芯国际"_s, true},
        {u"平时"_s, u"苹果"_s, true},
        {u"名称/市什"_s, u"名称/市值"_s, true},
        {u"中芯国际"_s, u"中芯国际"_s, false},       // nothing to mend
        {u"中国平安"_s, u"国安"_s, false},           // characters lost
        {u"名称/市什"_s, u"名币值"_s, false},
        {u"黄金ETF"_s, u"黄金FTF"_s, false},         // Latin letters are not the Han models' to change
        {u"中证1000E...6,543,210.98"_s, u"中证1000E..。6,543,210.98"_s, false},
        {u"美团-W"_s, u"美团W"_s, false},
        {u"可用"_s, u"a"_s, false},                  // no Han left at all
        {u"人民币账户ARR"_s, u"人民币账户A股"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HanText::isHanMending(c.first, c.second), c.mending) << c.first.toStdString() << " / " << c.second.toStdString();
}

TEST(HanText, eachCharacterGoesToTheReadingMostGive)
{
    const struct {
        QString first;
        QList<QString> readings;
        QString voted;
    } cases[] = {
        {u"东方可选"_s, {u"东方于选"_s, u"东方甄选"_s, u"东方甄选"_s, u"RARE"_s}, u"东方甄选"_s},
        {u"中忌国际"_s, {u"中下国际"_s, u"中芯国际"_s, u"中芒国际"_s, u"中芯国际"_s}, u"中芯国际"_s},
        {u"澜起科技"_s, {u"润起科技"_s, u"润起科技"_s, u"澜起科技"_s, u"澜起科技"_s}, u"澜起科技"_s}, // the first's side is larger
        {u"美团-W"_s, {u"美团W"_s, u"美国-W"_s, u"美团W"_s, u"美国-W"_s}, u"美团-W"_s},       // Han alone is weighed
        {u"中心国际"_s, {u"中芯国际"_s}, u"中心国际"_s},                                        // a tie keeps the first
        {u"凯茉英"_s, {u"凯莱英"_s, u"凯莱"_s, u"凯莱英"_s, u"凯茱英"_s}, u"凯莱英"_s},        // readings short of a character sit out
    };
    for (const auto &c : cases)
        EXPECT_EQ(HanText::voted(c.first, c.readings), c.voted) << c.first.toStdString();
}

} // namespace
