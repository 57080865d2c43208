/*
 * Checks how Alpaca's snapshot and bar answers become overnight quotes and extended-hours minute
 * trends. Golden cases run recorded bodies through decoding and conversion without any request,
 * and tables cover the pure rules for the previous close, status codes, minute labels and session
 * spans. The fixture tests then drive whole requests through a fake HTTP service and a fake clock.
 * Those set up the reply first, wait for the call to finish, and then inspect both the result and
 * the request that was sent.
 */
#include "Market/Brokerage/AlpacaClient.h"

#include "Foundation/StrictJson.h"

#include "Market/MarketClockTimes.h"
#include "Market/Quotes/QuoteTestSupport.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using MarketClockTimes::newYork;
using Kind = AlpacaMarketError::Kind;
using Reply = FakeHttpService::Reply;

namespace {

const QString kSnapshots = u"/v2/stocks/snapshots"_s;
const QString kBars = u"/v2/stocks/bars"_s;
const AlpacaKeyPair kKeys{u"PKTEST"_s, u"secret/123"_s};
// Written out by hand rather than built from kKeys, so the two must be changed together.
const Wire::Headers kKeyHeaders{{"APCA-API-KEY-ID", "PKTEST"},
                                {"APCA-API-SECRET-KEY", "secret/123"},
                                {"Accept", "application/json"},
                                {"User-Agent", "Tallypup/0.5"}};

// Builds the fallback quotes a golden case supplies. A quote without a price throws, while change
// and percent may be missing or null. A case with no fallback quotes arrives here as an empty
// object and gives an empty map.
QuoteMap quotesFrom(const QJsonObject &object)
{
    QuoteMap quotes;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Json::ObjectReader quote(it.value());
        quotes.insert(it.key(), QuoteValue{quote.number("price"_L1), quote.optionalNumber("change"_L1),
                                           quote.optionalNumber("percent"_L1)});
    }
    return quotes;
}

// Runs each golden case of a folder: the body is decoded, converted with the case's symbols,
// fallback quotes and capture time, and the encoded result is compared with the expected JSON. A
// case that expects an error stops after the decode. The function must return void because the
// ASSERT macros return from it; one failed ASSERT therefore also skips the folder's remaining
// cases.
void checkSnapshotAnswers(const QString &folder)
{
    for (const auto &golden : QuoteTest::goldenCases(folder)) {
        SCOPED_TRACE(golden.name.toStdString());
        const QStringList symbols = Json::toStringList(golden.expected.value("symbols"_L1), u"symbols");
        // attempt turns a failed decode into a result without a value, so an expected error can be
        // checked without an exception leaving the loop.
        const auto decoded = Json::attempt([&] { return AlpacaRecords::decodeSnapshots(golden.body); });
        if (golden.expected.contains("error"_L1)) {
            EXPECT_FALSE(decoded.has_value());
            continue;
        }
        ASSERT_TRUE(decoded.has_value());
        // The moment the answer was captured; answers without a daily bar do not depend on it.
        const QDateTime at = QDateTime::fromString(golden.expected.value("at"_L1).toString(u"2026-03-10T02:00:00Z"_s), Qt::ISODate);
        // QDateTime::fromString answers a mistyped time with an invalid value instead of an error,
        // which would otherwise show up only as a puzzling quote mismatch.
        ASSERT_TRUE(at.isValid());
        const QuoteMap quotes = AlpacaClient::overnightQuotes(
            symbols, *decoded, quotesFrom(golden.expected.value("fallbackQuotes"_L1).toObject()), at);
        EXPECT_EQ(Quotes::encode(quotes), golden.expected.value("quotes"_L1).toObject())
            << QuoteTest::text(Quotes::encode(quotes));
    }
}

// Follows the same path as the snapshot check, but converts the bars of the one ticker named by
// the case into a trend. No clock time is involved, since the labels come from the bars
// themselves.
void checkBarAnswers(const QString &folder)
{
    for (const auto &golden : QuoteTest::goldenCases(folder)) {
        SCOPED_TRACE(golden.name.toStdString());
        const auto decoded = Json::attempt([&] { return AlpacaRecords::decodeBars(golden.body); });
        if (golden.expected.contains("error"_L1)) {
            EXPECT_FALSE(decoded.has_value());
            continue;
        }
        ASSERT_TRUE(decoded.has_value());
        const MinuteTrend trend = AlpacaClient::trend(*decoded, golden.expected.value("ticker"_L1).toString());
        EXPECT_EQ(trend.encode(), golden.expected.value("trend"_L1).toObject()) << QuoteTest::text(trend.encode());
    }
}

} // namespace

