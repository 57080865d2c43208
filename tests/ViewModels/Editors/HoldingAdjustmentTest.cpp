/*
 * Checks the arithmetic behind adding to or reducing a holding, and the texts that preview the
 * outcome. Most cases start from typed strings, as an editor would supply them, and expect a new
 * quantity and average cost, either of which may be absent. Input that cannot form a trade leaves
 * the holding as it was. Separate tests feed stored numbers directly, to show that they are not
 * rounded first, and check number and preview formatting.
 */
#include "ViewModels/Editors/HoldingAdjustment.h"
#include "ViewModels/Editors/NumberInput.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using HoldingAdjustment::AdjustedHolding;
using Kind = HoldingAdjustmentKind;

namespace {

// The holding's own fields are read as the editor reads typed texts.
AdjustedHolding adjusted(const char *quantity, const char *cost, Kind kind, const char *tradeQuantity,
                         const char *tradePrice)
{
    // The holding's quantity and cost are parsed here, while the trade's texts are passed on
    // unparsed, so adjustedHolding itself decides what a bad trade text means.
    return HoldingAdjustment::adjustedHolding({NumberInput::number(QString::fromUtf8(quantity)),
                                               NumberInput::number(QString::fromUtf8(cost)), kind,
                                               QString::fromUtf8(tradeQuantity), QString::fromUtf8(tradePrice)});
}

} // namespace

TEST(HoldingAdjustment, kindsHaveTheirRawValuesLabelsAndIcons)
{
    EXPECT_EQ(Enum::allCases<Kind>(), (std::array<Kind, 2>{Kind::add, Kind::reduce}));
    EXPECT_EQ(Enum::rawValue(Kind::reduce), u"reduce"_s);
    EXPECT_EQ(Enum::label(Kind::add), u"加仓"_s);
    EXPECT_EQ(Enum::label(Kind::reduce), u"减仓"_s);
    EXPECT_EQ(HoldingAdjustment::icon(Kind::add), "plus"_L1);
    EXPECT_EQ(HoldingAdjustment::icon(Kind::reduce), "minus"_L1);
    EXPECT_EQ(Enum::fromRawValue<Kind>(u"add"), Kind::add);
    // Raw values are matched with their letter case, so a capitalised "Add" is not recognised.
    EXPECT_FALSE(Enum::fromRawValue<Kind>(u"Add"));
}

