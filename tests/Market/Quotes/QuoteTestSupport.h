#pragma once

#include "Foundation/Endpoints.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeHttpService.h"
#include "support/TestEnvironment.h"
#include "support/WireAssertions.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <QCoroTask>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace QuoteTest {

// One captured answer under tests/data/<service>/ and the records it must give:
// <name>.expected.json beside the body <name>.<ext>.
struct GoldenCase {
    QString name;
    QByteArray body;
    QJsonObject expected;
};

inline QList<GoldenCase> goldenCases(const QString &service)
{
    QList<GoldenCase> cases;
    const QDir dir(TestEnvironment::dataPath(service));
    const QStringList expectations = dir.entryList({QStringLiteral("*.expected.json")}, QDir::Files, QDir::Name);
    for (const QString &file : expectations) {
        const QString name = file.chopped(int(qstrlen(".expected.json")));
        const QStringList bodies = dir.entryList({name + QStringLiteral(".*")}, QDir::Files).filter(QRegularExpression(
            QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral("\\.[a-z]+$")));
        EXPECT_EQ(bodies.size(), 1) << "one body for " << name.toStdString();
        if (bodies.size() != 1)
            continue;
        cases.append({name, TestEnvironment::dataFile(service + u'/' + bodies.first()),
                      QJsonDocument::fromJson(TestEnvironment::dataFile(service + u'/' + file)).object()});
    }
    EXPECT_FALSE(cases.isEmpty()) << "no golden files for " << service.toStdString();
    return cases;
}

inline std::string text(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// Every service of the endpoint table points at one local fake.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { Endpoints::setOverrides({{QStringLiteral("*"), service.baseUrl()}}); }
    void TearDown() override { Endpoints::setOverrides({}); }

    static FakeHttpService::Reply stalled()
    {
        FakeHttpService::Reply reply;
        reply.failure = FakeHttpService::Reply::Failure::NeverAnswer;
        return reply;
    }

    FakeHttpService service;
};

// Runs a task whose request the service never answers: once the request has
// arrived, moves the fake clock on by `by`, then waits for the task.
template<typename T>
T finishAfter(QCoro::Task<T> task, FakeHttpService &service, FakeClock &clock, std::chrono::milliseconds by,
              int requests = 1)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.requests().size() >= requests; }, 5000));
    clock.advance(by);
    return QCoro::waitFor(std::move(task));
}

template<typename T>
QCoro::Task<> keepResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
{
    *result = co_await std::move(task);
}

// Runs a task to its end on fake time: whenever the service holds a request
// that only time can end (an answer delayed, or never coming), moves the
// clock on to its next timer, which may be that answer, the client's time-out
// or the step's budget.
template<typename T>
T runOnFakeTime(QCoro::Task<T> task, FakeHttpService &service, FakeClock &clock)
{
    const auto result = std::make_shared<std::optional<T>>();
    QCoro::Task<> running = keepResult(std::move(task), result);
    // A request held from before the task, or from before the last move, may
    // just have been given up by the client: only newer ones count.
    qsizetype since = service.received();
    while (!*result) {
        (void)QTest::qWaitFor([&] { return result->has_value() || service.isHolding(since); }, 2000);
        if (*result)
            break;
        since = service.received();
        if (!clock.advanceToNextTimer()) {
            ADD_FAILURE() << "nothing left on the clock, and the task has not ended";
            return T();
        }
    }
    QCoro::waitFor(std::move(running));
    return std::move(**result);
}

} // namespace QuoteTest
