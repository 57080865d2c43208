/*
 * Checks the stage's free functions, which turn store and view model state into what is drawn
 * around the pet: the market value text, the rows of the holdings popover, the lock badge and the
 * return colour. They are called again after each change of state.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "ViewModels/Stage/PetStage.h"

#include "ViewModels/MainViewTestSupport.h"

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

TEST(PetStage, theMarketValueIsCutTowardZeroAndWrittenInBareDigits)
{
    // The cut drops the sign along with the fraction, so -0.99 gives 0 and not -0. The 1e20 case
    // is beyond a 64-bit integer, and values that are not finite become dashes.
    const std::pair<double, QString> cases[] = {
        {99.5, u"市值 ¥99"_s},
        {0.99, u"市值 ¥0"_s},
        {-0.99, u"市值 ¥0"_s},
        {-12.7, u"市值 ¥-12"_s},
        {1234567.9, u"市值 ¥1234567"_s},
        {1e20, u"市值 ¥100000000000000000000"_s},
        {std::numeric_limits<double>::quiet_NaN(), u"市值 ¥--"_s},
        {-std::numeric_limits<double>::infinity(), u"市值 ¥--"_s},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(PetStage::marketValueText(value), text) << value;
}

TEST_F(MainViewFixture, thePopoverListsTheThreeLargestHoldingsWithTheirLiveChange)
{
    const Position a = holding(u"大市值"_s, 90000, u"sh600519"_s);
    const Position b = holding(u"中盘股"_s, 5000, u"sz300750"_s);
    const Position c = holding(u"小盘股"_s, 1000.99, u"sz000001"_s);
    const Position d = holding(u"微盘股"_s, 10, u"sz000002"_s);
    // The holdings go in smallest first, so the descending order and the loss of the 10 yuan one
    // must come from popoverRows.
    store.holdings().setPositions({d, c, b, a});
    // A quote of 0 differs from no quote: a shows 0.00% in the gain colour, while b, never quoted,
    // gets dashes, the neutral colour and a chart seed of 0.
    quote(a, 0);
    quote(c, -1.25);

    const QList<PetStage::PopoverRow> rows = PetStage::popoverRows(store);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name, u"大市值"_s);
    EXPECT_EQ(rows[0].changeText, u"0.00%"_s);
    EXPECT_EQ(rows[0].colour, PriceColors::gainColor(PriceColorStyle::redUpGreenDown));
    EXPECT_FALSE(rows[0].showsDivider);
    EXPECT_EQ(rows[1].changeText, u"--"_s);
    EXPECT_EQ(rows[1].colour, MarketColorPalette::neutralMarketColor());
    EXPECT_EQ(rows[1].chartSeed, 0);
    EXPECT_TRUE(rows[1].showsDivider);
    EXPECT_EQ(rows[2].marketValueText, u"市值 ¥1000"_s);
    EXPECT_EQ(rows[2].changeText, u"-1.25%"_s);
    EXPECT_EQ(rows[2].chartSeed, -1.25);
    EXPECT_EQ(rows[2].accessibleText, u"小盘股，市值 ¥1000，今日 -1.25%"_s);

    store.holdings().setPositions({});
    EXPECT_TRUE(PetStage::popoverRows(store).isEmpty());
}

TEST_F(MainViewFixture, theLockBadgeFollowsTheLockAloneAndTheReturnColourTheShownValue)
{
    // The debug copy is used because mocking counts there, which makes it the copy where a mock
    // could wrongly light the badge.
    MainViewModel view{store, debugState, viewSettings, true};
    debugState.setMockingReturn(true);
    EXPECT_FALSE(PetStage::showsLockBadge(view));
    debugState.setOverrideEnabled(true);
    EXPECT_TRUE(PetStage::showsLockBadge(view));
    debugState.setMockingReturn(false);
    EXPECT_TRUE(PetStage::showsLockBadge(view));

    debugState.setOverrideValue(-0.5);
    EXPECT_EQ(PetStage::returnColor(view), PriceColors::lossColor(PriceColorStyle::redUpGreenDown));
    debugState.setOverrideEnabled(false);
    // No live quote: nothing to show.
    EXPECT_EQ(PetStage::returnColor(view), MarketColorPalette::neutralMarketColor());
}
