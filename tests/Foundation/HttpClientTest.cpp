#include "Foundation/Http.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeHttpService.h"
#include "support/WireAssertions.h"

#include <QCoroTask>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Reply = FakeHttpService::Reply;

namespace {
HttpRequest requestFor(const FakeHttpService &service, const QString &path)
{
    HttpRequest request;
    request.url = QUrl(service.baseUrl().toString() + path);
    return request;
}
} // namespace

TEST(HttpClient, sendsHeadersAndReadsStatusAndBody)
{
    FakeHttpService service;
    service.on(QStringLiteral("/quote"), Reply::text("v_sh600519=\"1~贵州茅台\";", 200));
    HttpClient client;
    HttpRequest request;
    request.url = QUrl(service.baseUrl().toString() + QStringLiteral("/quote"));
    request.url.setQuery(QStringLiteral("q=s_sh600519,s_usAAPL&k=%E8%8C%85%20a"));
    request.headers = {{"User-Agent", "Tallypup/0.4"}, {"Referer", "https://example.invalid"}};

    const HttpResponse response = QCoro::waitFor(client.send(request));

    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.body, QByteArray("v_sh600519=\"1~贵州茅台\";"));
    ASSERT_EQ(service.requests().size(), 1);
    const auto &recorded = service.requests().first();
    EXPECT_EQ(recorded.path, QStringLiteral("/quote"));
    EXPECT_EQ(recorded.rawQuery, QStringLiteral("q=s_sh600519,s_usAAPL&k=%E8%8C%85%20a"));
    EXPECT_EQ(recorded.query.queryItemValue(QStringLiteral("k"), QUrl::FullyDecoded), QStringLiteral("茅 a"));
    EXPECT_EQ(recorded.header("user-agent"), QByteArray("Tallypup/0.4"));
    EXPECT_EQ(recorded.header("referer"), QByteArray("https://example.invalid"));
}

TEST(HttpClient, aGetCarriesNoBodyHeaders)
{
    FakeHttpService service;
    service.on(QStringLiteral("/q"), Reply::text("ok"));
    HttpClient client;
    HttpRequest request = requestFor(service, QStringLiteral("/q"));
    request.headers = {{"User-Agent", "Tallypup/0.4"}};
    ASSERT_TRUE(QCoro::waitFor(client.send(request)).ok());
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(Wire::sent(service, service.requests().first(), "GET /q HTTP/1.1", request.headers));
}

TEST(HttpClient, reportsErrorStatusesAsArrived)
{
    FakeHttpService service;
    service.on(QStringLiteral("/busy"), Reply::text("slow down", 429));
    HttpClient client;
    const HttpResponse response = QCoro::waitFor(client.send(requestFor(service, QStringLiteral("/busy"))));
    EXPECT_TRUE(response.arrived());
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.status, 429);
}

TEST(HttpClient, silentServerIsATimeoutNotACancellation)
{
    FakeClock clock;
    FakeHttpService service;
    Reply never;
    never.failure = Reply::Failure::NeverAnswer;
    service.on(QStringLiteral("/stall"), never);
    HttpClient client;
    HttpRequest request = requestFor(service, QStringLiteral("/stall"));
    request.transferTimeout = 8s;

    auto pending = client.send(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.isHolding(); }, 5000));
    clock.advance(7999ms);
    EXPECT_FALSE(pending.isReady()) << "silence shorter than the limit";
    clock.advance(1ms);
    const HttpResponse response = QCoro::waitFor(std::move(pending));
    EXPECT_EQ(response.error, HttpResponse::Error::Timeout);
    EXPECT_EQ(response.errorText, QStringLiteral("transfer timeout"));
}

TEST(HttpClient, trickleBeyondTheDeadlineIsATimeout)
{
    FakeHttpService service;
    Reply late = Reply::text("late");
    late.delay = 2s;
    service.on(QStringLiteral("/late"), late);
    HttpClient client;
    HttpRequest request = requestFor(service, QStringLiteral("/late"));
    request.transferTimeout = 5s;
    request.deadline = 200ms;

    const HttpResponse response = QCoro::waitFor(client.send(request));
    EXPECT_EQ(response.error, HttpResponse::Error::Timeout);
}

