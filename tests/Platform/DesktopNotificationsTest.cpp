/*
 * Posts notifications to a fake server on a private bus and checks what arrives there: texts,
 * hints, actions and the id that a post replaces. Server and notifier use separately named
 * connections, so the event loop has to run before an answer or a click gets through. The post()
 * helper does that waiting, which keeps the posts of a test in order and lets the checks pick them
 * by index. Clicks travel the other way, from the fake server to the activated signal.
 */
#include "Platform/DesktopNotifications.h"

#include "Foundation/Identifiers.h"
#include "Store/NotificationContent.h"
#include "fakes/FakeNotificationServer.h"
#include "support/PrivateBus.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

class DesktopNotificationsTest : public PrivateBus {
protected:
    // Posts and waits for the answer.
    std::optional<bool> post(DesktopNotifications &notifications, const SystemNotification &notification)
    {
        // Empty means that no answer has come yet. A plain bool could not tell this from a
        // refusal, since false is an answer too.
        std::optional<bool> answer;
        notifications.post(notification, [&answer](bool posted) { answer = posted; });
        // The callback must not run inside the call, even when there is no server or no bus, so
        // that a caller is never re-entered while it is still posting.
        EXPECT_FALSE(answer) << "answered inside post()";
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 8000)) << "no answer";
        return answer;
    }

    // One news item makes one notification. The item's id becomes part of the identifier, jin10-1
    // giving stock-news-jin10-1, so posting the same id again addresses the same notification.
    static SystemNotification newsWithLink(const QString &id, const QString &title, const QString &link)
    {
        StockNews item;
        item.id = id;
        item.stock = u"金十快讯"_s;
        item.title = title;
        item.link = QUrl(link);
        return NotificationContent::news({item}, false);
    }

    // Each call puts a fresh UUID into the identifier, so two alerts for one position are two
    // notifications and the later one does not replace the earlier.
    static SystemNotification priceAlert(const QString &positionID)
    {
        return NotificationContent::make(u"price-alert-"_s + positionID + u"-upper-"_s + Identifiers::uuidText(QUuid::createUuid()),
                                         u"贵州茅台 · 价格监控"_s, u"最新价 12.50，已上穿目标价 12.00。宠物正在奔跑提醒你。"_s,
                                         QString(NotificationContent::priceAlertThread));
    }
};

const QString kFirstPosition = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;
const QString kSecondPosition = u"7F9619FF-8B86-D011-B42D-00C04FC964FF"_s;

} // namespace

