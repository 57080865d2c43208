// Price alerts in the store: saving a band, and what a market refresh does
// when a price leaves one (notification, speech, the pet's 3-second run).
#include "MarketStoreSupport.h"

#include "Foundation/Identifiers.h"
#include "Market/MarketClockTimes.h"
#include "Store/NotificationContent.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

namespace {

const QList<WatchIndex> kShanghai{{u"sh000001"_s, u"上证指数"_s}};
const QDateTime kAShareSession = MarketClockTimes::utcPlus8("2026-03-10 10:00");

// Starts a store whose speech and notification services are recorders, so a test can feed prices
// to evaluatePriceAlerts() or through a refresh and look at what was posted, spoken and stored.
class PriceAlertStoreTest : public MarketStoreTest {
protected:
    // Keeps the two recorder pointers before the services are moved into the store, because the
    // local bundle is gone on return. Pass headphones as false for an audio output that is a
    // speaker.
    PetStore &startAlerting(QList<Position> positions, bool headphones = true)
    {
        RecordingServices recording(headphones);
        speaker = recording.speaker;
        desktop = recording.desktop;
        return startHolding(kAShareSession, std::move(positions), kShanghai, false, std::move(recording.services));
    }

    // Reads the rules from disk, not from the store; a key that was never written counts as an
    // empty list.
    PriceAlerts storedRules() const { return PriceAlertRules::decode(disk()->readData(Keys::priceAlerts).value_or("[]")); }

    static PositionMarkets priced(const Position &position, std::optional<double> price)
    {
        PositionMarketSnapshot snapshot;
        snapshot.currentPrice = price;
        return {{position.id, snapshot}};
    }

    // Not owned here; each startAlerting() points them at the recorders of the store it starts.
    RecordingSpeech *speaker = nullptr;
    FakeNotificationService *desktop = nullptr;
};

} // namespace

// setPriceAlert() is expected to put the two prices in order, lift them to the smallest price of
// 0.0001, drop the fired state and write the rule at once.
TEST_F(PriceAlertStoreTest, savingABandStoresItOrderedArmedAndOnlyForAHeldPosition)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    PetStore &store = startAlerting({moutai});
    // Input a and b, then the band expected from them: 12 and 10 are swapped to 10–12, a lower
    // price of 0 is raised to 0.0001, and two negative prices end up as 0.0001 for both ends.
    const struct {
        double a, b, lower, upper;
    } bands[] = {{12, 10, 10, 12}, {0, 5, 0.0001, 5}, {-1, -1, 0.0001, 0.0001}, {10, 12, 10, 12}};
    for (const auto &band : bands) {
        store.setPriceAlert(moutai.id, band.a, band.b, false);
        const PriceAlertRule expected{moutai.id, band.lower, band.upper, false, std::nullopt};
        EXPECT_EQ(store.priceAlert(moutai.id), expected) << band.a << " " << band.b;
        EXPECT_EQ(storedRules(), (PriceAlerts{{moutai.id, expected}}));
    }

    // A fired band saved again starts armed.
    store.evaluatePriceAlerts(priced(moutai, 13));
    EXPECT_EQ(store.priceAlert(moutai.id)->triggeredBoundary, std::nullopt) << "a disabled band stays as it is";
    store.setPriceAlert(moutai.id, 10, 12, true);
    store.evaluatePriceAlerts(priced(moutai, 13));
    ASSERT_EQ(store.priceAlert(moutai.id)->triggeredBoundary, PriceAlertBoundary::upper);
    // 13 is still above the new upper price of 12.5, so the cleared boundary can only come from
    // saving the rule, not from the price coming back.
    store.setPriceAlert(moutai.id, 10, 12.5, true);
    EXPECT_EQ(store.priceAlert(moutai.id)->triggeredBoundary, std::nullopt);

    // Nothing for a holding that is gone, or a price that is not a number.
    const PriceAlerts before = store.holdings().priceAlerts();
    // An invalid price refuses the whole save, even when the other one is usable, so the 10–12.5
    // band stays.
    store.setPriceAlert(QUuid::createUuid(), 1, 2, true);
    store.setPriceAlert(moutai.id, std::numeric_limits<double>::quiet_NaN(), 2, true);
    store.setPriceAlert(moutai.id, 1, std::numeric_limits<double>::infinity(), true);
    EXPECT_EQ(store.holdings().priceAlerts(), before);

    store.removePriceAlert(moutai.id);
    EXPECT_EQ(store.priceAlert(moutai.id), std::nullopt);
    EXPECT_TRUE(storedRules().isEmpty());
}

