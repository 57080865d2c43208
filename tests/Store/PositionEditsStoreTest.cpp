/*
 * Checks what follows when a held position is changed or removed: its price alert, its last quote,
 * the copy on disk and the usage events. The fixture starts a store whose holdings each have an
 * alert, and the tests then compare the store in memory with what the disk holds. Two ways of
 * changing a code are set apart. A one-step update is judged, saved and reported in the call,
 * while an edit in place takes every keystroke but judges the code when the edit is finished or
 * the store saves. Delayed saves run on the test's clock, so a test must advance it before it
 * looks for them on disk.
 */
#include "UsageEventsSupport.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

namespace {

class PositionEditsTest : public UsageEventsStoreTest {
protected:
    // Gives each held position an enabled alert with a band of 1 to 2 and no triggered boundary.
    // The alerts are keyed by position id, so they say nothing of the code; dropping one after a
    // code change is the store's own work.
    PetStore &startWithAlerts(const QList<Position> &held)
    {
        PetStore &store = startHolding(m_clock.now(), held, {});
        PriceAlerts alerts;
        for (const Position &position : held)
            alerts.insert(position.id, PriceAlertRule{position.id, 1, 2, true, std::nullopt});
        store.holdings().setPriceAlerts(alerts);
        return store;
    }

    QStringList settledEvents()
    {
        // Usage events are sent in the background. Waiting until none is in flight, for at most 5
        // seconds, lets a test tell an event that was not sent from one that is merely late.
        EXPECT_TRUE(QTest::qWaitFor([] { return AnonymousUsageAnalytics::eventsInFlight() == 0; }, 5000));
        return events(0);
    }

    bool hasAlert(const Position &position) const { return m_store->holdings().priceAlerts().contains(position.id); }
};

} // namespace

TEST_F(PositionEditsTest, onlyARealRemovalIsReported)
{
    const Position held = holding(u"甲"_s, u"sh600000"_s);
    PetStore &store = startWithAlerts({held});
    // A fresh random id matches no holding, so the call must leave the list alone and report
    // nothing.
    store.removePosition(QUuid::createUuid());
    EXPECT_EQ(settledEvents(), QStringList()) << "nothing was removed";
    store.removePosition(held.id);
    EXPECT_EQ(settledEvents(), QStringList{u"stock_remove"_s});
    store.removePosition(held.id);
    EXPECT_EQ(settledEvents(), QStringList{u"stock_remove"_s}) << "a second press finds nothing to remove";
    EXPECT_TRUE(store.holdings().positions().isEmpty());
}

TEST_F(PositionEditsTest, aChangedCodeDropsTheAlertAndKeepsItsMarketPrefixLowerCase)
{
    const Position a = holding(u"甲"_s, u"sh600000"_s);
    const Position b = holding(u"乙"_s, u"usAAPL"_s);
    PetStore &store = startWithAlerts({a, b});

    Position renamed = a;
    renamed.name = u"甲改"_s;
    renamed.symbol = u" SH600000 "_s; // the same code, typed differently
    store.updatePosition(renamed);
    EXPECT_EQ(store.holdings().positions()[0].symbol, u"sh600000"_s);
    EXPECT_TRUE(hasAlert(a)) << "the code did not change";

    // Both holdings get a quote, so that the change of one code can be seen to remove that quote
    // and leave the other.
    PositionMarkets quoted;
    for (const Position &p : {a, b}) {
        PositionMarketSnapshot snapshot;
        snapshot.currentPrice = 10;
        quoted.insert(p.id, snapshot);
    }
    store.market().setPositionMarkets(quoted);
    // The update still carries the code with its spaces and capitals. It is compared after
    // trimming and lower-casing, otherwise the quote would be lost here.
    store.updatePosition(renamed);
    EXPECT_TRUE(store.market().positionMarkets().contains(a.id)) << "the same code keeps its quote";

    Position recoded = renamed;
    recoded.symbol = u"SZ000001"_s;
    store.updatePosition(recoded);
    EXPECT_FALSE(store.market().positionMarkets().contains(a.id)) << "the old code's price is not the new one's";
    EXPECT_TRUE(store.market().positionMarkets().contains(b.id));
    EXPECT_EQ(store.holdings().positions()[0].symbol, u"sz000001"_s);
    EXPECT_FALSE(hasAlert(a)) << "the alert watched the old code";
    EXPECT_TRUE(hasAlert(b));
    // The clock has not moved since the update, so this holds only if updatePosition writes the
    // positions and the alerts itself, without the delayed save.
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)), store.holdings().positions());
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), PriceAlertRules::encode(store.holdings().priceAlerts()));
    // One event for each of the three updates, including the second, which changed nothing.
    EXPECT_EQ(settledEvents(), (QStringList{u"stock_update"_s, u"stock_update"_s, u"stock_update"_s}));
}

