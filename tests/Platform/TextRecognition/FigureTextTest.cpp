#include "Platform/TextRecognition/FigureText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FigureText, mendsSeparatorsOnlyWhereTheFormIsClear)
{
    const struct {
        QString read, mended;
    } cases[] = {
        {u"+4,44%"_s, u"+4.44%"_s},        // a percentage is never grouped
        {u"4.321.57"_s, u"4,321.57"_s},    // only the last point is decimal
        {u"1.234.567.80"_s, u"1,234,567.80"_s},
        {u"45,678.90"_s, u"45,678.90"_s},  // already right
        {u"4,321"_s, u"4,321"_s},          // could be either: left alone
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureText::mendedSeparators(c.read), c.mended) << c.read.toStdString();
}

TEST(FigureText, keepsTheSecondReadingForFormNotForDigits)
{
    const struct {
        QString first, second, kept;
    } cases[] = {
        {u"2.229"_s, u"2.22%"_s, u"2.22%"_s},          // "%" taken for a 9
        {u"777.777"_s, u"777,777.77"_s, u"777,777.77"_s}, // characters dropped
        {u"0.01%"_s, u"-0.01%"_s, u"-0.01%"_s},        // the minus lost
        {u"4.4a%"_s, u"4.44%"_s, u"4.44%"_s},          // first no figure
        {u"+4.44%"_s, u"+1.44%"_s, u"+4.44%"_s},       // digits alone differ
        {u"-7.84%"_s, u"7.84%"_s, u"-7.84%"_s},        // the second lost a sign
        {u"777777.77"_s, u"111,077.77"_s, u"777,777.77"_s}, // its form, the first's digits
        {u"-1234.5"_s, u"1,294.5"_s, u"-1,234.5"_s},
        {u"72.05"_s, u"12205"_s, u"72.05"_s},          // a point read as a digit
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureText::better(c.first, c.second), c.kept) << c.first.toStdString();
}

TEST(FigureText, mendsTheMarksAroundAFigure)
{
    const struct {
        QString read, mended;
    } cases[] = {
        {u"~9.98%"_s, u"-9.98%"_s},     // a long dash as a tilde
        {u"一9.98%"_s, u"-9.98%"_s},    // as the Han "one"
        {u"—~2.34%"_s, u"-2.34%"_s},    // read twice
        {u"一-2.34%"_s, u"-2.34%"_s},
        {u"−0.85%"_s, u"-0.85%"_s},
        {u"+1.23%"_s, u"+1.23%"_s},     // no dash
        {u"一带一路ETF"_s, u"一带一路ETF"_s}, // a name
        {u"一500ETF"_s, u"一500ETF"_s}, // no figure after it
        {u"~"_s, u"~"_s},
        {u"“+10.02%"_s, u"+10.02%"_s},  // quotes the models add
        {u"'7.35”"_s, u"7.35"_s},
        {u"“一9.98%"_s, u"-9.98%"_s},
        {u"“ETF”"_s, u"“ETF”"_s},       // no figure inside
        {u"+0°91%"_s, u"+0.91%"_s},     // a point as a degree sign
        {u"7·35"_s, u"7.35"_s},         // as a middle dot
        {u"25°C"_s, u"25°C"_s},         // no figure
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureText::mendedMarks(c.read), c.mended) << c.read.toStdString();
}

TEST(FigureText, splitsACutNameFromTheFigureAfterIt)
{
    const struct {
        QString word;
        QStringList parts;
    } cases[] = {
        {u"中证1000E...6,543,210.98"_s, {u"中证1000E..."_s, u"6,543,210.98"_s}},
        {u"恒生医疗E…-4.60%"_s, {u"恒生医疗E…"_s, u"-4.60%"_s}},
        {u"中证1000E..."_s, {}},   // no figure
        {u"...7.35"_s, {}},        // no name
        {u"ETF...7a"_s, {}},       // no figure either
        {u"1,234.56"_s, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureText::splitAfterEllipsis(c.word), c.parts) << c.word.toStdString();
}

TEST(FigureText, tellsFiguresFromNames)
{
    for (const QString &figure : {u"-0.85%"_s, u"9,999,999.99"_s, u"4O.5"_s, u"+1.23%"_s, u"5,/46,335.71"_s, u"+0./3%"_s})
        EXPECT_TRUE(FigureText::isFigureLike(figure)) << figure.toStdString();
    // A slash stands for a digit only inside a grouped figure: "1000/1000" is a quantity and what is free.
    for (const QString &name : {u"A500"_s, u"300ETF"_s, u"沪深300"_s, u"ETF"_s, u"%"_s, u"1000/1000"_s, u"1,000/"_s})
        EXPECT_FALSE(FigureText::isFigureLike(name)) << name.toStdString();
}

TEST(FigureText, tellsAMinusReadApartFromItsFigure)
{
    for (const QString &minus : {u"-"_s, u"~"_s, u"一"_s, u"—~"_s, u"−"_s})
        EXPECT_TRUE(FigureText::isMinusAlone(minus)) << minus.toStdString();
    for (const QString &word : {u"-5"_s, u"一致"_s, u"E"_s, u""_s})
        EXPECT_FALSE(FigureText::isMinusAlone(word)) << word.toStdString();
}

TEST(FigureText, readingsThatDisagreeAreSettledByAThird)
{
    EXPECT_TRUE(FigureText::disagree(u"-7.84%"_s, u"-1.84%"_s));
    EXPECT_TRUE(FigureText::disagree(u"7.51%"_s, u"-7.51%"_s));
    EXPECT_TRUE(FigureText::disagree(u"4,499,948.62"_s, u"14,499,948.62"_s));
    EXPECT_FALSE(FigureText::disagree(u"+2.35%"_s, u"2.35%"_s));     // "+" and no sign alike
    EXPECT_FALSE(FigureText::disagree(u"777777.77"_s, u"777,777.77"_s)); // the form alone
    EXPECT_FALSE(FigureText::disagree(u"4.4a%"_s, u"4.44%"_s));      // no figure to weigh

    const struct {
        QString first, second, third, kept;
    } cases[] = {
        {u"4,499,948.62"_s, u"14,499,948.62"_s, u"4499948.62"_s, u"4,499,948.62"_s},
        {u"-1.54%"_s, u"-7.54%"_s, u"7.54%"_s, u"-7.54%"_s},  // digits decide, not the sign
        {u"42.35%"_s, u"+2.35%"_s, u"+2.35%"_s, u"+2.35%"_s},
        {u"-1.54%"_s, u"-7.54%"_s, u"-4.54%"_s, QString()},    // bears out neither
        {u"-1.54%"_s, u"-7.54%"_s, u"7,5a"_s, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FigureText::borneOut(c.first, c.second, c.third), c.kept) << c.third.toStdString();

    EXPECT_EQ(FigureText::withMinus(u"7.51%"_s, true), u"-7.51%"_s);
    EXPECT_EQ(FigureText::withMinus(u"+2.35%"_s, true), u"-2.35%"_s);
    EXPECT_EQ(FigureText::withMinus(u"-10.53%"_s, false), u"10.53%"_s);
    EXPECT_EQ(FigureText::withMinus(u"+2.35%"_s, false), u"+2.35%"_s);
}

} // namespace