TEST_F(PriceAlertStoreTest, aCrossingNotifiesSpeaksAndRunsThePetForThreeSeconds)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    const Position catl = holding(u"宁德时代"_s, u"sz300750"_s);
    PetStore &store = startAlerting({moutai, catl});
    store.setPriceAlert(moutai.id, 10, 12, true);
    store.setPriceAlert(catl.id, 100, 200, true);
    const QUuid tokenBefore = store.news().priceAlertAnimationToken();

    // Only the first holding crosses: 12.5 is above 12, while 150 lies between 100 and 200. One
    // notification is therefore the right count for two rules.
    PositionMarkets snapshots = priced(moutai, 12.5);
    snapshots.insert(catl.id, priced(catl, 150).value(catl.id));
    store.evaluatePriceAlerts(snapshots);

    ASSERT_EQ(desktop->posts.size(), 1);
    const SystemNotification &posted = desktop->posts[0];
    const QString body = u"最新价 12.50，已上穿目标价 12.00。宠物正在奔跑提醒你。"_s;
    // The identifier names the holding and the side and ends in a UUID. That tail cannot be
    // predicted, so it is only parsed, and the posted identifier is reused below to compare the
    // rest of the notification.
    const QString prefix = u"price-alert-"_s + Identifiers::uuidText(moutai.id) + u"-upper-"_s;
    EXPECT_TRUE(posted.identifier.startsWith(prefix)) << posted.identifier.toStdString();
    EXPECT_TRUE(Identifiers::parseUuid(QStringView(posted.identifier).mid(prefix.size())));
    EXPECT_EQ(posted, NotificationContent::make(posted.identifier, u"贵州茅台 · 价格监控"_s, body, u"price-alert"_s));
    ASSERT_EQ(speaker->utterances.size(), 1);
    EXPECT_EQ(speaker->utterances[0].text, u"价格监控提醒。贵州茅台，"_s + body);
    EXPECT_EQ(storedRules().value(moutai.id).triggeredBoundary, PriceAlertBoundary::upper);

    EXPECT_TRUE(store.news().isPriceAlertAnimating());
    EXPECT_NE(store.news().priceAlertAnimationToken(), tokenBefore);
    m_clock.advance(2s);
    // A second alert 2 s in starts the 3 s over.
    store.evaluatePriceAlerts(priced(catl, 99));
    EXPECT_EQ(desktop->posts.size(), 2);
    EXPECT_EQ(desktop->posts[1].body, u"最新价 99.00，已下穿目标价 100.00。宠物正在奔跑提醒你。"_s);
    // The first run would have ended at 3 s. Restarted at 2 s, it ends at 5 s: still running at
    // 4.999 s and over 1 ms later.
    m_clock.advance(2999ms);
    EXPECT_TRUE(store.news().isPriceAlertAnimating());
    m_clock.advance(1ms);
    EXPECT_FALSE(store.news().isPriceAlertAnimating());

    // Staying out is silent, and nothing is written.
    QSignalSpy rulesChanged(&store.holdings(), &Holdings::priceAlertsChanged);
    // 12.5 already fired the upper side, and 13 is on the same side, so the rule does not change.
    store.evaluatePriceAlerts(priced(moutai, 13));
    EXPECT_EQ(rulesChanged.count(), 0);
    EXPECT_EQ(desktop->posts.size(), 2);

    // With the broadcast off the alert is posted but not spoken; the pet still runs.
    store.setLiveBroadcastEnabled(false);
    // Coming back inside the band at 11 arms the rule again without a notification; 9 then crosses
    // the lower price of 10 and makes the third post.
    store.evaluatePriceAlerts(priced(moutai, 11));
    store.evaluatePriceAlerts(priced(moutai, 9));
    EXPECT_EQ(desktop->posts.size(), 3);
    EXPECT_EQ(speaker->utterances.size(), 2);
    // The earlier run ended at 5 s, so a running animation here belongs to this alert.
    EXPECT_TRUE(store.news().isPriceAlertAnimating());
}