// An edit in place normalises the code like an update does, but leaves the alert, the disk and the
// events alone while typing goes on.
TEST_F(PositionEditsTest, editsInPlaceFollowTheSameRulesWithoutAnEventOrAnImmediateSave)
{
    const Position a = holding(u"甲"_s, u"hk00700"_s);
    PetStore &store = startWithAlerts({a});
    Position typed = a;
    // One digit short of hk00700. It is stored as hk0070, a different code, so the alert may stay
    // only until the edit is finished.
    typed.symbol = u"HK0070"_s;
    store.editPosition(typed);
    EXPECT_EQ(store.holdings().positions()[0].symbol, u"hk0070"_s);
    EXPECT_TRUE(hasAlert(a)) << "the code is judged when the edit ends";
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)), QList<Position>{a}) << "not yet written";
    EXPECT_FALSE(store.market().isLoadingMarket());
    // Far enough for the delayed save to run; until then the disk still held the position as it
    // was before typing.
    m_clock.advance(400ms);
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)), store.holdings().positions());
    store.finishPositionEdit(a.id);
    EXPECT_FALSE(hasAlert(a));

    // An edit for an id the store does not hold is ignored, not added as a new holding.
    Position unknown = holding(u"丙"_s, u"sh600001"_s);
    store.editPosition(unknown);
    EXPECT_EQ(store.holdings().positions().size(), 1);
    EXPECT_EQ(settledEvents(), QStringList());
}

// What counts is the code at the start of the edit against the code at its end; the codes in
// between decide nothing.
TEST_F(PositionEditsTest, theCodeIsJudgedWhenTheEditEnds)
{
    struct Case {
        const char *what;
        QStringList typed; // the code after each keystroke
        bool keepsAlert;
    };
    const Case cases[] = {
        {"a real change", {u"sh60051"_s, u"sh600518"_s}, false},
        {"one digit deleted and typed again", {u"sh60051"_s, u"sh600519"_s}, true},
        {"changed and changed back", {u"sz000001"_s, u" SH600519"_s}, true},
        {"cleared and retyped", {u""_s, u"s"_s, u"sh"_s, u"sh600519"_s}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Position held = holding(u"贵州茅台"_s, u"sh600519"_s);
        // Holds sz000001, the code the third case passes through on its way back, so its alert
        // must survive although another row briefly shows the same code.
        const Position other = holding(u"乙"_s, u"sz000001"_s);
        PetStore &store = startWithAlerts({held, other});
        PositionMarkets quoted;
        PositionMarketSnapshot snapshot;
        snapshot.currentPrice = 1.5;
        quoted.insert(held.id, snapshot);
        store.market().setPositionMarkets(quoted);

        Position typed = held;
        for (const QString &code : c.typed) {
            typed.symbol = code;
            store.editPosition(typed);
            EXPECT_TRUE(hasAlert(held)) << "nothing is dropped while the code is typed";
        }
        store.finishPositionEdit(held.id);
        EXPECT_EQ(hasAlert(held), c.keepsAlert);
        // The quote shares the alert's fate: both belong to the code, so both stay or both go.
        EXPECT_EQ(store.market().positionMarkets().contains(held.id), c.keepsAlert);
        EXPECT_TRUE(hasAlert(other));
        store.finishPositionEdit(held.id);
        EXPECT_EQ(hasAlert(held), c.keepsAlert) << "a second end changes nothing";
    }
}

// No finishPositionEdit is called here. save() has to end the open edit itself, otherwise the disk
// would keep an alert made for the old code beside the new one.
TEST_F(PositionEditsTest, anEditLeftOpenEndsWhenTheProgramSaves)
{
    const Position held = holding(u"贵州茅台"_s, u"sh600519"_s);
    PetStore &store = startWithAlerts({held});
    Position typed = held;
    typed.symbol = u"sh600518"_s;
    store.editPosition(typed);
    store.save();
    EXPECT_FALSE(hasAlert(held));
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), PriceAlertRules::encode(store.holdings().priceAlerts()));
}