TEST_F(DesktopNotificationsTest, postsWhatTheServerNeedsAndReplacesOnlyTheSameIdentifier)
{
    FakeNotificationServer server(connect(u"server"_s));
    ASSERT_TRUE(server.isRegistered());
    // The sound-name hint checked below is sent only to a server that offers sound. The capability
    // has to be there before the first post, because the answer to GetCapabilities is kept.
    server.capabilities.append(u"sound"_s);
    DesktopNotifications notifications(connect(u"app"_s));

    // The checks below go by index, so the order of these posts counts: 0 and 1 are news, 2 to 4
    // price alerts, 5 and 6 test alerts, and 7 repeats the first news.
    ASSERT_EQ(post(notifications, newsWithLink(u"jin10-1"_s, u"A股 <收盘> & 总结"_s, u"https://example.com/a"_s)), true);
    ASSERT_EQ(post(notifications, newsWithLink(u"jin10-2"_s, u"第二条"_s, u"https://example.com/b"_s)), true);
    ASSERT_EQ(post(notifications, priceAlert(kFirstPosition)), true);
    ASSERT_EQ(post(notifications, priceAlert(kSecondPosition)), true);
    ASSERT_EQ(post(notifications, priceAlert(kFirstPosition)), true);
    ASSERT_EQ(post(notifications, NotificationContent::testAlert(1, QUuid::createUuid())), true);
    ASSERT_EQ(post(notifications, NotificationContent::testAlert(2, QUuid::createUuid())), true);
    // The same first item again: the same identifier.
    ASSERT_EQ(post(notifications, newsWithLink(u"jin10-1"_s, u"A股 <收盘> & 总结"_s, u"https://example.com/a"_s)), true);

    // One question for eight posts: the capabilities are remembered after the first.
    EXPECT_EQ(server.calls.count(u"GetCapabilities"_s), 1);
    ASSERT_EQ(server.notifications.size(), 8);
    const FakeNotificationServer::Received &news = server.notifications[0];
    EXPECT_EQ(news.appName, u"豆丁伙伴"_s);
    // Zero asks for a new notification; another value is the id of the one to replace.
    EXPECT_EQ(news.replacesId, 0u);
    EXPECT_EQ(news.summary, u"金十快讯 · 最新资讯"_s);
    // The server reads markup; the title's own brackets must not become markup.
    EXPECT_EQ(news.body, u"A股 &lt;收盘&gt; &amp; 总结"_s);
    // Actions travel as a flat list of keys and labels in turn. The key "default" stands for a
    // click on the notification itself, "open" for a button.
    EXPECT_EQ(news.actions, (QStringList{u"default"_s, u"打开"_s, u"open"_s, u"打开"_s}));
    // -1 leaves the time on screen to the server.
    EXPECT_EQ(news.expireTimeout, -1);
    // The installed desktop entry's name and its icon.
    EXPECT_EQ(news.hints.value(u"desktop-entry"_s).toString(), u"app.tallypup.Tallypup"_s);
    EXPECT_EQ(news.appIcon, u"app.tallypup.Tallypup"_s);
    EXPECT_EQ(news.hints.value(u"x-tallypup-identifier"_s).toString(), u"stock-news-jin10-1"_s);
    EXPECT_EQ(news.hints.value(u"category"_s).toString(), u"x-tallypup.stock-news"_s);
    // The protocol wants a byte here. An int 0 would still pass the value check on the next line,
    // because QVariant converts it, so the type is checked on its own.
    EXPECT_EQ(news.hints.value(u"urgency"_s).typeId(), QMetaType::UChar);
    EXPECT_EQ(news.hints.value(u"urgency"_s).value<uchar>(), 0);
    EXPECT_EQ(news.hints.value(u"sound-name"_s).toString(), u"message-new-instant"_s);

    const FakeNotificationServer::Received &alert = server.notifications[2];
    EXPECT_TRUE(alert.actions.isEmpty()) << "nothing to open";
    // 1 is normal urgency, where news goes out with 0, low.
    EXPECT_EQ(alert.hints.value(u"urgency"_s).value<uchar>(), 1);
    EXPECT_EQ(alert.hints.value(u"category"_s).toString(), u"x-tallypup.price-alert"_s);

    // Newer news of another first item, every price alert (even of the same
    // holding) and every test alert stand beside the earlier ones; only the
    // same identifier takes its earlier notification's place.
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(server.notifications[i].replacesId, 0u) << i;
        EXPECT_NE(server.notifications[i].id, news.id) << i;
    }
    // The repeat names the first id as the one to replace and gets the same id back, so the
    // desktop still has one notification for it.
    EXPECT_EQ(server.notifications[7].replacesId, news.id);
    EXPECT_EQ(server.notifications[7].id, news.id);
}

TEST_F(DesktopNotificationsTest, aClickOnOurNotificationReportsItsLinkUntilItIsClosed)
{
    FakeNotificationServer server(connect(u"server"_s));
    DesktopNotifications notifications(connect(u"app"_s));
    QSignalSpy activated(&notifications, &NotificationService::activated);
    ASSERT_EQ(post(notifications, newsWithLink(u"jin10-1"_s, u"标题"_s, u"https://example.com/a"_s)), true);
    const uint id = server.notifications.constFirst().id;

    ASSERT_TRUE(server.invokeAction(id + 100, u"default"_s)); // someone else's
    ASSERT_TRUE(server.invokeAction(id, u"snooze"_s));        // not an action of ours
    // The two actions before this one must report nothing. They were sent first, so they have been
    // passed over by the time this one arrives, and the count of 2 below would show a report from
    // either.
    ASSERT_TRUE(server.invokeAction(id, u"open"_s));
    ASSERT_TRUE(activated.wait(3000));
    ASSERT_TRUE(server.invokeAction(id, u"default"_s));
    ASSERT_TRUE(activated.wait(3000));
    ASSERT_EQ(activated.count(), 2);
    // The signal's argument is a map that carries the link the news was posted with.
    EXPECT_EQ(activated.at(0).at(0).toMap().value(u"link"_s).toString(), u"https://example.com/a"_s);

    ASSERT_TRUE(server.close(id));
    // Runs the event loop so that the closing is handled before the click on the same id is sent.
    QTest::qWait(200);
    ASSERT_TRUE(server.invokeAction(id, u"default"_s));
    // The absence of a signal can only be waited out, so this takes the full 300 ms.
    EXPECT_FALSE(activated.wait(300));
    // A closed notification is not replaced; the next one is new.
    ASSERT_EQ(post(notifications, newsWithLink(u"jin10-2"_s, u"下一条"_s, u"https://example.com/b"_s)), true);
    EXPECT_EQ(server.notifications.constLast().replacesId, 0u);
}

