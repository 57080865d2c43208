/*
 * Checks the path from an event in the store to a desktop notification or a spoken sentence. The
 * first tests call the content builders directly and compare titles, bodies, identifiers and
 * links. The others start a store with recording fakes, trigger a notification or speech, and look
 * at what the fakes received and what the callback or signal reported. Results that come back
 * through the event loop are awaited, while refusals are expected at once. Preferences and the
 * audio route decide whether anything is posted or spoken, so the tests switch these between
 * calls.
 */
#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"
#include "Store/NotificationContent.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

// Without a link the item keeps its default one, which is how a test gets an item with nothing to
// open.
StockNews news(const QString &id, const QString &stock, const QString &title, std::optional<QString> link = {})
{
    StockNews item;
    item.id = id;
    item.stock = stock;
    item.title = title;
    if (link)
        item.link = QUrl(*link);
    return item;
}

// A store with a recording speaker, a headphone output and a notification
// service that accepts (unless told otherwise).
class NotifyingStoreTest : public StoreTest {
protected:
    // The services move into the store, but the fakes they own stay at the same address, so both
    // pointers outlive `recording`. Another start() destroys the store, after which they must be
    // fetched anew.
    PetStore &startNotifying(bool headphones = true)
    {
        RecordingServices recording(headphones);
        speaker = recording.speaker;
        desktop = recording.desktop;
        return start(std::move(recording.services));
    }

    // Null until startNotifying() runs; a test that calls start() directly must not use them.
    RecordingSpeech *speaker = nullptr;
    FakeNotificationService *desktop = nullptr;
};

} // namespace

TEST(NotificationContent, theNewsNotificationNamesOneItemOrCountsSeveral)
{
    const StockNews first = news(u"jin10-42"_s, u"金十快讯"_s, u"央行宣布降准"_s, u"https://flash.jin10.com/detail/42"_s);
    const StockNews second = news(u"cls-7"_s, u"财联社"_s, u"第二条"_s, u"https://www.cls.cn/detail/7"_s);
    const StockNews third = news(u"sina-9"_s, u"新浪财经"_s, u"第三条"_s);

    // With one item the title is built from its source and the body is the item's own title. The
    // identifier is "stock-news-" followed by the item's id.
    const SystemNotification one = NotificationContent::news({first}, false);
    EXPECT_EQ(one.identifier, u"stock-news-jin10-42"_s);
    EXPECT_EQ(one.title, u"金十快讯 · 最新资讯"_s);
    EXPECT_EQ(one.body, u"央行宣布降准"_s);
    EXPECT_EQ(one.threadIdentifier, u"stock-news"_s);
    EXPECT_EQ(one.userInfo, (QVariantMap{{u"link"_s, u"https://flash.jin10.com/detail/42"_s}}));
    EXPECT_EQ(one.urgency, NotificationUrgency::low);

    // With several items the flag picks the title, and the count includes the item that is quoted:
    // three items read 3. The identifier still comes from the first item alone, so it equals that
    // of the single notification.
    const SystemNotification holdings = NotificationContent::news({first, second, third}, true);
    EXPECT_EQ(holdings.title, u"持仓资讯更新"_s);
    EXPECT_EQ(holdings.body, u"新增 3 条 · 央行宣布降准"_s);
    EXPECT_EQ(holdings.identifier, one.identifier);
    EXPECT_EQ(NotificationContent::news({first, second, third}, false).title, u"财经资讯更新"_s);

    // Only the first item's link travels, and only a web address with a host.
    EXPECT_TRUE(NotificationContent::news({third, first}, false).userInfo.isEmpty());
    // These fail for different reasons: a script scheme, a file scheme, and a web scheme with an
    // empty host.
    for (const QString &unsafe : {u"javascript:alert(1)"_s, u"file:///etc/passwd"_s, u"https:///nohost"_s}) {
        EXPECT_TRUE(NotificationContent::news({news(u"x-1"_s, u"s"_s, u"t"_s, unsafe)}, false).userInfo.isEmpty())
            << unsafe.toStdString();
    }
}