TEST_F(PositionEditsTest, aBandDoesNotFireOnTheQuoteOfACodeBeingTyped)
{
    const Position held = holding(u"贵州茅台"_s, u"sh600519"_s);
    PetStore &store = startWithAlerts({held}); // the band is 1 to 2
    Position typed = held;
    typed.symbol = u"sh60051"_s;
    store.editPosition(typed);
    PositionMarkets quoted;
    PositionMarketSnapshot snapshot;
    // Well above the band's upper bound of 2, so the alert would fire if the code being typed were
    // not taken into account.
    snapshot.currentPrice = 9;
    quoted.insert(held.id, snapshot);
    store.evaluatePriceAlerts(quoted);
    EXPECT_EQ(store.holdings().priceAlerts().value(held.id).triggeredBoundary, std::nullopt);

    // The edit is still open, yet the code equals the one the alert was set for. The same quote of
    // 9 now triggers the upper boundary.
    typed.symbol = u"sh600519"_s;
    store.editPosition(typed);
    store.evaluatePriceAlerts(quoted);
    EXPECT_EQ(store.holdings().priceAlerts().value(held.id).triggeredBoundary, PriceAlertBoundary::upper)
        << "back on its own code the band watches again";
}

TEST_F(PositionEditsTest, aBareCodeGetsItsMarketPrefixWhenTheEditEndsAndNotBefore)
{
    struct Case {
        const char *what;
        QString held;  // the code when the edit begins
        QString typed; // typed key by key over a cleared field
        QString stored;
        // Whether both codes name one security once prefixed: 600519 held and "600519 " typed both
        // become sh600519, so the alert stays.
        bool keepsAlert;
    };
    // The prefix follows from the digits: 600519 gives sh, 000001 gives sz, 830799 gives bj and
    // the five digits 00700 give hk. Seven digits, 700000 and letters without a market match no
    // rule and are stored without one.
    const Case cases[] = {
        {"a bare Shanghai code of the same security", u"sh600519"_s, u"600519"_s, u"sh600519"_s, true},
        {"a bare Shenzhen code", u"sh600519"_s, u"000001"_s, u"sz000001"_s, false},
        {"a bare Beijing code", u"sh600519"_s, u"830799"_s, u"bj830799"_s, false},
        {"a bare Hong Kong code", u""_s, u"00700"_s, u"hk00700"_s, false},
        {"a code stored bare before is the same security", u"600519"_s, u"600519 "_s, u"sh600519"_s, true},
        {"a prefixed code", u"sh600519"_s, u"SZ000001"_s, u"sz000001"_s, false},
        {"a US code", u"sh600519"_s, u"usAAPL"_s, u"usAAPL"_s, false},
        {"a bare ticker stays as written", u"sh600519"_s, u"aapl"_s, u"aapl"_s, false},
        {"seven digits stay as written", u"sh600519"_s, u"6005190"_s, u"6005190"_s, false},
        {"digits of no exchange stay as written", u"sh600519"_s, u"700000"_s, u"700000"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Position held = holding(u"甲"_s, c.held);
        PetStore &store = startWithAlerts({held});
        Position typed = held;
        // Starts with the empty code and ends with the whole one, so a six-digit code makes seven
        // edits. The last matters most: 600519 is complete there and must still be stored bare,
        // since the edit has not ended.
        for (qsizetype length = 0; length <= c.typed.size(); ++length) {
            typed.symbol = c.typed.left(length);
            store.editPosition(typed);
            EXPECT_EQ(store.holdings().positions()[0].symbol, Positions::storedSymbol(c.typed.left(length)))
                << "no prefix while the code is typed";
        }
        store.finishPositionEdit(held.id);
        EXPECT_EQ(store.holdings().positions()[0].symbol, c.stored);
        EXPECT_EQ(hasAlert(held), c.keepsAlert);
        // Finishing the edit changes the code once more, and the delayed save must write that
        // prefixed form, not the last one typed.
        m_clock.advance(400ms);
        EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions))[0].symbol, c.stored);
    }
}

// updatePosition has no open edit to wait for, so trimming, prefixing and the judgement on the
// alert all happen within the one call: " 00700" becomes hk00700, equal to the held code.
TEST_F(PositionEditsTest, theHoldingEditorStoresABareCodeWithItsMarketPrefix)
{
    const Position held = holding(u"腾讯控股"_s, u"hk00700"_s);
    PetStore &store = startWithAlerts({held});
    Position saved = held;
    saved.symbol = u" 00700"_s;
    store.updatePosition(saved);
    EXPECT_EQ(store.holdings().positions()[0].symbol, u"hk00700"_s);
    EXPECT_TRUE(hasAlert(held)) << "the same security";
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions))[0].symbol, u"hk00700"_s);

    saved.symbol = u"600519"_s;
    store.updatePosition(saved);
    EXPECT_EQ(store.holdings().positions()[0].symbol, u"sh600519"_s);
    EXPECT_FALSE(hasAlert(held));
}
