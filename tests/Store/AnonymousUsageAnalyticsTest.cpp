/*
 * Sends analytics events to a fake HTTP collector and checks both what arrives there and what the
 * settings keep afterwards. The fixture points the analytics endpoint at the collector and removes
 * that override again at the end. Tests that call the analytics functions directly wait for the
 * returned task, while events set off by store edits are awaited by watching the collector's
 * request count or the number in flight. The clock is held at an instant whose UTC date and China
 * date differ, so a day taken from the wrong zone shows up as a failure.
 */
#include "StoreTestSupport.h"

#include "Foundation/Endpoints.h"
#include "Foundation/Identifiers.h"
#include "Store/AnonymousUsageAnalytics.h"

#include "fakes/FakeHttpService.h"

#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;
namespace Analytics = AnonymousUsageAnalytics;
using Analytics::EventName;

namespace {

const QString kEvents = u"/api/tallypup/events"_s;

class AnalyticsTest : public StoreTest {
protected:
    void SetUp() override
    {
        // 17:00 UTC is 01:00 on the next day at UTC+8, so code that took the day from UTC would
        // store 2026-03-09 and fail the cases that expect 2026-03-10.
        m_clock.setNow(QDateTime::fromString(u"2026-03-09T17:00:00Z"_s, Qt::ISODate)); // 03-10 in Shanghai
        Endpoints::setOverrides({{QString(Endpoints::Service::Analytics), collector.baseUrl()}});
        collector.on(kEvents, FakeHttpService::Reply::json("{}"));
        settings = std::make_unique<Settings>(settingsPath());
    }
    void TearDown() override
    {
        // Answers still on their way would otherwise arrive after this test's clock is gone.
        EXPECT_TRUE(QTest::qWaitFor([] { return Analytics::eventsInFlight() == 0; }, 5000));
        // The store goes before the override is lifted, so it never runs with the endpoint already
        // changed.
        m_store.reset();
        Endpoints::setOverrides({});
    }

    // The index must be below the number of requests already received, so wait for the event
    // first. A body that is no JSON object gives an empty object, and the field comparisons then
    // fail.
    QJsonObject body(qsizetype index) const
    {
        return QJsonDocument::fromJson(collector.requests(kEvents).at(index).body).object();
    }

    // Returns as soon as the count is reached or passed, and false after five seconds. A surplus
    // event that arrives later goes unnoticed here.
    bool waitForEvents(int count)
    {
        return QTest::qWaitFor([&] { return collector.count(kEvents) >= count; }, 5000);
    }

    FakeHttpService collector;
    std::unique_ptr<Settings> settings;
};

} // namespace

TEST_F(AnalyticsTest, withoutACollectorNothingIsSentOrStored)
{
    Endpoints::setOverrides({});
    EXPECT_TRUE(Analytics::endpoint().isEmpty());
    EXPECT_FALSE(QCoro::waitFor(Analytics::send(EventName::appOpen, {}, u"2026-03-10"_s, *settings)));
    EXPECT_FALSE(QCoro::waitFor(Analytics::reportAppOpenIfNeeded(*settings)));
    // Neither call may leave a trace: no installation id is made up, and the day handed to send is
    // not stored as reported.
    EXPECT_FALSE(settings->contains(Keys::analyticsInstallationID));
    EXPECT_FALSE(settings->contains(Keys::analyticsLastReportedDay));
}