// Firing does not depend on its outputs. With notifications off and speech barred, the crossing is
// still recorded and the pet still runs.
TEST_F(PriceAlertStoreTest, aLostNotificationOrSilencedSpeechDoesNotUndoTheAlert)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    PetStore &store = startAlerting({moutai}, false);
    store.preferences().setNotificationsEnabled(false);
    store.setPriceAlert(moutai.id, 10, 12, true);
    store.evaluatePriceAlerts(priced(moutai, 5));
    EXPECT_TRUE(desktop->posts.isEmpty());
    EXPECT_TRUE(speaker->utterances.isEmpty()) << "only headphones may speak, and the output is a speaker";
    EXPECT_EQ(store.priceAlert(moutai.id)->triggeredBoundary, PriceAlertBoundary::lower);
    EXPECT_TRUE(store.news().isPriceAlertAnimating());
}

TEST_F(PriceAlertStoreTest, onlyASuccessfulRefreshWithARealPriceFiresAndOnlyOnce)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    const Position suspended = holding(u"停牌股"_s, u"sz000002"_s);
    PetStore &store = startAlerting({moutai, suspended});
    store.setPriceAlert(moutai.id, 1600, 1700, true);
    store.setPriceAlert(suspended.id, 10, 20, true);

    // A failed refresh (and its placeholders) evaluates nothing.
    service.on(batchPath(), Reply::text("", 502));
    EXPECT_FALSE(refresh(false));
    EXPECT_TRUE(desktop->posts.isEmpty());

    // The suspended stock's price 0 counts as no quote: never "below 10".
    serveQuotes({{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"sh600519"_s, {1712.5, 24.5, 1.45}}, {u"sz000002"_s, {0, 0, 0}}});
    ASSERT_TRUE(refresh(false));
    ASSERT_EQ(desktop->posts.size(), 1);
    EXPECT_EQ(desktop->posts[0].title, u"贵州茅台 · 价格监控"_s);
    EXPECT_EQ(desktop->posts[0].body, u"最新价 1712.5，已上穿目标价 1700.0。宠物正在奔跑提醒你。"_s);
    EXPECT_EQ(store.priceAlert(suspended.id)->triggeredBoundary, std::nullopt);

    ASSERT_TRUE(refresh(false));
    EXPECT_EQ(desktop->posts.size(), 1) << "the same price again is silent";

    // The fired state outlives a restart: the same price after it is silent too.
    RecordingServices recording;
    // The second store has its own recorders, so desktop has to move to them before posts are
    // counted. speaker still refers to the first store's and must not be read from here on.
    desktop = recording.desktop;
    PetStore &again = start(std::move(recording.services));
    again.market().stopMarketPolling();
    again.news().stopNewsPolling();
    // 1712.5 is still above 1700, and the upper side was read back from the settings file as
    // fired, so nothing is posted.
    ASSERT_TRUE(refresh(false));
    EXPECT_TRUE(desktop->posts.isEmpty());
    EXPECT_EQ(again.priceAlert(moutai.id)->triggeredBoundary, PriceAlertBoundary::upper);
}

