/*
 * Works through the portfolio arithmetic with small numbers: value in CNY, weighted return, the
 * day's profit and unrealized profit. The functions are free and take everything from a
 * PositionAccountingContext, which joins the holdings, the rates by currency code, and market
 * snapshots by position id. A usable live price replaces a holding's stored value, and the result
 * is then converted by its currency's rate. The displayable variants return nothing where the
 * plain ones fall back to 0 or to stored data.
 */
#include "Models/PositionAccounting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace PositionAccounting;

namespace {
// The id is left as Position creates it; tests that insert several snapshots rely on those ids
// being distinct.
Position holding(double value, double change, std::optional<QString> symbol = std::nullopt,
                 std::optional<double> quantity = std::nullopt, std::optional<double> costPrice = std::nullopt)
{
    Position p;
    p.name = u"h"_s;
    p.value = value;
    p.change = change;
    p.symbol = std::move(symbol);
    p.quantity = quantity;
    p.costPrice = costPrice;
    return p;
}

PositionAccountingContext contextOf(QList<Position> positions, bool includeUS = true)
{
    PositionAccountingContext context;
    context.positions = std::move(positions);
    // USD and HKD differ on purpose from the defaults 7.2 and 0.92, so a result shows which table
    // was used.
    context.currencyRates = {{u"CNY"_s, 1.0}, {u"USD"_s, 7.0}, {u"HKD"_s, 0.9}};
    context.includeUSInReturn = includeUS;
    return context;
}
} // namespace

TEST(PositionAccounting, emptyPortfolio)
{
    const auto context = contextOf({});
    EXPECT_EQ(totalPositionValue(context), 0);
    EXPECT_EQ(totalReturn(context), 0);
    EXPECT_FALSE(displayableTotalReturn(context).has_value());
    EXPECT_EQ(estimatedDayProfit(context), 0);
}

TEST(PositionAccounting, returnIsValueWeighted)
{
    const auto context = contextOf({holding(100, 2, u"sh600519"_s), holding(300, -1, u"sz000001"_s)});
    // (100 * 2 + 300 * -1) / 400 = -0.25.
    EXPECT_DOUBLE_EQ(totalReturn(context), -0.25);
    EXPECT_DOUBLE_EQ(totalPositionValue(context), 400);
}

TEST(PositionAccounting, worthlessHoldingsGiveThePlainMean)
{
    // Both weights are 0, so weighting would divide by zero; the result is the plain mean (2 + 4)
    // / 2 = 3 instead.
    const auto context = contextOf({holding(0, 2), holding(-50, 4)});
    EXPECT_DOUBLE_EQ(totalReturn(context), 3);
    EXPECT_EQ(totalPositionValue(context), 0) << "a negative stored value counts as 0";
}

TEST(PositionAccounting, usHoldingsLeaveTheReturnButStayInTheValue)
{
    const auto context = contextOf({holding(100, 5, u"usAAPL"_s), holding(100, 1, u"US_TSLA"_s)}, false);
    EXPECT_TRUE(returnPositions(context).isEmpty());
    EXPECT_EQ(totalReturn(context), 0);
    // An empty result tells "nothing to show" apart from a true return of 0.
    EXPECT_FALSE(displayableTotalReturn(context).has_value());
    EXPECT_EQ(estimatedDayProfit(context), 0);
    // The switch affects the return and day profit, not the worth: (100 + 100) * 7.0 = 1400.
    EXPECT_DOUBLE_EQ(totalPositionValue(context), 1400);

    // A holding without a symbol is not taken for a US one, so it stays along with the bj holding.
    const auto withBJ = contextOf({holding(100, 5, u"usAAPL"_s), holding(100, 1, u"bj430047"_s), holding(100, 3)}, false);
    EXPECT_EQ(returnPositions(withBJ).size(), 2);
}

TEST(PositionAccounting, livePriceNeedsAPositiveQuantityAndPrice)
{
    auto context = contextOf({holding(500, 0, u"sh600519"_s, 10.0), holding(-5, 0, u"sh600000"_s, 10.0)});
    EXPECT_EQ(currentNativeValue(context.positions[0], context), 500) << "no snapshot: stored value";
    EXPECT_EQ(currentNativeValue(context.positions[1], context), 0);
    // Quantity 10 times price 60 gives 600 in place of the stored 500. The insert below replaces
    // this snapshot, and its price of 0 brings the stored value back.
    context.positionMarkets.insert(context.positions[0].id, PositionMarketSnapshot{60.0, 1.0, 2.0, {}, {}});
    EXPECT_EQ(currentNativeValue(context.positions[0], context), 600);
    context.positionMarkets.insert(context.positions[0].id, PositionMarketSnapshot{0.0, 1.0, 2.0, {}, {}});
    EXPECT_EQ(currentNativeValue(context.positions[0], context), 500);
}

