/*
 * Checks which return the store displays: the portfolio total or one chosen holding.
 * ReturnDisplayTest seeds two holdings, and its tests set quotes through store.market() and the
 * choice either through the store, which checks it against the holdings, or straight through
 * store.preferences(), which does not. The last test needs no store and asks ReturnDisplay about
 * trading sessions at fixed instants.
 */
#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"
#include "Store/ReturnDisplay.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

PositionMarketSnapshot quoted(double price, double changePercent)
{
    PositionMarketSnapshot snapshot;
    snapshot.currentPrice = price;
    snapshot.changePercent = changePercent;
    snapshot.source = TrendSource::api;
    return snapshot;
}

class ReturnDisplayTest : public StoreTest {
protected:
    // The holdings must be in the file before start() loads them. As members, a and b keep the
    // same ids throughout a test.
    void SetUp() override
    {
        seed([this](Settings &s) { s.setData(Keys::positions, Positions::encode({a, b})); });
    }

    const Position a = holding(u"甲"_s, u"sh600000"_s, 1000);
    const Position b = holding(u"苹果"_s, u"usAAPL"_s, 3000);
};

} // namespace

TEST_F(ReturnDisplayTest, aShownHoldingWithoutALivePriceShowsNothingEvenWhenOthersAreQuoted)
{
    PetStore &store = start();
    store.market().setPositionMarkets({{b.id, quoted(190, 2)}});
    store.setReturnDisplayPosition(a.id);
    EXPECT_EQ(store.returnDisplayLabel(), u"甲"_s);
    // The label still names the chosen holding. Falling back to the total would show the
    // portfolio's figure under that name, so the value is empty although a total exists.
    EXPECT_EQ(store.displayableReturn(), std::nullopt);
    EXPECT_TRUE(store.displayableTotalReturn());

    store.market().setPositionMarkets({{a.id, quoted(10, -1.5)}, {b.id, quoted(190, 2)}});
    EXPECT_EQ(store.displayableReturn(), -1.5);
}

TEST_F(ReturnDisplayTest, aChoiceOfAHoldingNoLongerHeldReadsAsTheTotal)
{
    PetStore &store = start();
    store.market().setPositionMarkets({{a.id, quoted(10, -1.5)}});
    // The preference setters accept an id that is not held, so the fallback has to happen when the
    // value is read.
    store.preferences().setReturnDisplayPositionID(QUuid::createUuid());
    store.preferences().assignReturnDisplayMode(ReturnDisplayMode::selectedPosition);
    EXPECT_EQ(store.returnDisplayLabel(), u"总收益"_s);
    EXPECT_EQ(store.displayableReturn(), store.displayableTotalReturn());
    EXPECT_EQ(store.displayedReturn(), store.totalReturn());
}

TEST_F(ReturnDisplayTest, choosingTheModeRepairsOrKeepsTheChosenHolding)
{
    PetStore &store = start();
    store.preferences().setReturnDisplayPositionID(QUuid::createUuid());
    store.setReturnDisplayMode(ReturnDisplayMode::selectedPosition);
    // The unheld id is replaced by the first holding.
    EXPECT_EQ(store.preferences().returnDisplayPositionID(), a.id);
    EXPECT_EQ(store.preferences().returnDisplayMode(), ReturnDisplayMode::selectedPosition);

    store.setReturnDisplayPosition(b.id);
    store.setReturnDisplayMode(ReturnDisplayMode::totalPortfolio);
    // Going back to the total keeps the chosen holding, in memory and on disk.
    EXPECT_EQ(store.preferences().returnDisplayPositionID(), b.id);
    EXPECT_EQ(disk()->readString(Keys::returnDisplayPositionID), Identifiers::uuidText(b.id));
    EXPECT_EQ(disk()->readString(Keys::returnDisplayMode), u"totalPortfolio"_s);

    // With nothing held there is no holding to fall back on, so the request for one ends in the
    // total and the stored id is removed.
    store.holdings().setPositions({});
    store.setReturnDisplayMode(ReturnDisplayMode::selectedPosition);
    EXPECT_EQ(store.preferences().returnDisplayMode(), ReturnDisplayMode::totalPortfolio);
    EXPECT_FALSE(store.preferences().returnDisplayPositionID());
    EXPECT_FALSE(disk()->contains(Keys::returnDisplayPositionID));
}

TEST_F(ReturnDisplayTest, choosingAnUnheldPositionChangesAndWritesNothing)
{
    PetStore &store = start();
    store.setReturnDisplayPosition(QUuid::createUuid());
    EXPECT_EQ(store.preferences().returnDisplayMode(), ReturnDisplayMode::totalPortfolio);
    EXPECT_FALSE(store.preferences().returnDisplayPositionID());
    EXPECT_FALSE(disk()->contains(Keys::returnDisplayMode));
}

TEST_F(ReturnDisplayTest, theTotalFollowsTheIncludeUSFlagWithoutCaching)
{
    PetStore &store = start();
    store.market().setPositionMarkets({{a.id, quoted(10, 1)}, {b.id, quoted(190, 3)}});
    const double withUS = store.totalReturn();
    store.preferences().setIncludeUSInReturn(false);
    EXPECT_NE(store.totalReturn(), withUS);
    // Without the US holding only a is left, and its 1 percent is the whole total.
    EXPECT_DOUBLE_EQ(store.totalReturn(), 1);
}

TEST(ReturnBubbleMarket, theBubbleShowsOnlyDuringTheRegularSession)
{
    struct Case {
        ReturnBubbleMarket market;
        const char *instant;
        bool open;
        QString status;
    };
    // 2026-03-09 is a Monday; New York is on daylight time (UTC-4).
    const Case cases[] = {
        {ReturnBubbleMarket::mainlandChina, "2026-03-09T02:00:00Z", true, u"A股 · 已开市"_s},
        {ReturnBubbleMarket::mainlandChina, "2026-03-09T04:00:00Z", false, u"A股 · 午间休市"_s},
        {ReturnBubbleMarket::unitedStates, "2026-03-09T12:00:00Z", false, u"美股 · 盘前交易"_s},
        {ReturnBubbleMarket::unitedStates, "2026-03-09T15:00:00Z", true, u"美股 · 已开市"_s},
        {ReturnBubbleMarket::unitedStates, "2026-03-09T21:00:00Z", false, u"美股 · 盘后交易"_s},
    };
    // In local time the Chinese instants are 10:00 and 12:00, and the New York ones 08:00, 11:00
    // and 17:00. The lunch break and both extended sessions have their own text but count as
    // closed.
    for (const Case &c : cases) {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(c.instant), Qt::ISODate);
        EXPECT_EQ(ReturnDisplay::isBubbleMarketOpen(c.market, at), c.open) << c.instant;
        EXPECT_EQ(ReturnDisplay::bubbleMarketStatusText(c.market, at), c.status) << c.instant;
    }
}
