/*
 * Drives the HTTP client against local servers and checks what goes out on the wire and how an
 * answer or a failure is reported. FakeHttpService gives scripted replies by path and records the
 * requests, while FakeRawServer sends bytes as they are written, for heads and endings that must
 * be exact. A test sets up its answers, sends, and waits for the response in an event loop that
 * keeps running meanwhile. Where a FakeClock exists the test moves the timeouts by hand; the
 * others run in real time with short limits. Failures come back as a value in HttpResponse::error.
 */
#include "Foundation/Http.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeHttpService.h"
#include "fakes/FakeRawServer.h"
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
    // The path is appended as text, not resolved against the base, so it has to begin with a
    // slash.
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
    // Compared in raw form, so a client that decoded the query and encoded it again would show,
    // for example by sending %2C for the comma.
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
    // An answer with an error status has still arrived, which lets a caller tell a 429 from a
    // connection that failed.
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
    // The request travels in real time while the fake clock stands still. Once the server holds
    // it, 7999 ms and 1 ms add up to exactly the 8 s limit; advancing sooner could end the request
    // before it was sent.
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
    // The reply starts after 2 s, well within the 5 s of silence allowed, so the 200 ms deadline
    // is what ends the request.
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
    // The cancel comes from a timer because waitFor below doesn't return until the response is
    // there. It has to run inside that wait.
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
    // The body of 65536 bytes is 64 times the limit. A refused body comes back empty, not cut to
    // its first 1024 bytes.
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
    // This text parses to a relative address without a scheme, while the file URL further down is
    // well formed but not HTTP. Both have to be refused.
    request.url = QUrl(QStringLiteral("not a url"));
    EXPECT_EQ(QCoro::waitFor(client.send(request)).error, HttpResponse::Error::InvalidUrl);
    request.url = QUrl(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(QCoro::waitFor(client.send(request)).error, HttpResponse::Error::InvalidUrl);
}

TEST(HttpClient, bodyCutShortIsANetworkError)
{
    FakeHttpService service;
    Reply cut = Reply::text("v_s_sh600519=\"1~x~600519~1688.00~1~2\";");
    // Half a quote might still parse as a shorter, wrong one, so the part that did arrive is
    // dropped and the caller gets an error with an empty body.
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
    // The caller must not notice the framing: the line break and the multi-byte text come through
    // byte for byte, whether the end is known in advance, marked by a last chunk or given by the
    // close.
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
    // 2 MiB are 128 pieces of 16 KiB, so the limit is passed early in a body that has no end. The
    // check must happen during arrival, since waiting for the whole body would never finish.
    request.maxBodyBytes = 2 * 1024 * 1024;

    const HttpResponse response = QCoro::waitFor(client.send(request));
    EXPECT_EQ(response.error, HttpResponse::Error::TooLarge);
    EXPECT_TRUE(response.body.isEmpty());
    // The connection is closed, not drained: the server stops soon after the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.isStreaming(); }, 5000));
    // The server may run past the limit by what the socket buffers take in before it notices the
    // close; four times the limit, 8 MiB, leaves room for that.
    EXPECT_LT(service.streamedBytes(), 4 * request.maxBodyBytes);
}

TEST(HttpClient, aBodyTrickledPastTheDeadlineIsATimeout)
{
    FakeHttpService service;
    service.on(QStringLiteral("/trickle"), Reply::endlessBody("x", 20ms));
    HttpClient client;
    HttpRequest request = requestFor(service, QStringLiteral("/trickle"));
    // A byte every 20 ms keeps restarting the silence, so the 5 s limit isn't reached and the
    // deadline has to end the request. Both limits report Error::Timeout; only the error text
    // tells them apart.
    request.transferTimeout = 5s;
    // Long enough for the first bytes to arrive on a busy machine.
    request.deadline = 1500ms;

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
        // Both servers answer /moved, so a refusal can't come from a missing page: the target's
        // port alone makes it another origin.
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
            // The error by itself isn't enough. Had the request gone out first, the headers would
            // already be with the other server, so nothing at all may have reached it.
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
    // The whole set is compared, so a header the client added by itself, such as User-Agent or
    // Accept-Encoding, would fail here. Content-Length counts bytes, 20 for this body.
    EXPECT_EQ(sent.headers, (HttpClient::Headers{{"Host", service.authority()},
                                                 {"Content-Type", "application/json"},
                                                 {"Content-Length", QByteArray::number(request.body.size())}}));
    EXPECT_EQ(sent.body, request.body);
}

