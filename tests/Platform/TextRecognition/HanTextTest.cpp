#include "Platform/TextRecognition/HanText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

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