TEST(PositionAccounting, ratesFallBackToDefaultsOnlyWhenMissing)
{
    auto context = contextOf({holding(100, 0, u"usAAPL"_s)});
    // With the key gone the default applies, 100 * 7.2 = 720; a rate of 0 that is present is used
    // as it stands.
    context.currencyRates.remove(u"USD"_s);
    EXPECT_DOUBLE_EQ(currentValue(context.positions[0], context), 720);
    context.currencyRates.insert(u"USD"_s, 0.0);
    EXPECT_EQ(currentValue(context.positions[0], context), 0);
    EXPECT_EQ(currency(holding(1, 0, u"HK00700"_s)), PositionCurrency::hkd);
    EXPECT_EQ(currency(holding(1, 0, u" usAAPL"_s)), PositionCurrency::cny);
}

TEST(PositionAccounting, displayableChangesNeedALivePrice)
{
    auto context = contextOf({holding(100, 3, u"sh1"_s), holding(100, 5, u"sh2"_s), holding(300, 7, u"sh3"_s)});
    // These references stay valid because the test afterwards changes just positionMarkets, not
    // the positions list.
    const auto &priceOnly = context.positions[0];
    const auto &changeOnly = context.positions[1];
    const auto &both = context.positions[2];
    context.positionMarkets.insert(priceOnly.id, PositionMarketSnapshot{10.0, std::nullopt, std::nullopt, {}, {}});
    // The snapshot's -2 overrides the stored change of 5, but without a price it still may not be
    // displayed.
    context.positionMarkets.insert(changeOnly.id, PositionMarketSnapshot{std::nullopt, 0.1, -2.0, {}, {}});
    context.positionMarkets.insert(both.id, PositionMarketSnapshot{10.0, 0.1, 1.0, {}, {}});

    EXPECT_EQ(todayChange(priceOnly, context), 3);
    EXPECT_FALSE(displayableTodayChange(priceOnly, context).has_value());
    EXPECT_EQ(todayChange(changeOnly, context), -2);
    EXPECT_FALSE(displayableTodayChange(changeOnly, context).has_value());
    EXPECT_EQ(displayableTotalReturn(context), 1.0) << "only the holding with a live price counts";
}

TEST(PositionAccounting, dayProfitSkipsCollapsedHoldings)
{
    // The start-of-day value is value / (1 + change / 100), so 110 at +10 % began at 100 and
    // earned 10. Near -100 % that divisor approaches 0 and the loss explodes: 1000 at -99.5 %
    // would mean 200000 before. Holdings at -99 % or lower are therefore skipped, and a NaN change
    // also adds nothing.
    const auto context = contextOf({holding(110, 10), holding(1000, -99.5), holding(1000, -99), holding(0, 5)});
    EXPECT_NEAR(estimatedDayProfit(context), 10, 1e-9);
    EXPECT_EQ(estimatedDayProfit(contextOf({holding(1000, -99)})), 0) << "-99 % adds nothing";
    EXPECT_EQ(estimatedDayProfit(contextOf({holding(1000, std::numeric_limits<double>::quiet_NaN())})), 0);
}

TEST(PositionAccounting, unrealizedProfitIsMeasuredInCNY)
{
    auto context = contextOf({holding(0, 0, u"hk00700"_s, 100.0, 10.0)});
    context.currencyRates.insert(u"HKD"_s, 0.92);
    context.positionMarkets.insert(context.positions[0].id, PositionMarketSnapshot{12.0, 0.0, 0.0, {}, {}});
    const auto profit = unrealizedProfitLoss(context.positions[0], context);
    ASSERT_TRUE(profit.has_value());
    // (12 - 10) * 100 shares * 0.92 = 184 CNY; the percentage is 2 / 10 = 20, which the rate does
    // not affect.
    EXPECT_NEAR(profit->amount, 184, 1e-9);
    EXPECT_NEAR(profit->percent, 20, 1e-9);

    // These holdings have no snapshot in the context, so their stored values, 100 and 0, are what
    // counts.
    EXPECT_FALSE(unrealizedProfitLoss(holding(100, 0, u"sh1"_s, 10.0), context).has_value()) << "no cost price";
    EXPECT_FALSE(unrealizedProfitLoss(holding(0, 0, u"sh1"_s, 10.0, 5.0), context).has_value()) << "no value";
}