namespace {

using Answer = FakeRawServer::Answer;
using Ending = FakeRawServer::Ending;

HttpRequest requestTo(const FakeRawServer &server, const QString &path = QStringLiteral("/q"))
{
    HttpRequest request;
    request.url = QUrl(server.baseUrl().toString() + path);
    return request;
}

// A head of exactly `size` bytes, its blank line included.
QByteArray headOf(qsizetype size, const QByteArray &statusLine = "HTTP/1.1 200 OK")
{
    const QByteArray start = statusLine + "\r\nContent-Length: 2\r\nX-Filler: ";
    // The 4 bytes taken off are the filler's line end and the blank line. With the default status
    // line the start has 46 bytes, so a head of 65536 gets 65486 bytes of filler; a size below 50
    // can't be met. The announced length of 2 fits the "ok" that callers append.
    return start + QByteArray(size - start.size() - 4, 'x') + "\r\n\r\n";
}

const QByteArray kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

} // namespace

// A server that sends "100 Continue" for ever: every head of the answer counts
// against the one head limit, so the client gives up after 64 KB of them
// instead of parsing heads until the deadline.
TEST(HttpClient, endlessInterimHeadsEndAtTheHeadLimit)
{
    FakeRawServer server;
    // Each piece holds 640 heads of 25 bytes, 16000 bytes in all: four pieces make 64000 and the
    // fifth passes 65536. Reaching the 3 s deadline instead would give Timeout, so TooLarge shows
    // which limit ended the request.
    server.answer({{}, [] { return kContinue.repeated(640); }, Ending::Close});
    HttpClient client;
    HttpRequest request = requestTo(server);
    request.deadline = 3s;

    const HttpResponse response = QCoro::waitFor(client.send(request));
    EXPECT_EQ(response.error, HttpResponse::Error::TooLarge) << response.errorText.toStdString();
}

// The limit holds for every head an answer has, for the heads of each
// redirected request, and to the byte, wherever the pieces happen to end.
TEST(HttpClient, theHeadLimitHoldsForEveryHead)
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    // An interim head has 25 bytes and the final one 38, so 100 interim heads come to 2538 bytes
    // and pass, while 3000 come to 75000 and fail though none is large. The single heads test the
    // edge itself: 65536 bytes are read, 65540 refused.
    const struct {
        const char *what;
        QList<Answer> answers;
        std::optional<HttpResponse::Error> error; // none: the answer is read
    } cases[] = {
        {"one head of 64 KB", {{{headOf(64 * 1024) + "ok"}}}, std::nullopt},
        {"one head of 64 KB and 4 bytes", {{{headOf(64 * 1024 + 4) + "ok"}}}, HttpResponse::Error::TooLarge},
        {"interim heads and the answer within 64 KB", {{{kContinue.repeated(100) + ok}}}, std::nullopt},
        {"interim heads past 64 KB, each one small", {{{kContinue.repeated(3000) + ok}}}, HttpResponse::Error::TooLarge},
        {"a redirect, then a head past 64 KB",
         {{{"HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n"}}, {{headOf(64 * 1024 + 4) + "ok"}}},
         HttpResponse::Error::TooLarge},
    };
    for (const auto &c : cases) {
        FakeRawServer server;
        for (const Answer &answer : c.answers)
            server.answer(answer);
        HttpClient client;
        const HttpResponse response = QCoro::waitFor(client.send(requestTo(server)));
        if (c.error) {
            EXPECT_EQ(response.error, *c.error) << c.what << ": " << response.errorText.toStdString();
        } else {
            EXPECT_TRUE(response.ok()) << c.what << ": " << response.errorText.toStdString();
            EXPECT_EQ(response.body, "ok") << c.what;
        }
        // For the redirect this means two requests, which shows that the client followed it and
        // failed on the second head. In the other cases it shows that a refused head isn't asked
        // for again.
        EXPECT_EQ(server.requests().size(), c.answers.size()) << c.what;
    }
}