TEST_F(AnalyticsTest, anEventIsOneJsonPostWithTheTenKeys)
{
    ASSERT_TRUE(QCoro::waitFor(Analytics::send(EventName::stockAdded, {{u"source"_s, u"search"_s}}, std::nullopt, *settings)));
    ASSERT_TRUE(QCoro::waitFor(Analytics::send(EventName::ocrImportApplied, {{u"count"_s, 3}}, std::nullopt, *settings)));

    const FakeHttpService::Request request = collector.requests(kEvents).at(0);
    // Content-Type and nothing else, besides the host and the body's length.
    EXPECT_EQ(request.requestLine, QByteArray("POST /api/tallypup/events HTTP/1.1"));
    // The whole list is compared, so one more header, such as a User-Agent, fails the test.
    EXPECT_EQ(request.headers, (QList<QPair<QByteArray, QByteArray>>{{"Host", collector.authority()},
                                                                      {"Content-Type", "application/json"},
                                                                      {"Content-Length", QByteArray::number(request.body.size())}}));
    const QJsonObject first = body(0);
    // QJsonObject returns its keys sorted, so this compares the exact set of keys whatever order
    // they were written in.
    EXPECT_EQ(first.keys(), (QStringList{u"actor_id"_s, u"actor_kind"_s, u"app_version"_s, u"build"_s, u"event"_s,
                                         u"event_id"_s, u"locale"_s, u"os_version"_s, u"platform"_s, u"properties"_s}));
    EXPECT_EQ(first[u"event"_s], u"stock_add"_s);
    EXPECT_EQ(first[u"platform"_s], u"linux"_s);
    // The project's version this program was built from.
    EXPECT_EQ(first[u"build"_s].toString(), QString::fromLatin1(TALLYPUP_PROJECT_VERSION));
    EXPECT_NE(first[u"build"_s].toString(), u"unknown"_s);
    EXPECT_EQ(first[u"actor_kind"_s], u"app"_s);
    EXPECT_EQ(first[u"properties"_s].toObject(), (QJsonObject{{u"source"_s, u"search"_s}}));
    const QString actor = first[u"actor_id"_s].toString();
    EXPECT_EQ(actor, actor.toLower());
    EXPECT_TRUE(Identifiers::parseUuid(actor));
    // The id that was sent is also the one kept, which is why the second event below carries the
    // same actor.
    EXPECT_EQ(settings->readString(Keys::analyticsInstallationID), actor);

    const QJsonObject second = body(1);
    EXPECT_EQ(second[u"event"_s], u"ocr_import_apply"_s);
    EXPECT_EQ(second[u"properties"_s].toObject(), (QJsonObject{{u"count"_s, 3}}));
    EXPECT_EQ(second[u"actor_id"_s], actor);
    EXPECT_NE(second[u"event_id"_s], first[u"event_id"_s]);
    // Both events were sent without a day, so their acceptance must not mark the day's app-open
    // report as done.
    EXPECT_FALSE(settings->contains(Keys::analyticsLastReportedDay));
}

TEST_F(AnalyticsTest, aStoredInstallationIdIsSentAsStoredUnlessItIsNoUuid)
{
    // A valid UUID in upper case goes out unchanged, although a newly made one is lower case.
    // Normalising it would change the actor of an existing installation.
    const QString upper = u"0F8FAD5B-D9CB-469F-A165-70867728950E"_s;
    settings->setString(Keys::analyticsInstallationID, upper);
    ASSERT_TRUE(QCoro::waitFor(Analytics::send(EventName::petSelected, {}, std::nullopt, *settings)));
    EXPECT_EQ(body(0)[u"actor_id"_s], upper);

    settings->setString(Keys::analyticsInstallationID, u"not-an-id"_s);
    ASSERT_TRUE(QCoro::waitFor(Analytics::send(EventName::petSelected, {}, std::nullopt, *settings)));
    const QString replaced = body(1)[u"actor_id"_s].toString();
    EXPECT_TRUE(Identifiers::parseUuid(replaced));
    EXPECT_EQ(settings->readString(Keys::analyticsInstallationID), replaced);
}

