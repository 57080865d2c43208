/*
 * Pins down how text becomes a double and how a double becomes text, largely through tables of
 * inputs and expected results. The strict parser takes plain ASCII decimals, while the typed ones
 * also accept outer spaces, thousands commas and full-width characters; refused input shows as an
 * empty optional. Two rounding rules are kept apart as well: one works on the shortest decimal
 * digits, the other on the exact binary value as printf does.
 */
#include "Foundation/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

// One input of the strict parser and its result, where nullopt means the text must be refused.
// GoogleTest finds PrintTo through the argument's type, so a failure shows the text itself.
struct ParseCase {
    const char *text;
    std::optional<double> expected;
    friend void PrintTo(const ParseCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
};

class NumbersParse : public ::testing::TestWithParam<ParseCase> { };

TEST_P(NumbersParse, readsOnlyPlainDecimals)
{
    const ParseCase c = GetParam();
    const auto parsed = Numbers::parseDouble(QString::fromUtf8(c.text));
    // Presence is compared first, and fatally, so the dereferences below run only when both
    // optionals hold a value.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (c.expected) {
        EXPECT_DOUBLE_EQ(*parsed, *c.expected) << c.text;
    }
}

// The refusals mark the edges: .5 is a number but a lone point is not, an exponent needs digits,
// and outer spaces, hex and full-width digits are turned away. 1e400 overflows a double, while
// 2e15 fits one and is refused all the same.
INSTANTIATE_TEST_SUITE_P(Cases, NumbersParse,
                         ::testing::Values(ParseCase{"12.5", 12.5}, ParseCase{"+3", 3.0}, ParseCase{"-0.25", -0.25},
                                           ParseCase{"1e3", 1000.0}, ParseCase{".5", 0.5}, ParseCase{"0", 0.0},
                                           ParseCase{"", std::nullopt}, ParseCase{" 1", std::nullopt},
                                           ParseCase{"1 ", std::nullopt}, ParseCase{"+-1", std::nullopt},
                                           ParseCase{"++1", std::nullopt}, ParseCase{"nan", std::nullopt},
                                           ParseCase{"NaN", std::nullopt}, ParseCase{"inf", std::nullopt},
                                           ParseCase{"-infinity", std::nullopt}, ParseCase{"0x1A", std::nullopt},
                                           ParseCase{"1,5", std::nullopt}, ParseCase{"1e400", std::nullopt},
                                           ParseCase{"2e15", std::nullopt}, ParseCase{"1e", std::nullopt},
                                           ParseCase{"１２", std::nullopt}, ParseCase{".", std::nullopt},
                                           ParseCase{"-", std::nullopt}));

TEST(Numbers, integersMustBeWhole)
{
    EXPECT_EQ(Numbers::parseInteger(QStringLiteral("30")), 30);
    EXPECT_EQ(Numbers::parseInteger(QStringLiteral("-7")), -7);
    EXPECT_FALSE(Numbers::parseInteger(QStringLiteral("3.5")).has_value());
    // This is 2^53 + 1, which a double cannot hold: it would turn into 9007199254740992 and still
    // look whole.
    EXPECT_FALSE(Numbers::parseInteger(QStringLiteral("9007199254740993")).has_value());
}