// A head that arrives slowly but steadily is traffic: each piece starts the
// silence again, as body bytes do.
TEST(HttpClient, headBytesStillArrivingRestartTheSilence)
{
    FakeClock clock;
    FakeRawServer server;
    // The scripted answer is empty and the connection stays open, so the test can feed the head
    // piece by piece through server.write.
    server.answer({{}, {}, Ending::StayOpen});
    HttpClient client;
    HttpRequest request = requestTo(server);
    request.transferTimeout = 8s;
    request.deadline = 120s;

    auto pending = client.send(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 5000));
    const QList<QByteArray> pieces{"HTTP/1.1 200 OK\r\n", "Content-Type: text/plain\r\n", "Content-Length: 2\r\n",
                                   "X-Note: slow\r\n", "\r\nok"};
    for (const QByteArray &piece : pieces) {
        // Five steps make 25 s, three times the 8 s of silence but far from the 120 s deadline, so
        // the request survives only if the silence restarts.
        clock.advance(5s); // well within the silence, but together far beyond it
        ASSERT_FALSE(pending.isReady()) << piece.toStdString();
        server.write(piece);
        // The piece crosses a real socket, so the test waits until the next timer is due a full 8
        // s from now, the sign that the client has read it. Advancing sooner would put 10 s on the
        // old timer and end the request. The last piece completes the answer and leaves no silence
        // to wait for.
        if (&piece != &pieces.last()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return clock.nextDue() == clock.now().addSecs(8); }, 2000))
                << "the silence did not start again at " << piece.toStdString();
        }
    }
    const HttpResponse response = QCoro::waitFor(std::move(pending));
    EXPECT_TRUE(response.ok()) << response.errorText.toStdString();
    EXPECT_EQ(response.body, "ok");
}

// Over TLS a body shorter than its framing says is cut, never whole; a body
// that runs until the connection closes is whole only with the closing alert,
// since a dropped connection says nothing of who dropped it.
TEST(HttpClient, aTlsBodyEndsWhereItsFramingOrTheClosingAlertSays)
{
    // In the first chunked case the second chunk announces 9 bytes and brings 3. The other one
    // stops neatly between chunks but lacks the zero-length chunk that ends a body, so it counts
    // as cut as well.
    const struct {
        const char *what;
        QByteArray answer;
        Ending ending;
        bool whole;
    } cases[] = {
        {"length, all there, dropped", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Ending::DropWithoutAlert, true},
        {"length, short, dropped", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhello", Ending::DropWithoutAlert, false},
        {"length, short, closed with the alert", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhello", Ending::Close, false},
        {"chunked, cut inside a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n9\r\nhel",
         Ending::DropWithoutAlert, false},
        {"chunked, without the last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
         Ending::DropWithoutAlert, false},
        {"until close, dropped", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello", Ending::DropWithoutAlert, false},
        {"until close, with the alert", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello", Ending::Close, true},
    };
    for (const auto &c : cases) {
        FakeRawServer server(FakeRawServer::Transport::Tls);
        server.answer({{c.answer}, {}, c.ending});
        HttpClient client;
        const HttpResponse response = QCoro::waitFor(client.send(requestTo(server)));
        // Checked before the outcome, because a connection that failed before the request was sent
        // would also be a network error and could pass for a cut body. It also shows that a cut
        // answer isn't requested again.
        ASSERT_EQ(server.requests().size(), 1) << c.what << ": " << response.errorText.toStdString();
        if (c.whole) {
            EXPECT_TRUE(response.ok()) << c.what << ": " << response.errorText.toStdString();
            EXPECT_EQ(response.body, "hello") << c.what;
        } else {
            EXPECT_EQ(response.error, HttpResponse::Error::Network) << c.what;
            // The five bytes of "hello" that may have arrived must not be handed on along with the
            // error.
            EXPECT_TRUE(response.body.isEmpty()) << c.what;
        }
    }
}