// The stored day is compared for equality, not order: 2026-04-01 lies after today and the event is
// still sent. A 204 counts as accepted like a 200, while a 500 or a dropped connection leaves the
// old day in place, so a later call tries again.
TEST_F(AnalyticsTest, appOpenIsSentUntilTheCollectorAcceptsOneForTheChinaDay)
{
    struct Case {
        std::optional<QString> storedDay;
        FakeHttpService::Reply reply;
        bool sent;
        std::optional<QString> dayAfter;
    };
    FakeHttpService::Reply dropped;
    dropped.failure = FakeHttpService::Reply::Failure::CloseWithoutAnswer;
    const QString today = u"2026-03-10"_s;
    const Case cases[] = {
        {std::nullopt, FakeHttpService::Reply::json("{}"), true, today},
        {u"2026-03-09"_s, FakeHttpService::Reply::json("{}", 204), true, today},
        {u"2026-04-01"_s, FakeHttpService::Reply::json("{}"), true, today},
        {today, FakeHttpService::Reply::json("{}"), false, today},
        {u"2026-03-09"_s, FakeHttpService::Reply::json("{}", 500), true, u"2026-03-09"_s},
        {u"2026-03-09"_s, dropped, true, u"2026-03-09"_s},
    };
    for (const Case &c : cases) {
        // The key is removed first so that a case without a stored day does not inherit the one
        // written by the case before it.
        settings->remove(Keys::analyticsLastReportedDay);
        if (c.storedDay)
            settings->setString(Keys::analyticsLastReportedDay, *c.storedDay);
        // Without this, the count and body(0) would still show the requests of earlier cases.
        collector.clearRequests();
        collector.on(kEvents, c.reply);
        QCoro::waitFor(Analytics::reportAppOpenIfNeeded(*settings));
        // A connection dropped without an answer may be retried once by the network layer.
        EXPECT_EQ(collector.count(kEvents) > 0, c.sent) << c.storedDay.value_or(u"none"_s).toStdString();
        EXPECT_EQ(settings->readString(Keys::analyticsLastReportedDay), c.dayAfter) << c.reply.status;
        if (c.sent) {
            EXPECT_EQ(body(0)[u"event"_s], u"app_open"_s);
        }
    }
}

// Midnight at UTC+8 is 16:00 UTC: 15:59:59Z is still 23:59:59 on the 9th, and one second later it
// is the 10th. 23:00Z on 31 December is 07:00 on 1 January, so the year turns too.
TEST(AnalyticsDay, theDayTurnsAtMidnightInShanghai)
{
    const std::pair<const char *, const char *> cases[] = {
        {"2026-03-09T15:59:59Z", "2026-03-09"},
        {"2026-03-09T16:00:00Z", "2026-03-10"},
        {"2026-12-31T23:00:00Z", "2027-01-01"},
    };
    for (const auto &[instant, day] : cases) {
        EXPECT_EQ(Analytics::chinaDayString(QDateTime::fromString(QString::fromLatin1(instant), Qt::ISODate)),
                  QString::fromLatin1(day))
            << instant;
    }
}

TEST_F(AnalyticsTest, holdingEditsReportTheirEventsOnlyWhenSomethingChanged)
{
    seed([](Settings &s) { s.setData(Keys::positions, Positions::encode({holding(u"苹果"_s, u"usAAPL"_s)})); });
    PetStore &store = start();
    // Market and code match the seeded usAAPL except for case, so this is a duplicate and adds
    // nothing.
    store.addStock(StockSearchResult{u"us"_s, u"aapl"_s, u"苹果"_s, u"GP"_s});
    store.updatePosition(holding(u"不在持仓"_s, u"sh600000"_s));
    store.removePosition(QUuid::createUuid());
    // Waiting until nothing is in flight makes the zero below meaningful, as an event wrongly
    // started would have reached the collector by then.
    ASSERT_TRUE(QTest::qWaitFor([] { return AnonymousUsageAnalytics::eventsInFlight() == 0; }, 5000));
    EXPECT_EQ(collector.count(kEvents), 0) << "nothing was added, updated or removed";
    store.addManualPosition();
    // The holding is handed back unedited, and an update is still expected to be reported.
    store.updatePosition(store.holdings().positions().first());
    ASSERT_TRUE(waitForEvents(2));

    QStringList events;
    for (qsizetype i = 0; i < collector.count(kEvents); ++i)
        events.append(body(i)[u"event"_s].toString() + u'/' + body(i)[u"properties"_s].toObject()[u"source"_s].toString());
    // The two posts may arrive in either order, so the list is sorted before comparing. The update
    // carries no source, hence its entry ends at the slash.
    events.sort();
    EXPECT_EQ(events, (QStringList{u"stock_add/manual"_s, u"stock_update/"_s}));
}