TEST(HttpClient, ownCancellationIsReportedAsCancelled)
{
    FakeHttpService service;
    Reply never;
    never.failure = Reply::Failure::NeverAnswer;
    service.on(QStringLiteral("/stall"), never);
    HttpClient client;
    CancellationSource source;
    QTimer::singleShot(50ms, [&source] { source.cancel(); });

    const HttpResponse response = QCoro::waitFor(client.send(requestFor(service, QStringLiteral("/stall")), source.token()));
    EXPECT_EQ(response.error, HttpResponse::Error::Cancelled);
}

TEST(HttpClient, refusesOversizedBodies)
{
    FakeHttpService service;
    service.on(QStringLiteral("/big"), Reply::text(QByteArray(64 * 1024, 'x')));
    HttpClient client;
    HttpRequest request = requestFor(service, QStringLiteral("/big"));
    request.maxBodyBytes = 1024;
    const HttpResponse response = QCoro::waitFor(client.send(request));
    EXPECT_EQ(response.error, HttpResponse::Error::TooLarge);
    EXPECT_TRUE(response.body.isEmpty());
}

TEST(HttpClient, brokenConnectionsAreNetworkErrors)
{
    FakeHttpService service;
    Reply dropped;
    dropped.failure = Reply::Failure::CloseWithoutAnswer;
    service.on(QStringLiteral("/drop"), dropped);
    HttpClient client;
    const HttpResponse response = QCoro::waitFor(client.send(requestFor(service, QStringLiteral("/drop"))));
    EXPECT_EQ(response.error, HttpResponse::Error::Network);
}

