/*
 * Fixes how market numbers become text and colours: prices, signed changes, percentages, yuan
 * amounts, the filter for finite values and the rise/fall palette. Each table covers ordinary
 * values beside the awkward ones, such as negative zero, NaN, infinities and exact binary ties.
 * Prices are cut while the other texts are rounded, so the two must not share a formatting step.
 */
#include "ViewModels/Shared/MarketFormatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(MarketFormatting, pricesAreCutToFourDecimalsNeverRounded)
{
    // After the cut trailing zeros go, so 0.10005 becomes 0.1000 and prints as 0.1. Magnitudes
    // below 0.0001 are not cut to zero but keep a short exponent form, as 9e-05 does, and negative
    // zero keeps its sign.
    const std::pair<double, QString> cases[] = {
        {12.0, u"12"_s},           {3.14159, u"3.1415"_s},     {-2.71828, u"-2.7182"_s},
        {1234.56789, u"1234.5678"_s}, {19.999999, u"19.9999"_s}, {0.10005, u"0.1"_s},
        {100.00005, u"100"_s},     {0.00012, u"0.0001"_s},     {-0.00049, u"-0.0004"_s},
        {0.00009, u"9e-05"_s},     {-1.5e-07, u"-1.5e-07"_s},  {0.0, u"0"_s},
        {-0.0, u"-0"_s},           {1688.0, u"1688"_s},        {388.2, u"388.2"_s},
        // Not finite: never "nan" or "inf".
        {notANumber, u"--"_s},            {inf, u"--"_s},             {-inf, u"--"_s},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(MarketFormatting::price(value), text) << value;
}

TEST(MarketFormatting, changesAndPercentagesCarryAPlusOnlyAboveZero)
{
    // The plus is decided before rounding, hence +0.00 for 0.004. Of the ties, 1.625 goes down to
    // 1.62 and -0.375 goes to -0.38, both ending in an even digit.
    const std::tuple<double, QString, QString> cases[] = {
        {2.5, u"+2.50"_s, u"+2.50%"_s},     {-3.456, u"-3.46"_s, u"-3.46%"_s}, {0, u"0.00"_s, u"0.00%"_s},
        {0.004, u"+0.00"_s, u"+0.00%"_s},   {-0.004, u"-0.00"_s, u"-0.00%"_s}, {notANumber, u"--"_s, u"--"_s},
        {inf, u"--"_s, u"--"_s},            {-inf, u"--"_s, u"--"_s},
        // Exact ties in binary go to the even digit, as C's printf rounds them.
        {0.125, u"+0.12"_s, u"+0.12%"_s},   {-0.375, u"-0.38"_s, u"-0.38%"_s}, {1.625, u"+1.62"_s, u"+1.62%"_s},
    };
    for (const auto &[value, signedText, percentText] : cases) {
        EXPECT_EQ(MarketFormatting::signedNumber(value), signedText) << value;
        EXPECT_EQ(MarketFormatting::percent(value), percentText) << value;
    }
}

TEST(MarketFormatting, yuanAmountsScaleTo10kAnd100mOnlyWhenPositive)
{
    // The unit is chosen before rounding, so 99,999,999 stays in 万 and prints as 10000.00万. Below
    // ten thousand no decimals are shown, and 2.5 rounds to the even 2. Negative amounts are never
    // scaled, however large: -250,000 is written out in full.
    const std::pair<double, QString> cases[] = {
        {123'456'789, u"¥1.23亿"_s}, {100'000'000, u"¥1.00亿"_s}, {99'999'999, u"¥10000.00万"_s},
        {12'345, u"¥1.23万"_s},      {10'000, u"¥1.00万"_s},      {9'999.4, u"¥9999"_s},
        {9'999.5, u"¥10000"_s},      {0, u"¥0"_s},                {-250'000, u"¥-250000"_s},
        {2.5, u"¥2"_s},              {11'250, u"¥1.12万"_s},      {112'500'000, u"¥1.12亿"_s},
        {notANumber, u"--"_s},              {inf, u"--"_s},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(MarketFormatting::currency(value), text) << value;
}

TEST(MarketFormatting, onlyAFiniteValueCountsAsAValue)
{
    EXPECT_EQ(MarketFormatting::finite(-0.5), -0.5);
    EXPECT_EQ(MarketFormatting::finite(std::nullopt), std::nullopt);
    EXPECT_EQ(MarketFormatting::finite(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(MarketFormatting::finite(-std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(MarketColorPalette, zeroCountsAsARiseAndNotANumberAsAFall)
{
    const MarketColorPalette palette{Qt::red, Qt::green, Qt::gray};
    // Only a missing value is neutral. NaN fails the test for zero or above and so gets the fall
    // colour, while -0.0 compares equal to zero and counts as a rise.
    const std::pair<std::optional<double>, QColor> cases[] = {
        {std::nullopt, Qt::gray}, {0.0, Qt::red}, {-0.0, Qt::red}, {0.01, Qt::red}, {-0.01, Qt::green}, {notANumber, Qt::green},
    };
    // The 999 appears only in a failure message, for the row without a value.
    for (const auto &[value, colour] : cases)
        EXPECT_EQ(palette.color(value), colour) << (value ? *value : 999);
    EXPECT_EQ(palette, (MarketColorPalette{Qt::red, Qt::green, Qt::gray}));
    EXPECT_NE(palette, (MarketColorPalette{Qt::red, Qt::green, Qt::white}));
    EXPECT_EQ(MarketColorPalette::of(PriceColorStyle::greenUpRedDown).gain, PriceColors::gainColor(PriceColorStyle::greenUpRedDown));
}