TEST(HoldingAdjustment, buysAverageTheCostAndSellsKeepOrClearIt)
{
    // Stands for an absent figure in the table: a sold-out holding loses both quantity and cost,
    // while a cost that was unknown stays unknown after a partial sale.
    const std::optional<double> none;
    const struct {
        const char *quantity;
        const char *cost;
        Kind kind;
        const char *tradeQuantity;
        const char *tradePrice;
        AdjustedHolding expected;
    } cases[] = {
        {"300", "8", Kind::add, "100", "10", {400.0, 8.5}},
        {"100", "", Kind::add, "100", "12", {200.0, 12.0}},
        {"", "", Kind::add, "100", "10", {100.0, 10.0}},
        {"300", "8", Kind::reduce, "100", "9", {200.0, 8.0}},
        {"300", "", Kind::reduce, "100", "9", {200.0, none}},
        {"300", "8", Kind::reduce, "300", "9", {none, none}},
        {"300", "8", Kind::reduce, "500", "9", {none, none}},
        {"", "8", Kind::reduce, "100", "9", {none, none}},
        {"300", "8", Kind::add, "100", "", {300.0, 8.0}},
        // A sell keeps the remaining units' cost: its price does not matter.
        {"300", "8", Kind::reduce, "100", "", {200.0, 8.0}},
        {"2000", "", Kind::reduce, "500", "", {1500.0, none}},
        {"300", "8", Kind::reduce, "300", "", {none, none}},
        {"300", "8", Kind::reduce, "100", "0", {200.0, 8.0}},
        {"300", "8", Kind::add, "", "9", {300.0, 8.0}},
        {"300", "8", Kind::reduce, "", "9", {300.0, 8.0}},
        {"abc", "8", Kind::add, "100", "10", {100.0, 10.0}},
        {"1,000", "8", Kind::add, "1,000", "10", {2000.0, 9.0}},
        {"300", "8", Kind::add, "0", "10", {300.0, 8.0}},
        {"300", "8", Kind::add, "100", "-1", {300.0, 8.0}},
        // Infinity is no number, and a result too large to store refuses the trade.
        {"300", "8", Kind::add, "inf", "10", {300.0, 8.0}},
        {"300", "8", Kind::add, "1e999", "10", {300.0, 8.0}},
        {"900000000000000", "8", Kind::add, "900000000000000", "10", {9e14, 8.0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + "/" + c.cost + " " + Enum::rawValue(c.kind).toStdString() + " "
                     + c.tradeQuantity + "@" + c.tradePrice);
        const AdjustedHolding result = adjusted(c.quantity, c.cost, c.kind, c.tradeQuantity, c.tradePrice);
        EXPECT_EQ(result.quantity, c.expected.quantity);
        // Must stop the test on a mismatch, because the lines below dereference the result's cost.
        ASSERT_EQ(result.cost.has_value(), c.expected.cost.has_value());
        if (c.expected.cost) {
            EXPECT_DOUBLE_EQ(*result.cost, *c.expected.cost);
        }
    }
}

TEST(HoldingAdjustment, storedFiguresEnterUnrounded)
{
    // A holding opened with figures its fields can only show rounded.
    const AdjustedHolding bought =
        HoldingAdjustment::adjustedHolding({100.00004, 0.00004, Kind::add, u"100"_s, u"0.00006"_s});
    // At four decimals the quantity would enter as 100 and give 200, so the exact comparison
    // catches rounding on the way in.
    EXPECT_EQ(bought.quantity, 200.00004);
    // The average is about 0.00005, halfway between the two prices because the quantities are
    // nearly equal.
    EXPECT_DOUBLE_EQ(*bought.cost, (100.00004 * 0.00004 + 100 * 0.00006) / 200.00004);
    const AdjustedHolding sold = HoldingAdjustment::adjustedHolding({100.00004, 0.00004, Kind::reduce, u"50"_s, u"1"_s});
    // Compared exactly, since a sale hands the cost through without recalculating it.
    EXPECT_EQ(sold.cost, 0.00004);
}

TEST(HoldingAdjustment, numberTexts)
{
    // Below 1 up to six decimals are kept, from 1 up to four, both without trailing zeros; from
    // 1000 there are two fixed ones. The bracket is chosen before rounding, so 999.99999 becomes
    // "1000" and not "1000.00".
    const std::pair<double, const char *> cases[] = {
        {7.2, "7.2"},           {7.1234567, "7.1235"}, {0.123456789, "0.123457"},
        {999.99999, "1000"},    {1000, "1000.00"},     {1500, "1500.00"},
        {1234.5, "1234.50"},    {12.5, "12.5"},        {100, "100"},
        {0, "0"},               {std::numeric_limits<double>::quiet_NaN(), "--"},
        {std::numeric_limits<double>::infinity(), "--"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(HoldingAdjustment::formatNumber(value), QString::fromUtf8(text)) << value;
}

TEST(HoldingAdjustment, previewLines)
{
    EXPECT_EQ(HoldingAdjustment::previewText({400.0, 8.5}, PositionCurrency::usd), u"保存后数量 400，均价成本 8.5 USD"_s);
    // The quantity goes through the same number format as the cost, hence 1500.00 here but a bare
    // 400 above.
    EXPECT_EQ(HoldingAdjustment::previewText({1500.0, 8.5}, PositionCurrency::usd),
              u"保存后数量 1500.00，均价成本 8.5 USD"_s);
    // Missing figures are shown as "--", and the currency stays even when there is no cost for it
    // to follow.
    EXPECT_EQ(HoldingAdjustment::previewText({}, PositionCurrency::cny), u"保存后数量 --，均价成本 -- CNY"_s);
    EXPECT_EQ(HoldingAdjustment::previewText({200.0, std::nullopt}, PositionCurrency::hkd),
              u"保存后数量 200，均价成本 -- HKD"_s);
}