TEST(NotificationContent, alertsCarryTheirKindAndTheirOwnIdentifier)
{
    const QString position = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;
    const QString alertID = u"price-alert-"_s + position + u"-lower-"_s + Identifiers::uuidText(QUuid::createUuid());
    const SystemNotification alert = NotificationContent::make(alertID, u"t"_s, u"b"_s, u"price-alert"_s);
    EXPECT_EQ(alert.identifier, alertID);
    EXPECT_EQ(alert.urgency, NotificationUrgency::normal);
    // The category is the last argument of make() with "x-tallypup." in front.
    EXPECT_EQ(alert.category, u"x-tallypup.price-alert"_s);

    const SystemNotification test = NotificationContent::testAlert(1, QUuid::createUuid());
    EXPECT_TRUE(test.identifier.startsWith(u"stock-alert-"_s));
    EXPECT_EQ(test.title, u"持仓异动提醒"_s);
    EXPECT_EQ(test.threadIdentifier, u"stock-alert"_s);
    EXPECT_TRUE(test.userInfo.isEmpty());
    // Both alerts carry the same value, so the fresh UUID is what has to keep their identifiers
    // apart.
    EXPECT_NE(NotificationContent::testAlert(1, QUuid::createUuid()).identifier, test.identifier);
}

TEST(NotificationContent, theTestSentenceRisesFromZeroAndFallsBelowIt)
{
    // Zero takes the rising wording. A loss loses its sign because the word 下跌 (falling) already
    // says it: -1.234 becomes 下跌 1.23%.
    EXPECT_EQ(NotificationContent::testAlertSentence(0), u"你的总仓位当前上涨 0.00%，牛宠物正在庆祝。"_s);
    EXPECT_EQ(NotificationContent::testAlertSentence(-1.234), u"你的总仓位当前下跌 1.23%，熊宠物上线了。"_s);
    EXPECT_EQ(NotificationContent::testAlertSentence(12.5), u"你的总仓位当前上涨 12.50%，牛宠物正在庆祝。"_s);
    // NaN is neither above nor below zero and gets the sentence for zero.
    EXPECT_EQ(NotificationContent::testAlertSentence(std::nan("")), NotificationContent::testAlertSentence(0));
}

TEST_F(NotifyingStoreTest, aNotificationIsPostedOnlyWhileNotificationsAreOn)
{
    PetStore &store = startNotifying();
    std::optional<bool> answer;
    store.sendSystemNotification(u"id-1"_s, u"标题"_s, u"正文"_s, u"price-alert"_s, {},
                                 [&](bool posted) { answer = posted; });
    // While notifications are on, the answer may come later through the event loop, so the test
    // waits up to a second. With them off, the callback must have run before the second call
    // returns, hence no wait there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 1000));
    EXPECT_EQ(answer, true);
    ASSERT_EQ(desktop->posts.size(), 1);
    EXPECT_EQ(desktop->posts[0], NotificationContent::make(u"id-1"_s, u"标题"_s, u"正文"_s, u"price-alert"_s));

    store.preferences().setNotificationsEnabled(false);
    answer.reset();
    store.sendSystemNotification(u"id-2"_s, u"标题"_s, u"正文"_s, u"price-alert"_s, {},
                                 [&](bool posted) { answer = posted; });
    EXPECT_EQ(answer, false) << "answered at once";
    EXPECT_EQ(desktop->posts.size(), 1);
}

TEST_F(NotifyingStoreTest, withoutANotificationServiceNothingCountsAsPosted)
{
    // Plain start() passes no notification service. The callback must still run, with false, so
    // that a caller is not left without an answer.
    PetStore &store = start();
    std::optional<bool> answer;
    store.sendSystemNotification(u"id"_s, u"t"_s, u"b"_s, u"stock-alert"_s, {}, [&](bool posted) { answer = posted; });
    EXPECT_EQ(answer, false);
}

TEST_F(NotifyingStoreTest, newsCountsAsShownOnlyOnceTheDesktopAcceptedIt)
{
    PetStore &store = startNotifying();
    QSignalSpy shown(&store.notifications(), &SystemNotifications::newsNotificationShown);
    const QList<StockNews> items{news(u"jin10-1"_s, u"金十快讯"_s, u"一"_s), news(u"jin10-2"_s, u"金十快讯"_s, u"二"_s)};

    desktop->accepts = false;
    store.sendNewsNotification(items);
    // The fake records a post even when it refuses it, so the count is 1 although no signal may
    // come. A passing run uses up the full 300 ms.
    EXPECT_FALSE(shown.wait(300));
    ASSERT_EQ(desktop->posts.size(), 1);

    desktop->accepts = true;
    store.sendNewsNotification(items);
    // wait() notices only signals sent after it begins, so acceptance has to be reported through
    // the event loop and not inside the call.
    ASSERT_TRUE(shown.wait(1000));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).value<QList<StockNews>>(), items);

    // Neither an empty list nor a call with notifications off reaches the desktop, so the count
    // stays at two: one refused post and one accepted.
    store.sendNewsNotification({});
    store.preferences().setNotificationsEnabled(false);
    store.sendNewsNotification(items);
    EXPECT_EQ(desktop->posts.size(), 2);
    EXPECT_FALSE(shown.wait(300));
}