TEST(AlpacaSnapshots, goldenAnswers)
{
    checkSnapshotAnswers(u"brokerage/snapshots"_s);
}

// Answers the service really sent: an unknown ticker as null, a null bar, the wrapped form.
TEST(AlpacaSnapshots, realAnswers)
{
    checkSnapshotAnswers(u"brokerage/real/snapshots"_s);
}

// A real snapshot's bars are days; which one is the previous close depends on
// when the quote is taken: the daily bar once its session has closed (also in
// the regular session's first minute, before the service rolls the bar
// over), the bar before it while the daily bar's session still runs.
TEST(AlpacaSnapshots, previousCloseIsTheLastSessionClosedBeforeTheQuote)
{
    // Returns a copy of the one snapshot, so nothing refers to the decoded answer once the lambda
    // ends.
    const auto snapshot = [](const QString &file, const QString &ticker) {
        const auto decoded = AlpacaRecords::decodeSnapshots(TestEnvironment::dataFile(u"brokerage/real/snapshots/"_s + file));
        return decoded.value(ticker);
    };
    // Daily bar 09-21 (0.7948), the bar before it 09-18 (0.365).
    const AlpacaSnapshot stale = snapshot(u"bttc-2026-09-22-pre-market.json"_s, u"BTTC"_s);
    // Daily bar 09-22 (1.15), the bar before it 09-21 (0.718).
    const AlpacaSnapshot current = snapshot(u"tops-zeo-2026-09-22-regular.json"_s, u"TOPS"_s);
    // A day that closes at 13:00 (the day after Thanksgiving, standard time).
    const AlpacaSnapshot shortDay = AlpacaRecords::decodeSnapshots(
        R"({"X":{"dailyBar":{"c":20,"t":"2026-11-27T05:00:00Z"},"prevDailyBar":{"c":10,"t":"2026-11-25T05:00:00Z"}}})")
                                        .value(u"X"_s);
    // Without its time a daily bar cannot show its session is over.
    const AlpacaSnapshot untimed =
        AlpacaRecords::decodeSnapshots(R"({"X":{"dailyBar":{"c":20},"prevDailyBar":{"c":10}}})").value(u"X"_s);
    // The switch happens exactly at the close of the daily bar's own date. At 15:59:59 on 09-22
    // TOPS still measures against 0.718, and at 16:00 its bar counts as closed and gives 1.15. On
    // 11-27 the same switch comes with the 13:00 close, so 12:59 gives 10 and 13:30 gives 20.
    const struct {
        const char *what;
        // A reference, so the snapshots above must outlive the table.
        const AlpacaSnapshot &snapshot;
        QDateTime at;
        std::optional<double> close;
    } cases[] = {
        {"overnight after midnight", stale, newYork("2026-09-22 01:30"), 0.7948},
        {"pre-market", stale, newYork("2026-09-22 06:54:41"), 0.7948},
        {"first regular minute, bar not rolled over", stale, newYork("2026-09-22 09:30:45"), 0.7948},
        {"regular session", current, newYork("2026-09-22 09:31:01"), 0.718},
        {"last regular minute", current, newYork("2026-09-22 15:59:59"), 0.718},
        {"at the close", current, newYork("2026-09-22 16:00"), 1.15},
        {"after hours", current, newYork("2026-09-22 17:00"), 1.15},
        {"overnight in the evening", current, newYork("2026-09-22 21:30"), 1.15},
        {"early close, still open", shortDay, newYork("2026-11-27 12:59"), 10},
        {"early close, after it", shortDay, newYork("2026-11-27 13:30"), 20},
        {"daily bar without a time", untimed, newYork("2026-09-22 06:54"), 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlpacaClient::previousClose(c.snapshot, c.at), c.close) << c.what;
}

TEST(AlpacaBars, goldenAnswers)
{
    checkBarAnswers(u"brokerage/bars"_s);
}

TEST(AlpacaBars, realAnswers)
{
    checkBarAnswers(u"brokerage/real/bars"_s);
}

TEST(AlpacaClient, onlyA200PassesAndEveryFailureSaysWhy)
{
    // An empty description means the status passed. 204 fails although it is a success code in
    // HTTP, and so does 0. 401 and 403 share one text about an invalid key or missing quote
    // permission; the other failures name their number.
    const struct {
        int status;
        std::optional<QString> description;
    } cases[] = {
        {200, std::nullopt},
        {401, u"API Key 无效或没有行情权限"_s},
        {403, u"API Key 无效或没有行情权限"_s},
        {429, u"服务返回 HTTP 429"_s},
        {500, u"服务返回 HTTP 500"_s},
        {204, u"服务返回 HTTP 204"_s},
        {0, u"服务返回 HTTP 0"_s},
    };
    for (const auto &c : cases) {
        const auto error = AlpacaClient::validate(c.status);
        EXPECT_EQ(error ? std::optional(error->description()) : std::nullopt, c.description) << c.status;
    }
}

TEST(AlpacaClient, minuteLabelsAreNewYorkTime)
{
    // The offset follows the date: 13:30 UTC in July and 14:30 UTC in January are both 09:30 in
    // New York. With +01:00, 00:05 on 03-10 is 23:05 UTC the day before, hence 19:05. Fractions of
    // a second, even nine digits, are accepted and do not show in the label.
    const struct {
        std::optional<QString> timestamp;
        std::optional<QString> label;
    } cases[] = {
        {u"2025-07-01T13:30:00Z"_s, u"09:30"_s},
        {u"2025-01-15T14:30:00.500Z"_s, u"09:30"_s},
        {u"2026-03-10T00:05:00.123456789Z"_s, u"20:05"_s},
        {u"2026-03-10T00:05:00+01:00"_s, u"19:05"_s},
        {u"2026-03-10 00:05"_s, std::nullopt},
        {u"2026-03-10T00:05:00"_s, std::nullopt}, // no zone: no instant
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlpacaClient::easternMinuteLabel(c.timestamp), c.label) << c.timestamp.value_or(u"none"_s).toStdString();
}

TEST(AlpacaClient, barsCoverTheSessionSoFar)
{
    // The span runs from the session's start to the earlier of now and the session's end. At 05:30
    // the pre-market span is 04:00 to 05:30, and at 11:00 it stops at 09:30. At 04:00 sharp it
    // would have no length, so there is none. After midnight the overnight span still starts at
    // 20:00 on the previous date.
    const struct {
        const char *what;
        USExtendedSession session;
        QDateTime now;
        std::optional<std::pair<QDateTime, QDateTime>> span;
    } cases[] = {
        {"before the pre-market", USExtendedSession::preMarket, newYork("2026-03-10 03:59"), std::nullopt},
        {"at its very start", USExtendedSession::preMarket, newYork("2026-03-10 04:00"), std::nullopt},
        {"during it", USExtendedSession::preMarket, newYork("2026-03-10 05:30"),
         std::pair{newYork("2026-03-10 04:00"), newYork("2026-03-10 05:30")}},
        {"after it", USExtendedSession::preMarket, newYork("2026-03-10 11:00"),
         std::pair{newYork("2026-03-10 04:00"), newYork("2026-03-10 09:30")}},
        {"overnight in the evening", USExtendedSession::overnight, newYork("2026-03-09 22:00"),
         std::pair{newYork("2026-03-09 20:00"), newYork("2026-03-09 22:00")}},
        {"overnight after midnight", USExtendedSession::overnight, newYork("2026-03-10 02:00"),
         std::pair{newYork("2026-03-09 20:00"), newYork("2026-03-10 02:00")}},
    };
    for (const auto &c : cases) {
        const auto span = AlpacaClient::barsSpan(c.session, c.now);
        // Must stop the test on a mismatch, because the block below dereferences the expected span
        // whenever the actual one exists.
        ASSERT_EQ(span.has_value(), c.span.has_value()) << c.what;
        if (span) {
            EXPECT_EQ(span->start, c.span->first) << c.what;
            EXPECT_EQ(span->end, c.span->second) << c.what;
        }
    }
}

// Adds a clock and a client to the base fixture's fake service. The clock starts at 22:00 in New
// York, within the overnight session, and a test that needs another moment sets it before calling.
// It is declared ahead of the client, so it is built first and destroyed last.
class AlpacaClientServiceTest : public QuoteTest::ServiceTest {
protected:
    FakeClock clock{newYork("2026-03-09 22:00")};
    AlpacaClient client;
};

TEST_F(AlpacaClientServiceTest, snapshotsAskOnceForAllTickersWithTheKeyHeaders)
{
    service.on(kSnapshots, Reply::json(R"({"AAPL":{"latestTrade":{"p":190.5}},"MSFT":{"latestTrade":{"p":401}}})"));
    // Mixed case and order on purpose: the request carries the tickers without their us prefix, in
    // upper case and sorted, while the result is keyed by the symbols exactly as the caller wrote
    // them.
    const QStringList symbols{u"usMSFT"_s, u"usaapl"_s, u"usbrk.b"_s};
    const auto result = QCoro::waitFor(client.fetchOvernightQuotes(symbols, {}, kKeys));
    ASSERT_TRUE(result.ok());
    // BRK.B was asked for but not answered and has no fallback quote, so it is left out without
    // failing the call.
    EXPECT_EQ(result.value->keys().size(), 2);
    EXPECT_EQ(result.value->value(u"usaapl"_s).price, 190.5);
    EXPECT_EQ(result.value->value(u"usMSFT"_s).price, 401);

    ASSERT_EQ(service.count(kSnapshots), 1);
    EXPECT_TRUE(Wire::sent(service, service.requests(kSnapshots).first(),
                           "GET /v2/stocks/snapshots?symbols=AAPL,BRK.B,MSFT&feed=overnight HTTP/1.1", kKeyHeaders));
}

TEST_F(AlpacaClientServiceTest, theChangeIsMeasuredWhenTheAnswerArrives)
{
    service.on(kSnapshots, Reply::json(TestEnvironment::dataFile(u"brokerage/real/snapshots/bttc-2026-09-22-pre-market.json"_s)));
    // The call takes no time argument, so the moment of the quote comes from the fake clock, which
    // must be set before the request runs.
    clock.setNow(newYork("2026-09-22 06:54:41"));
    const auto result = QCoro::waitFor(client.fetchOvernightQuotes({u"usBTTC"_s}, {}, kKeys));
    ASSERT_TRUE(result.ok());
    const QuoteValue quote = result.value->value(u"usBTTC"_s);
    EXPECT_EQ(quote.price, 0.595);
    ASSERT_TRUE(quote.percent.has_value());
    // (0.595 - 0.7948) / 0.7948 is -25.14 %. Before the open the 09-21 daily bar is the last
    // closed session; measuring against the older 0.365 would give about +63 %.
    EXPECT_NEAR(*quote.percent, -25.14, 0.01) << "against 09-21's close, not 09-18's (+63 %)";
}

TEST_F(AlpacaClientServiceTest, failuresCarryTheirKind)
{
    // The status is kept when the status code itself is the failure. An answer that gets past that
    // check but is not JSON reports undecodable with status 0.
    const struct {
        const char *what;
        Reply reply;
        Kind kind;
        int status;
    } cases[] = {
        {"refused keys", Reply::json("{}", 403), Kind::invalidCredentials, 403},
        {"rate limited", Reply::json(R"({"message":"too many requests"})", 429), Kind::badResponse, 429},
        {"a block page", Reply::text("<html>busy</html>"), Kind::undecodable, 0},
    };
    for (const auto &c : cases) {
        // Each round queues one reply and makes one request, so replies and cases stay paired.
        service.enqueue(kSnapshots, c.reply);
        const auto result = QCoro::waitFor(client.fetchOvernightQuotes({u"usAAPL"_s}, {}, kKeys));
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.error.kind, c.kind) << c.what;
        EXPECT_EQ(result.error.status, c.status) << c.what;
    }

    // With no answer coming, the call can end only through the client's own timeout. The helper is
    // given twice kTimeout, a span that reaches well past that limit.
    FakeHttpService::Reply silent;
    silent.failure = FakeHttpService::Reply::Failure::NeverAnswer;
    service.enqueue(kSnapshots, silent);
    const auto timedOut = QuoteTest::finishAfter(client.fetchOvernightQuotes({u"usAAPL"_s}, {}, kKeys), service, clock,
                                                 AlpacaClient::kTimeout * 2, 4);
    EXPECT_EQ(timedOut.error.kind, Kind::timeout);
    EXPECT_EQ(timedOut.error.description(), u"请求超时"_s);
}