TEST(Numbers, sanityRefusesNonFiniteAndHuge)
{
    EXPECT_TRUE(Numbers::isSane(1e12));
    EXPECT_FALSE(Numbers::isSane(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Numbers::isSane(std::numeric_limits<double>::infinity()));
    // The bound applies to negative values too: -1e16 is finite and still refused.
    EXPECT_FALSE(Numbers::isSane(-1e16));
}

// maxFraction is the number of places rounded to, minFraction how many are kept even when they are
// zeros: 7 gives 7.00 with a minimum of 2, and 500 stays 500 with a minimum of 0.
struct DecimalCase {
    double value;
    int maxFraction;
    int minFraction;
    const char *expected;
    friend void PrintTo(const DecimalCase &c, std::ostream *os) { *os << c.value << '/' << c.maxFraction; }
};

class NumbersDecimal : public ::testing::TestWithParam<DecimalCase> { };

TEST_P(NumbersDecimal, roundsHalfToEvenOnShortestDigits)
{
    const DecimalCase c = GetParam();
    EXPECT_EQ(Numbers::decimal(c.value, c.maxFraction, c.minFraction).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumbersDecimal,
                         ::testing::Values(DecimalCase{2.675, 2, 0, "2.68"}, DecimalCase{0.125, 2, 0, "0.12"},
                                           DecimalCase{0.135, 2, 0, "0.14"}, DecimalCase{12.3456, 2, 0, "12.35"},
                                           DecimalCase{999.995, 2, 0, "1000"}, DecimalCase{1.5, 2, 0, "1.5"},
                                           DecimalCase{500, 2, 0, "500"}, DecimalCase{0.004, 2, 0, "0"},
                                           DecimalCase{0.005, 2, 0, "0"}, DecimalCase{0.0051, 2, 0, "0.01"},
                                           DecimalCase{-2.5, 0, 0, "-2"}, DecimalCase{3.5, 0, 0, "4"},
                                           DecimalCase{1234.57, 2, 2, "1234.57"}, DecimalCase{7, 2, 2, "7.00"},
                                           DecimalCase{1e-7, 2, 0, "0"}, DecimalCase{123456789012.0, 2, 0, "123456789012"},
                                           DecimalCase{9.999, 2, 0, "10"}));

TEST(Numbers, shortestRoundTrips)
{
    EXPECT_EQ(Numbers::shortest(0.1).toStdString(), "0.1");
    // Exact equality is meant: the text must parse back to the very same double.
    EXPECT_EQ(Numbers::parseDouble(Numbers::shortest(1.0 / 3.0)), 1.0 / 3.0);
}

TEST(Numbers, shortestPlainRoundTripsWithoutAnExponent)
{
    // Compared as text only, since parseDouble would refuse a value as large as 1e20.
    const std::pair<double, const char *> cases[] = {
        {100, "100"}, {0.1, "0.1"}, {1.23456, "1.23456"}, {0.00004, "0.00004"},
        {1e20, "100000000000000000000"}, {1e15, "1000000000000000"}, {123456.789, "123456.789"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(Numbers::shortestPlain(value).toStdString(), text);
    // These stay below the 2e15 that parseDouble refuses, so the trip back can succeed. 1e-300 has
    // to be written out with some 300 zeros.
    for (const double value : {1.0 / 3.0, 2.675, 1e-7, 1e-300, 9.87654321e14})
        EXPECT_EQ(Numbers::parseDouble(Numbers::shortestPlain(value)), value) << value;
}

TEST(Numbers, typedNumbersCountOnlyWhenFiniteAndAboveZero)
{
    // Outer whitespace is dropped, the ideographic space U+3000 included, but a space between
    // digits makes the text no number.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"1,000", 1000.0},
        {"1,234.5", 1234.5},
        {" 12.5 ", 12.5},
        {"\n12\t", 12.0},
        {"\u300012\u3000", 12.0},
        {"1e3", 1000.0},
        {"+7", 7.0},
        {"", std::nullopt},
        {" , ", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"12 手", std::nullopt},
        {"1 000", std::nullopt},
        {"1，000", 1000.0}, // a full-width comma is a separator too
        {"inf", std::nullopt},
        {"infinity", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"2e15", std::nullopt},
        {"1e-400", std::nullopt}, // underflows to zero
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Numbers::parseTypedPositive(QString::fromUtf8(text)), expected) << text;
}

// What a Chinese input method types in full-width mode is the same number.
TEST(NumbersTypedText, fullWidthAndOtherScriptsReadAsTheirAsciiNumbers)
{
    // The conversion rewrites characters and does not judge the text: full-width digits, signs,
    // commas, points and percent signs become ASCII, as do the minus sign U+2212 and Arabic-Indic
    // digits. What has no ASCII number form stays in place for the parser to refuse.
    const std::pair<const char *, const char *> texts[] = {
        {"０１２", "012"},
        {"１，０００", "1,000"},
        {"12，000", "12,000"},
        {"－１２．５％", "-12.5%"},
        {"−3", "-3"},
        {"＋１ｅ３", "+1e3"},
        {"٢٠٢٥", "2025"},
        {"12²", "12²"}, // a superscript is no digit to type
        {"１２ 手", "12 手"},
    };
    for (const auto &[typed, ascii] : texts)
        EXPECT_EQ(Numbers::asciiNumberText(QString::fromUtf8(typed)), QString::fromUtf8(ascii)) << typed;

    // The full-width percent sign has an ASCII form, yet parseTyped refuses the text because a
    // percentage is not a bare number.
    const std::pair<const char *, std::optional<double>> read[] = {
        {"０１２", 12.0}, {"１，０００", 1000.0}, {"12，000", 12000.0}, {"　１２　", 12.0}, {"－０", 0.0},
        {"12²", std::nullopt}, {"１２％", std::nullopt},
    };
    for (const auto &[typed, expected] : read)
        EXPECT_EQ(Numbers::parseTyped(QString::fromUtf8(typed)), expected) << typed;
}

TEST(NumbersTypedText, signedFieldsReadByTheSameRule)
{
    // Unlike parseTypedPositive, this reader accepts zero and negative values.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"-1.55", -1.55},
        {" -1,234.5 ", -1234.5},
        {"0", 0.0},
        {"-0", 0.0},
        {"+2", 2.0},
        {"-", std::nullopt},
        {"1,2a", std::nullopt},
        {"-inf", std::nullopt},
        {"-1e999", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        const auto read = Numbers::parseTyped(QString::fromUtf8(text));
        EXPECT_EQ(read, expected) << text;
        // -0.0 equals 0.0, so the comparison above cannot tell them apart; only the sign bit shows
        // that a typed -0 lost its sign.
        if (read && *read == 0) {
            EXPECT_FALSE(std::signbit(*read)) << text << " reads as a zero without a sign";
        }
    }
}

// Commas count only where they group thousands; anywhere else the text is no number.
TEST(NumbersTypedText, aCommaOutOfPlaceMakesNoNumber)
{
    // Groups after the first need exactly three digits, which 12,3456 and 1,99.5 break. A lone
    // zero cannot head a group, and a comma may not follow the point or the exponent. An exponent
    // after a grouped number is accepted: 1,000e3 is 1000 times 1000, or 1e6.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"1,99.5", std::nullopt},
        {"１，９９．５", std::nullopt},
        {"12,3456", std::nullopt},
        {"1,2,345", std::nullopt},
        {"1,,000", std::nullopt},
        {",100", std::nullopt},
        {"100,", std::nullopt},
        {"0,500", std::nullopt},
        {"1.000,5", std::nullopt},
        {"1e3,000", std::nullopt},
        {",", std::nullopt},
        {"1,000", 1000.0},
        {" -12,345.5 ", -12345.5},
        {"+1,234,567.25", 1234567.25},
        {"999,999", 999999.0},
        {"1,000e3", 1e6},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Numbers::parseTyped(QString::fromUtf8(text)), expected) << text;
}

// Exact ties go to the even digit, as C's printf writes them; a value just
// below or above a tie in binary rounds to the nearer side.
TEST(NumbersFixed, writesWhatCsPrintfWritesTiesIncluded)
{
    // 2.675 is stored slightly below the midpoint and gives 2.67 here, where decimal gives 2.68.
    // 0.375 is exact in binary, so its tie goes to the even 8. A negative value that rounds to
    // zero keeps its minus, but -0.0 itself is written without one.
    const struct {
        double value;
        int decimals;
        bool plusSign;
        const char *expected;
    } cases[] = {
        {0.125, 2, false, "0.12"},   {0.375, 2, false, "0.38"},  {-0.125, 2, false, "-0.12"},
        {2.5, 0, false, "2"},        {3.5, 0, false, "4"},       {0.5, 0, false, "0"},
        {-2.5, 0, false, "-2"},      {9999.5, 0, false, "10000"}, {1.005, 2, false, "1.00"},
        {2.675, 2, false, "2.67"},   {1.125, 2, true, "+1.12"},  {0.0, 2, true, "+0.00"},
        {-0.001, 2, true, "-0.00"},  {-0.0, 2, false, "0.00"},  {1e15, 2, false, "1000000000000000.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Numbers::fixed(c.value, c.decimals, c.plusSign).toStdString(), c.expected)
            << c.value << " with " << c.decimals << " decimals";
}

TEST(NumbersFixed, agreesWithCsPrintfOnEveryEighthAndAwayFromTies)
{
    // Eighths from -50 to 50 are exact in binary and so hit real ties, such as 1/8 at two decimals
    // or 4/8 at none; adding 1e-9 moves them just past. The sweep does not produce -0.0, for which
    // printf would write a minus sign and fixed does not.
    for (int n = -400; n <= 400; ++n) {
        for (const double value : {n / 8.0, n / 8.0 + 1e-9, n * 0.01}) {
            for (int decimals : {0, 1, 2}) {
                char expected[64];
                std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
                ASSERT_EQ(Numbers::fixed(value, decimals).toStdString(), expected) << value << '/' << decimals;
            }
        }
    }
}