TEST_F(NotifyingStoreTest, theTestAlertSpeaksAndPostsTheReturn)
{
    const Position held = holding(u"贵州茅台"_s, u"sh600519"_s, 1000, 0);
    // The snapshot below is keyed by held.id, so the id has to survive being encoded here and read
    // back by the store.
    seed([&](Settings &s) { s.setData(Keys::positions, Positions::encode({held})); });
    PetStore &store = startNotifying();
    PositionMarketSnapshot snapshot;
    snapshot.currentPrice = 1500;
    snapshot.changePercent = -1.5;
    store.market().setPositionMarkets({{held.id, snapshot}});

    // With no value given, the alert uses the store's total return. The only position stands at
    // -1.5 percent, so the sentence reads 下跌 1.50%.
    store.testAlert(std::nullopt);
    const QString sentence = NotificationContent::testAlertSentence(store.totalReturn());
    EXPECT_TRUE(sentence.contains(u"下跌 1.50%"_s)) << sentence.toStdString();
    ASSERT_EQ(speaker->utterances.size(), 1);
    EXPECT_EQ(speaker->utterances[0].text, sentence);
    EXPECT_EQ(speaker->utterances[0].language, u"zh-CN"_s);
    EXPECT_DOUBLE_EQ(speaker->utterances[0].rate, 0.48);
    ASSERT_EQ(desktop->posts.size(), 1);
    EXPECT_EQ(desktop->posts[0].body, sentence);
    EXPECT_EQ(desktop->posts[0].title, u"持仓异动提醒"_s);

    // An explicit 0 is used as given and not taken for a missing value, which would bring back the
    // -1.5.
    store.testAlert(0);
    EXPECT_EQ(desktop->posts.last().body, u"你的总仓位当前上涨 0.00%，牛宠物正在庆祝。"_s);

    store.preferences().setNotificationsEnabled(false);
    // With notifications off the alert neither speaks nor posts, so both counts stay at two.
    store.testAlert(3);
    EXPECT_EQ(speaker->utterances.size(), 2);
    EXPECT_EQ(desktop->posts.size(), 2);
}

TEST_F(NotifyingStoreTest, theTestAlertIsOnlyPostedWhereOnlyHeadphonesMaySpeak)
{
    PetStore &store = startNotifying(false);
    ASSERT_TRUE(store.preferences().broadcastHeadphonesOnly());
    // Speech stays off even with the broadcast switched off: that switch is the broadcast's own.
    store.preferences().assignLiveBroadcastEnabled(false);
    // Cleared so that stops from the start or the switch above do not count. The refused speech
    // itself must stop the speaker once.
    speaker->stops = 0;
    store.testAlert(1);
    EXPECT_TRUE(speaker->utterances.isEmpty());
    EXPECT_EQ(speaker->stops, 1);
    EXPECT_EQ(desktop->posts.size(), 1);

    // The output is still the loudspeaker, so the speech that follows is due to this preference
    // alone.
    store.preferences().setBroadcastHeadphonesOnly(false);
    store.testAlert(1);
    EXPECT_EQ(speaker->utterances.size(), 1);
}

TEST_F(NotifyingStoreTest, speechReportsWhetherItWasHeardToTheEnd)
{
    PetStore &store = startNotifying();
    std::optional<SpeechEnd> first;
    std::optional<SpeechEnd> second;
    ASSERT_TRUE(store.playSpeech(u"一"_s, true, [&](SpeechEnd end) { first = end; }));
    // The second argument says whether the speech may interrupt. With false the call is refused
    // while 一 is being spoken, and the speaker never gets the text.
    EXPECT_FALSE(store.playSpeech(u"不打断"_s, false));
    ASSERT_TRUE(store.playSpeech(u"二"_s, true, [&](SpeechEnd end) { second = end; }));
    // The first utterance was already cut off by 二, so this ends the second. Both callbacks write
    // to locals by reference, so the test waits for both results.
    speaker->finishCurrent();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first && second; }, 1000));
    EXPECT_EQ(first, SpeechEnd::interrupted);
    EXPECT_EQ(second, SpeechEnd::finished);
    EXPECT_EQ(speaker->utterances.size(), 2);

    // Headphones unplugged with only headphones allowed: refused, and silent.
    store.news().applyAudioOutputRoute({u"内置扬声器"_s, false});
    // The return value reports the refusal, and the unchanged count of two shows that the speaker
    // received nothing.
    EXPECT_FALSE(store.playSpeech(u"三"_s));
    EXPECT_EQ(speaker->utterances.size(), 2);
}
