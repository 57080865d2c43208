/*
 * Reroutes usage events to a local collector and turns what arrives there into short strings that
 * a test can compare. SetUp() points the analytics endpoint at the collector before the test body
 * runs, events() waits for the posts and flattens their JSON, and TearDown() lets the last posts
 * finish first.
 */
#pragma once

#include "MarketStoreSupport.h"

#include "Store/AnonymousUsageAnalytics.h"

#include <QJsonDocument>
#include <QJsonObject>

// A market store whose usage events go to a collector of the test's own.
class UsageEventsStoreTest : public MarketStoreTest {
protected:
    static inline const QString kEvents = QStringLiteral("/api/tallypup/events");

    void SetUp() override
    {
        MarketStoreTest::SetUp();
        Endpoints::setOverrides({{QStringLiteral("*"), service.baseUrl()},
                                 {QString(Endpoints::Service::Analytics), collector.baseUrl()}});
        collector.on(kEvents, Reply::json("{}"));
    }
    void TearDown() override
    {
        // Comes before the base teardown and the end of `collector`, so that a post still under
        // way keeps its receiver.
        EXPECT_TRUE(QTest::qWaitFor([] { return AnonymousUsageAnalytics::eventsInFlight() == 0; }, 5000));
        MarketStoreTest::TearDown();
    }

    // The events sent so far, as "name count" or "name source" (when the event has one).
    QStringList events(int atLeast)
    {
        // A timeout fails the test but still returns what has arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] { return collector.count(kEvents) >= atLeast; }, 5000));
        QStringList out;
        for (const auto &request : collector.requests(kEvents)) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const QJsonObject properties = body.value(QStringLiteral("properties")).toObject();
            QString line = body[QStringLiteral("event")].toString();
            // Testing for undefined rather than zero keeps a count of 0 in the line.
            if (const QJsonValue count = properties.value(QStringLiteral("count")); !count.isUndefined())
                line += u' ' + QString::number(count.toInt());
            if (const QJsonValue source = properties.value(QStringLiteral("source")); !source.isUndefined())
                line += u' ' + source.toString();
            out.append(line);
        }
        return out;
    }

    FakeHttpService collector;
};