TEST_F(AlpacaClientServiceTest, nothingToAskOrUnsafeKeysSendNothing)
{
    // A bare market prefix leaves no ticker to ask for. That is a success with an empty map, not
    // an error.
    const auto none = QCoro::waitFor(client.fetchOvernightQuotes({u"us"_s}, {}, kKeys));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value->isEmpty());

    // CR LF inside a header value would end that header and begin another, so such a pair is
    // refused with its own error kind before a request is made.
    const auto unsafe = QCoro::waitFor(client.fetchOvernightQuotes({u"usAAPL"_s}, {}, {u"PK\r\nX-Evil: 1"_s, u"s"_s}));
    ASSERT_FALSE(unsafe.ok());
    EXPECT_EQ(unsafe.error.kind, Kind::unsafeKeys);

    // 03:00 is an hour before the pre-market opens, so there is no span to ask for and the trend
    // comes back empty but successful.
    const auto early = QCoro::waitFor(
        client.fetchExtendedTrend(u"usAAPL"_s, USExtendedSession::preMarket, newYork("2026-03-10 03:00"), kKeys));
    ASSERT_TRUE(early.ok());
    EXPECT_TRUE(early.value->values.isEmpty());
    // Covers the three calls above together, as nothing clears the recorded requests in between.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(AlpacaClientServiceTest, barsAskForTheSessionSoFarOnItsFeed)
{
    service.on(kBars, Reply::json(R"({"bars":{"AAPL":[{"t":"2026-03-10T00:00:00Z","c":190},{"t":"2026-03-10T00:01:00Z","c":190.4}]}})"));
    // Times go out in UTC with their seconds kept: 20:00 in New York on 03-09 is 00:00Z on 03-10,
    // and 22:00:30 is 02:00:30Z. The feed depends on the session, boats for overnight and iex for
    // after hours. The moment is passed in here, so the fixture's clock does not decide the span.
    const struct {
        USExtendedSession session;
        QDateTime now;
        QString start, end, feed;
    } cases[] = {
        {USExtendedSession::overnight, newYork("2026-03-09 22:00:30"), u"2026-03-10T00:00:00Z"_s,
         u"2026-03-10T02:00:30Z"_s, u"boats"_s},
        {USExtendedSession::afterHours, newYork("2026-03-09 19:00"), u"2026-03-09T20:00:00Z"_s,
         u"2026-03-09T23:00:00Z"_s, u"iex"_s},
    };
    for (const auto &c : cases) {
        // Without this the second round would count the first round's request as well, and first()
        // would return the wrong one.
        service.clearRequests();
        const auto result = QCoro::waitFor(client.fetchExtendedTrend(u"usaapl"_s, c.session, c.now, kKeys));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value->values, (QList<double>{190, 190.4}));
        // Labels come from the bars' own timestamps. Both rounds get the same reply, so even the
        // after-hours round shows 20:00 and 20:01.
        EXPECT_EQ(result.value->times, (QStringList{u"20:00"_s, u"20:01"_s}));
        ASSERT_EQ(service.count(kBars), 1);
        // The whole request line is compared, so the order of the query parameters matters as well
        // as their values.
        EXPECT_TRUE(Wire::sent(service, service.requests(kBars).first(),
                               "GET /v2/stocks/bars?symbols=AAPL&timeframe=1Min&start=" + c.start.toLatin1() + "&end="
                                   + c.end.toLatin1() + "&feed=" + c.feed.toLatin1()
                                   + "&adjustment=raw&sort=asc&limit=1000 HTTP/1.1",
                               kKeyHeaders));
    }
}