TEST_F(PriceAlertStoreTest, anUnreadableStoredRuleCostsOnlyItselfAndIsKeptUntilTheUserChangesARule)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    const Position catl = holding(u"宁德时代"_s, u"sz300750"_s);
    // A JSON array of two rules: the first has the text "yes" where isEnabled needs a boolean, the
    // second is well formed.
    const QByteArray stored = R"([{"positionID":")" + Identifiers::uuidText(catl.id).toUtf8() +
                              R"(","lowerPrice":1,"upperPrice":2,"isEnabled":"yes"},)" +
                              QJsonDocument(PriceAlertRule::make(moutai.id, 10, 12, true).encode()).toJson(QJsonDocument::Compact) + "]";
    seed([&](Settings &s) { s.setData(Keys::priceAlerts, stored); });
    PetStore &store = startAlerting({moutai, catl});
    EXPECT_EQ(store.priceAlert(moutai.id), PriceAlertRule::make(moutai.id, 10, 12, true));
    EXPECT_EQ(store.priceAlert(catl.id), std::nullopt);
    ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1);
    EXPECT_TRUE(store.storage().dataRecoveryMessages()[0].startsWith(u"部分价格提醒无法读取，原内容已备份到 "_s));

    // The readable rule still works; what is stored stays as it was.
    store.evaluatePriceAlerts(priced(moutai, 9));
    EXPECT_EQ(desktop->posts.size(), 1);
    // The rule has fired in memory, but the file is left alone: writing the decoded rules now
    // would erase the entry that could not be read.
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), stored);

    // The user's own change writes the rules as they are now.
    store.setPriceAlert(catl.id, 1, 2, true);
    EXPECT_EQ(storedRules().keys().size(), 2);
    // The write takes the rules from memory, so the lower side that fired earlier is saved with
    // them, and the unreadable entry gives way to the new one.
    EXPECT_EQ(storedRules().value(moutai.id).triggeredBoundary, PriceAlertBoundary::lower);
}

TEST_F(PriceAlertStoreTest, storedBandsTheEditorCouldNeverMakeAreSetAsideAndFireNothing)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    const QByteArray valid = QJsonDocument(PriceAlertRule::make(moutai.id, 10, 12, true).encode()).toJson(QJsonDocument::Compact);
    // Each band breaks what setPriceAlert() guarantees: both prices at least 0.0001 and the lower
    // not above the upper. Negative zero equals zero in a comparison, so it fails the same limit,
    // and 0.00001 is a tenth of the smallest price.
    const struct {
        const char *what;
        QByteArray band;
    } broken[] = {
        {"zero", R"("lowerPrice":0,"upperPrice":0)"},
        {"negative zero", R"("lowerPrice":-0.0,"upperPrice":-0.0)"},
        {"lower above upper", R"("lowerPrice":30,"upperPrice":20)"},
        {"below the smallest price", R"("lowerPrice":0.00001,"upperPrice":5)"},
    };
    for (const auto &c : broken) {
        const Position other = holding(u"宁德时代"_s, u"sz300750"_s);
        const QByteArray stored = "[" + valid + R"(,{"positionID":")" + Identifiers::uuidText(other.id).toUtf8() + R"(",)"
            + c.band + R"(,"isEnabled":true}])";
        m_store.reset();
        QFile::remove(settingsPath());
        seed([&](Settings &s) { s.setData(Keys::priceAlerts, stored); });
        PetStore &store = startAlerting({moutai, other});
        EXPECT_EQ(store.priceAlert(other.id), std::nullopt) << c.what;
        EXPECT_EQ(store.priceAlert(moutai.id), PriceAlertRule::make(moutai.id, 10, 12, true)) << c.what;
        ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1) << c.what;
        EXPECT_TRUE(store.storage().dataRecoveryMessages()[0].startsWith(u"部分价格提醒无法读取，原内容已备份到 "_s));

        // A price inside the good band and any price at all for the broken one: nothing fires.
        PositionMarkets prices = priced(moutai, 11);
        // 25 lies outside each broken band as written, for example above 5 in the last one, so a
        // rule loaded by mistake would fire here.
        prices.insert(priced(other, 25));
        store.evaluatePriceAlerts(prices);
        EXPECT_TRUE(desktop->posts.isEmpty()) << c.what;
        EXPECT_EQ(disk()->readData(Keys::priceAlerts), stored) << c.what;
    }
}
