/*
 * Checks the compact positions card: its height and scroll hint for a number of holdings, then the
 * order, texts and colours of its rows. The second test stores three holdings, gives quotes to two
 * of them and compares the rows built from the store.
 */
#include "ViewModels/Shared/MarketFormatting.h"
#include "ViewModels/Compact/PositionsCard.h"

#include "ViewModels/MainViewTestSupport.h"

using namespace Qt::Literals::StringLiterals;

TEST(PositionsCard, threeRowsShowAndMoreScroll)
{
    // Rows are 24 high and the list is held between one and three of them: 0 rows still give 24,
    // and 4 give 72 with the hint.
    const std::tuple<int, int, bool> cases[] = {{0, 24, false}, {1, 24, false}, {2, 48, false}, {3, 72, false}, {4, 72, true}, {12, 72, true}};
    for (const auto &[count, height, hint] : cases) {
        EXPECT_EQ(PositionsCard::listHeight(count), height) << count;
        EXPECT_EQ(PositionsCard::showsScrollHint(count), hint) << count;
    }
}

TEST_F(MainViewFixture, positionsCardListsEveryHoldingByStoredValueWithItsChange)
{
    const Position small = holding(u"小盘股"_s, 1000, u"sz000001"_s);
    const Position large = holding(u"大市值"_s, 90000, u"sh600519"_s);
    const Position middle = holding(u"苹果"_s, 5000, u"usAAPL"_s);
    // The US holding is left out of the return but must still have its row.
    store.preferences().setIncludeUSInReturn(false);
    store.holdings().setPositions({small, large, middle});
    // The largest stored value comes first even when its live value is the smallest.
    quote(large, -0.004, 0.5);
    quote(small, 1.5, 1688);

    const QList<PositionsCard::Row> rows = PositionsCard::rows(store);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, u"大市值"_s);
    EXPECT_EQ(rows[1].name, u"苹果"_s);
    EXPECT_EQ(rows[2].name, u"小盘股"_s);
    // -0.004 rounds to zero but keeps its sign, and its colour below is the loss colour.
    EXPECT_EQ(rows[0].changeText, u"-0.00%"_s);
    EXPECT_EQ(rows[1].changeText, u"--"_s);
    EXPECT_EQ(rows[2].changeText, u"+1.50%"_s);
    EXPECT_EQ(rows[2].accessibleText, u"小盘股，现价 1688.00，今日 +1.50%"_s);
    EXPECT_EQ(rows[1].accessibleText, u"苹果，今日 --"_s);

    const MarketColorPalette palette = MarketColorPalette::of(PriceColorStyle::greenUpRedDown);
    EXPECT_EQ(palette.color(rows[0].change), PriceColors::lossColor(PriceColorStyle::greenUpRedDown));
    EXPECT_EQ(palette.color(rows[2].change), PriceColors::gainColor(PriceColorStyle::greenUpRedDown));
    // Exactly zero counts as a gain; an absent change is neutral.
    EXPECT_EQ(palette.color(0.0), palette.gain);
    EXPECT_EQ(palette.color(rows[1].change), MarketColorPalette::neutralMarketColor());
}
