#include "Store/Import/ScreenshotTokens.h"

#include "Foundation/Numbers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace PositionScreenshotOCR;

namespace {

// "w:word", "f:number", "p:percent", "c:code", "x:broken", with [currency], [股] and + for a printed sign.
QString described(const QList<Token> &tokens)
{
    QStringList parts;
    for (const Token &token : tokens) {
        switch (token.kind) {
        case TokenKind::Word: parts.append(u"w:"_s + token.text); continue;
        case TokenKind::Unreadable: parts.append(u"x:"_s + token.text); continue;
        case TokenKind::Figure: parts.append(u"f:"_s); break;
        case TokenKind::Percent: parts.append(u"p:"_s); break;
        case TokenKind::Code: parts.append(u"c:"_s); break;
        }
        parts.last() += (token.sign ? u"±"_s : QString()) + Numbers::shortest(token.number)
            + (token.currency.isEmpty() ? QString() : u'[' + token.currency + u']') + (token.shares ? u"[股]"_s : QString());
    }
    return parts.join(u' ');
}

TEST(ScreenshotTokens, aRunOfTextIsCutIntoWordsFiguresAndCodes)
{
    const QList<std::pair<QString, QString>> cases{
        {u"贵州茅台 1,800.50 +1.2%"_s, u"w:贵州茅台 f:1800.5 p:±1.2"_s},
        {u"中信证券 23,456.70 −0.85 %"_s, u"w:中信证券 f:23456.7 p:±-0.85"_s},
        // Signs in all their forms, one set for every figure.
        {u"–2.34% —1.5% －2.5% ＋2.5% ‒1% ‐1% ‑1% ﹣1%"_s, u"p:±-2.34 p:±-1.5 p:±-2.5 p:±2.5 p:±-1 p:±-1 p:±-1 p:±-1"_s},
        // The recogniser's spacing inside a figure, joined; a figure it broke, kept apart.
        {u"-0. 47% 1, 234.50"_s, u"p:±-0.47 f:1234.5"_s},
        {u"136. B0 +1.20%"_s, u"x:136. B0 p:±1.2"_s},
        {u"1,99.5 12.3.4 1,234.5B"_s, u"x:1,99.5 x:12.3.4 x:1,234.5B"_s},
        // Units and currencies belong to their figure, never to a name.
        {u"13.14万 1.2亿 5.6萬元"_s, u"f:131400 f:1.2e+08 f:56000[CNY]"_s},
        {u"腾讯控股HK$189,604.00"_s, u"w:腾讯控股 f:189604[HKD]"_s},
        {u"US$1,234.56 $99.00 ¥12.00 ￥8.00 -HK$2,345.00"_s, u"f:1234.56[USD] f:99[USD] f:12[CNY] f:8[CNY] f:±-2345[HKD]"_s},
        {u"1,234.00 HKD 56.78港元 9.10美元 HKD 1.00"_s, u"f:1234[HKD] f:56.78[HKD] f:9.1[USD] f:1[HKD]"_s},
        {u"2,000股 100股 1.2万股"_s, u"f:2000[股] f:100[股] f:12000[股]"_s},
        // Digits inside a name are the name's; a code beside or glued to it is a code.
        {u"沪深300ETF 中证1000 A50 22国开05"_s, u"w:沪深300ETF w:中证1000 w:A50 w:22国开05"_s},
        {u"贵州茅台600519 医药ETF512010 00700.HK SZ000001"_s, u"w:贵州茅台 c:600519 w:医药ETF c:512010 c:700 w:SZ c:1"_s},
        {u"603392 万泰生物"_s, u"c:603392 w:万泰生物"_s},
        {u"陕西煤业192,075.91+13.09%"_s, u"w:陕西煤业 f:192075.91 p:±13.09"_s},
        {u"今日收益+104.09 股票7只"_s, u"w:今日收益 f:±104.09 w:股票7只"_s},
        {u"美团-W 京东方A"_s, u"w:美团-W w:京东方A"_s},
        {u"1e999 99999999999999999999"_s, u"w:1e999 x:99999999999999999999"_s},
        // Arrows sign a change, before or after it; a printed sign wins over one (an icon read as an arrow).
        {u"▲1.23% ▼0.45% △2.00% ▽ 0.01% 3.09%↓ 1.20 ↑"_s, u"p:±1.23 p:±-0.45 p:±2 p:±-0.01 p:±-3.09 f:±1.2"_s},
        {u"▲-1.23% ↓ +2.90%"_s, u"p:±-1.23 p:±2.9"_s},
    };
    for (const auto &[text, tokens] : cases)
        EXPECT_EQ(described(tokensOf(text)), tokens) << text.toStdString();
}

TEST(ScreenshotTokens, anArrowReadApartSignsTheFigureBesideIt)
{
    const auto line = [](std::initializer_list<std::pair<const char16_t *, double>> runs) {
        VisualLine visual;
        for (const auto &[text, left] : runs)
            visual.fragments.append({QString::fromUtf16(text), QRectF(left, 0.5, 0.02 * QStringView(text).size(), 0.01)});
        return described(tokensOf(visual));
    };
    EXPECT_EQ(line({{u"3.09%", 0.8}, {u"↓", 0.912}}), u"p:±-3.09"_s);
    EXPECT_EQ(line({{u"▲", 0.76}, {u"1.23%", 0.8}}), u"p:±1.23"_s);
    // Far from any figure, it is a word of its own.
    EXPECT_EQ(line({{u"3.09%", 0.5}, {u"↓", 0.9}}), u"p:3.09 w:↓"_s);
}

TEST(ScreenshotTokens, tokensStandWhereTheirCharactersDo)
{
    // Four Han characters (1 each), a space (0.3) and eight of "1,234.00" (0.55 each).
    const QList<Token> tokens = tokensOf(u"贵州茅台 1,234.00"_s, 0.1, 0.5);
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_DOUBLE_EQ(tokens.at(0).left, 0.1);
    EXPECT_NEAR(tokens.at(0).right, 0.1 + 0.4 * 4 / 8.7, 1e-9);
    EXPECT_DOUBLE_EQ(tokens.at(1).right, 0.5);
    EXPECT_GT(tokens.at(1).left, tokens.at(0).right);
}

TEST(ScreenshotTokens, marketNumbersAreWholeSaneNumbers)
{
    const QList<std::pair<QString, std::optional<double>>> cases{
        {u"12,345.60"_s, 12345.6},
        {u"−1,234,567.8"_s, -1234567.8},
        {u"1,99.5"_s, std::nullopt},
        {u"12,34"_s, std::nullopt},
        {u"+1.23"_s, 1.23},
        {u"−0.85"_s, -0.85},
        {u"—1.5"_s, -1.5},
        {u"–2"_s, -2},
        {u"－2.5"_s, -2.5},
        {u"＋2.5"_s, 2.5},
        {u" 7 "_s, 7},
        {u"1.2.3"_s, std::nullopt},
        {u"１２"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
        {u"1e999"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(marketNumber(text), number) << text.toStdString();
}

} // namespace