TEST_F(DesktopNotificationsTest, withoutAServerAPostFailsCleanlyAndWorksOnceOneAppears)
{
    DesktopNotifications notifications(connect(u"app"_s));
    // Nobody owns the notification service's name yet, so the answer is false. The same object
    // posts again below, which shows that one failure does not switch it off.
    EXPECT_EQ(post(notifications, priceAlert(kFirstPosition)), false);

    FakeNotificationServer server(connect(u"server"_s));
    ASSERT_TRUE(server.isRegistered());
    EXPECT_EQ(post(notifications, priceAlert(kFirstPosition)), true);
    // The failed post left no remembered capabilities behind: the new server is asked for its own
    // before it gets the notification.
    EXPECT_EQ(server.calls, (QStringList{u"GetCapabilities"_s, u"Notify"_s}));
}

TEST_F(DesktopNotificationsTest, aRefusalOrNoBusIsNotPosted)
{
    FakeNotificationServer server(connect(u"server"_s));
    // This server is present but turns the notification down, which must come back as false just
    // like an absent one.
    server.refuses = true;
    DesktopNotifications notifications(connect(u"app"_s));
    EXPECT_EQ(post(notifications, priceAlert(kFirstPosition)), false);

    // A connection made from an unknown name is not connected. The answer is false and still
    // arrives after post() has returned, as the helper checks.
    DesktopNotifications unconnected(QDBusConnection(u"no-such-bus"_s));
    EXPECT_EQ(post(unconnected, priceAlert(kFirstPosition)), false);
}

TEST_F(DesktopNotificationsTest, aServerWithoutActionsGetsNoButtonsAndPlainBodies)
{
    FakeNotificationServer server(connect(u"server"_s));
    // Replaces the whole list, so actions, markup and sound are gone together. The news has a link
    // but gets no buttons, and its & stays as it is, since a server without markup would show
    // &amp; literally.
    server.capabilities = {u"body"_s};
    DesktopNotifications notifications(connect(u"app"_s));
    ASSERT_EQ(post(notifications, newsWithLink(u"jin10-1"_s, u"A & B"_s, u"https://example.com/a"_s)), true);
    EXPECT_TRUE(server.notifications.constFirst().actions.isEmpty());
    EXPECT_EQ(server.notifications.constFirst().body, u"A & B"_s);
    EXPECT_FALSE(server.notifications.constFirst().hints.contains(u"sound-name"_s));
}

// Direction controls in a text (a news title's right-to-left override, say)
// would turn the bubble's text around; the desktop gets the text without them.
TEST_F(DesktopNotificationsTest, directionControlsNeverReachTheDesktop)
{
    FakeNotificationServer server(connect(u"server"_s));
    DesktopNotifications notifications(connect(u"app"_s));
    // Each row holds the text sent and the text expected. The rows cover U+202A to U+202E, U+2066
    // to U+2069, U+200E, U+200F and U+061C, which are dropped, and U+200D, which stays.
    const struct {
        QString sent;
        QString shown;
    } cases[] = {
        {u"央行\u202E降准0.5个百分点"_s, u"央行降准0.5个百分点"_s},
        {u"\u200E左\u200F右\u061C"_s, u"左右"_s},
        {u"\u202A嵌入\u202B嵌入\u202C"_s, u"嵌入嵌入"_s},
        {u"\u202D覆盖\u202C"_s, u"覆盖"_s},
        {u"\u2066隔离\u2067隔离\u2068隔离\u2069"_s, u"隔离隔离隔离"_s},
        // Joiners and other format characters are part of the text.
        {u"👨\u200D👩 العربية"_s, u"👨\u200D👩 العربية"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // Emptied for each row, so that constFirst() is the notification of this row.
        server.notifications.clear();
        // The text goes into both title and body, because both have to be stripped. The fresh UUID
        // makes each row a new notification.
        ASSERT_EQ(post(notifications, NotificationContent::make(u"stock-news-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                                c.sent + u" · 最新资讯"_s, c.sent,
                                                                QString(NotificationContent::newsThread))),
                  true);
        ASSERT_EQ(server.notifications.size(), 1);
        EXPECT_EQ(server.notifications.constFirst().summary, c.shown + u" · 最新资讯"_s);
        EXPECT_EQ(server.notifications.constFirst().body, c.shown);
    }
}