TEST(HttpClient, invalidUrlFailsWithoutARequest)
{
    HttpClient client;
    HttpRequest request;
    request.url = QUrl(QStringLiteral("not a url"));
    EXPECT_EQ(QCoro::waitFor(client.send(request)).error, HttpResponse::Error::InvalidUrl);
    request.url = QUrl(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(QCoro::waitFor(client.send(request)).error, HttpResponse::Error::InvalidUrl);
}

TEST(HttpClient, bodyCutShortIsANetworkError)
{
    FakeHttpService service;
    Reply cut = Reply::text("v_s_sh600519=\"1~x~600519~1688.00~1~2\";");
    cut.failure = Reply::Failure::TruncateBody;
    service.on(QStringLiteral("/cut"), cut);
    HttpClient client;
    const HttpResponse response = QCoro::waitFor(client.send(requestFor(service, QStringLiteral("/cut"))));
    EXPECT_EQ(response.error, HttpResponse::Error::Network);
    EXPECT_TRUE(response.body.isEmpty());
}

TEST(HttpClient, bodiesAreReadWhateverTheirFraming)
{
    const QByteArray body = "v_s_sh600519=\"1~贵州茅台~600519~1688.00~24.95~1.50\";\nv_s_sh000001=\"1~上证指数~000001~3365.98\";";
    const struct {
        const char *what;
        Reply::Framing framing;
    } cases[] = {
        {"by length", Reply::Framing::Length},
        {"in chunks", Reply::Framing::Chunked},
        {"until the connection closes", Reply::Framing::UntilClose},
    };
    for (const auto &c : cases) {
        FakeHttpService service;
        Reply reply = Reply::text(body);
        reply.framing = c.framing;
        service.on(QStringLiteral("/q"), reply);
        HttpClient client;
        const HttpResponse response = QCoro::waitFor(client.send(requestFor(service, QStringLiteral("/q"))));
        EXPECT_TRUE(response.ok()) << c.what << ": " << response.errorText.toStdString();
        EXPECT_EQ(response.body, body) << c.what;
    }
}

TEST(HttpClient, aBodyThatNeverEndsIsCutOffAtTheLimitWhileItArrives)
{
    FakeHttpService service;
    service.on(QStringLiteral("/endless"), Reply::endlessBody(QByteArray(16 * 1024, 'x')));
    HttpClient client;
    HttpRequest request = requestFor(service, QStringLiteral("/endless"));
    request.maxBodyBytes = 2 * 1024 * 1024;

    const HttpResponse response = QCoro::waitFor(client.send(request));
    EXPECT_EQ(response.error, HttpResponse::Error::TooLarge);
    EXPECT_TRUE(response.body.isEmpty());
    // The connection is closed, not drained: the server stops soon after the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.isStreaming(); }, 5000));
    EXPECT_LT(service.streamedBytes(), 4 * request.maxBodyBytes);
}

TEST(HttpClient, aBodyTrickledPastTheDeadlineIsATimeout)
{
    FakeHttpService service;
    service.on(QStringLiteral("/trickle"), Reply::endlessBody("x", 20ms));
    HttpClient client;
    HttpRequest request = requestFor(service, QStringLiteral("/trickle"));
    request.transferTimeout = 5s;
    request.deadline = 300ms;

    const HttpResponse response = QCoro::waitFor(client.send(request));
    EXPECT_EQ(response.error, HttpResponse::Error::Timeout);
    EXPECT_EQ(response.errorText, QStringLiteral("deadline exceeded"));
    EXPECT_GT(service.streamedBytes(), 0) << "the body was still arriving";
}

TEST(HttpClient, redirectsAreFollowedOnlyWithinTheOrigin)
{
    const HttpClient::Headers keys{{"APCA-API-KEY-ID", "PKTEST"}, {"APCA-API-SECRET-KEY", "s3cret"}};
    const struct {
        const char *what;
        HttpClient::Headers headers;
        bool sameOrigin;
    } cases[] = {
        {"credentials, same origin", keys, true},
        {"credentials, another port", keys, false},
        {"no credentials, another port", {{"User-Agent", "Tallypup/0.4"}}, false},
    };
    for (const auto &c : cases) {
        FakeHttpService origin;
        FakeHttpService elsewhere;
        elsewhere.on(QStringLiteral("/moved"), Reply::json("{}"));
        origin.on(QStringLiteral("/moved"), Reply::json("{}"));
        const FakeHttpService &target = c.sameOrigin ? origin : elsewhere;
        origin.on(QStringLiteral("/start"), Reply::redirect(QUrl(target.baseUrl().toString() + QStringLiteral("/moved"))));
        HttpClient client;
        HttpRequest request = requestFor(origin, QStringLiteral("/start"));
        request.headers = c.headers;

        const HttpResponse response = QCoro::waitFor(client.send(request));

        if (c.sameOrigin) {
            EXPECT_TRUE(response.ok()) << c.what;
            ASSERT_EQ(origin.count(QStringLiteral("/moved")), 1) << c.what;
            const FakeHttpService::Request moved = origin.requests(QStringLiteral("/moved")).first();
            for (const auto &header : c.headers)
                EXPECT_EQ(moved.header(header.first), header.second) << c.what;
        } else {
            EXPECT_EQ(response.error, HttpResponse::Error::Redirected) << c.what;
            EXPECT_TRUE(elsewhere.requests().isEmpty()) << c.what;
        }
        EXPECT_EQ(origin.count(QStringLiteral("/start")), 1) << c.what;
    }
}

TEST(HttpClient, aPostCarriesItsOwnHeadersAndItsLengthOnly)
{
    FakeHttpService service;
    service.on(QStringLiteral("/events"), Reply::json("{}", 202));
    HttpClient client;
    HttpRequest request = requestFor(service, QStringLiteral("/events"));
    request.method = "POST";
    request.body = R"({"event":"app_open"})";
    request.headers = {{"Content-Type", "application/json"}};

    const HttpResponse response = QCoro::waitFor(client.send(request));

    EXPECT_TRUE(response.arrived());
    EXPECT_EQ(response.status, 202);
    ASSERT_EQ(service.requests().size(), 1);
    const FakeHttpService::Request &sent = service.requests().first();
    EXPECT_EQ(sent.requestLine, QByteArray("POST /events HTTP/1.1"));
    EXPECT_EQ(sent.headers, (HttpClient::Headers{{"Host", service.authority()},
                                                 {"Content-Type", "application/json"},
                                                 {"Content-Length", QByteArray::number(request.body.size())}}));
    EXPECT_EQ(sent.body, request.body);
}
