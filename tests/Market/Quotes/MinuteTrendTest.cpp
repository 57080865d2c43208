/*
 * Follows minute trends from the JSON answer to a result per position. MinuteQueryResponse takes
 * the raw rows out of the nested answer, MinuteTrendParser turns the rows of one symbol into times
 * and values, and the client adds the request and the kinds of failure. MinuteTrends then runs a
 * fetch function over many positions, at most six at once, and collects the trends by position id.
 * That last part is tested with scripted fetches on a fake clock, so starts and ends happen in a
 * known order.
 */
#include "Market/Quotes/MinuteTrendClient.h"

#include "Foundation/Cancellation.h"
#include "Foundation/StrictJson.h"

#include "QuoteTestSupport.h"
#include "support/TestPositions.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Reply = FakeHttpService::Reply;
using Kind = FetchError::Kind;

namespace {
// The symbol travels in the query and not in the path, so one registered reply serves any symbol.
const QString kPath = u"/appstock/app/minute/query"_s;
} // namespace

namespace {

// A stored case holds either "error" or "trend". For an error only the failure itself is checked,
// not its text.
void checkAnswers(const QString &folder)
{
    for (const auto &golden : QuoteTest::goldenCases(folder)) {
        SCOPED_TRACE(golden.name.toStdString());
        const QString symbol = golden.expected.value("symbol"_L1).toString();
        // Json::attempt turns a decoding failure into a result without a value, so expected errors
        // need no try block.
        const auto parsed = Json::attempt([&] { return MinuteTrendParser::parse(golden.body, symbol); });
        if (golden.expected.contains("error"_L1)) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        // Fatal, because the trend is dereferenced in the next check.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->encode(), golden.expected.value("trend"_L1).toObject())
            << QuoteTest::text(parsed->encode());
    }
}

} // namespace

TEST(MinuteTrendParser, goldenAnswers)
{
    checkAnswers(u"minuteTrend"_s);
}

TEST(MinuteTrendParser, realAnswers)
{
    checkAnswers(u"minuteTrend/real"_s);
}

// The number of digits decides how a field is read: with 4 or 6 the time comes first, with 12 or
// 14 it follows an eight-digit date, and the seconds are dropped. So 20260309093015 loses 20260309
// and gives 09:30. Other characters are skipped, which is why "x0930" reads, while three or five
// digits, hour 24 and minute 60 give no label.
TEST(MinuteTrendParser, labelsFromTimeFields)
{
    const struct {
        QString field;
        std::optional<QString> label;
    } cases[] = {
        {u"0930"_s, u"09:30"_s},
        {u"093000"_s, u"09:30"_s},
        {u"202603090930"_s, u"09:30"_s},
        {u"20260309093015"_s, u"09:30"_s},
        {u"09:30"_s, u"09:30"_s},
        {u"2359"_s, u"23:59"_s},
        {u"0000"_s, u"00:00"_s},
        {u"930"_s, std::nullopt},
        {u"93000"_s, std::nullopt},
        {u"2460"_s, std::nullopt},
        {u"2400"_s, std::nullopt},
        {u""_s, std::nullopt},
        // Full-width and Arabic-Indic digits count, but only ASCII ones read.
        {u"０９３０"_s, std::nullopt},
        {u"09٣0"_s, std::nullopt},
        {u"x0930"_s, u"09:30"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MinuteTrendParser::minuteLabel(c.field), c.label) << c.field.toStdString();
}

class MinuteTrendClientTest : public QuoteTest::ServiceTest {
protected:
    MinuteTrendClient client;
};

// Unlike the batch client, this one doesn't reject odd symbols but escapes them. A bare "&" would
// end the value and a bare "+" could be read as a space, so they must go out as %26 and %2B.
TEST_F(MinuteTrendClientTest, requestCarriesTheSymbolUnchanged)
{
    const struct {
        QString symbol;
        QByteArray query;
    } cases[] = {
        {u"sh600519"_s, "code=sh600519"},
        {u"usaapl"_s, "code=usaapl"},
        {u"usBRK.B"_s, "code=usBRK.B"},
        {u"sh 600&519+"_s, "code=sh%20600%26519%2B"},
    };
    service.on(kPath, Reply::json(TestEnvironment::dataFile(u"minuteTrend/full-day.json"_s)));
    for (const auto &c : cases) {
        service.clearRequests();
        EXPECT_TRUE(QCoro::waitFor(client.fetch(c.symbol)).ok());
        ASSERT_EQ(service.requests().size(), 1);
        const auto &request = service.requests().first();
        EXPECT_TRUE(Wire::sent(service, request, "GET /appstock/app/minute/query?" + c.query + " HTTP/1.1",
                               {{"User-Agent", "Tallypup/0.4"}}));
        // Decoding the value again must give back exactly the symbol passed in.
        EXPECT_EQ(request.query.queryItemValue(u"code"_s, QUrl::FullyDecoded), c.symbol);
    }
}

TEST_F(MinuteTrendClientTest, answerIsParsedForTheRequestedSymbol)
{
    service.on(kPath, Reply::json(TestEnvironment::dataFile(u"minuteTrend/full-day.json"_s)));
    const auto result = QCoro::waitFor(client.fetch(u"sh600519"_s));
    ASSERT_TRUE(result.ok());
    // Four trading hours are 240 minutes, and the opening point makes 241.
    EXPECT_EQ(result.value().values.size(), 241);
    EXPECT_EQ(result.value().times.first(), u"09:30"_s);
    EXPECT_EQ(result.value().times.last(), u"15:00"_s);
}

TEST_F(MinuteTrendClientTest, failuresAreErrors)
{
    const QByteArray day = TestEnvironment::dataFile(u"minuteTrend/full-day.json"_s);
    const struct {
        const char *name;
        Reply reply;
        Kind kind;
    } cases[] = {
        {"404", Reply::json(day, 404), Kind::badStatus},
        {"block page", Reply::text(TestEnvironment::dataFile(u"minuteTrend/block-page.html"_s)), Kind::undecodable},
        {"empty", Reply::json(""), Kind::undecodable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.on(kPath, c.reply);
        const auto result = QCoro::waitFor(client.fetch(u"sh600519"_s));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, c.kind);
    }

    // Three requests came before this and the log isn't cleared, so the stalled fetch is the
    // service's fourth.
    service.on(kPath, stalled());
    FakeClock clock;
    const auto timedOut = QuoteTest::finishAfter(client.fetch(u"sh600519"_s), service, clock, 20s, 4);
    ASSERT_FALSE(timedOut.ok());
    EXPECT_EQ(timedOut.error().kind, Kind::timeout);
}

namespace {

// A fetch that answers after (index + 1) × 10 ms of fake time, recording starts and ends.
struct ScriptedFetches {
    QStringList started;
    QStringList finished;
    // Symbols whose fetch ends in a network error once its time has passed.
    QStringList failing;

    // The returned function points back to this object, so the script must outlive every fetch
    // started from it.
    MinuteTrends::Fetch fetch()
    {
        // This lambda is a coroutine. Its parameters are taken by value to survive the suspension,
        // but the captured pointer stays in the closure, so the closure must live until the fetch
        // ends.
        return [this](QString symbol, CancellationToken token) -> QCoro::Task<FetchResult<MinuteTrend>> {
            started.append(symbol);
            // Taken after the append, so the first fetch has index 1 and sleeps 10 ms, the second
            // 20 ms. Fetches started together therefore end one at a time, in starting order.
            const qsizetype index = started.size();
            const bool elapsed = co_await sleepFor(std::chrono::milliseconds(10 * index), token);
            // Recorded before the checks, so cancelled and failing fetches count as finished too.
            finished.append(symbol);
            if (!elapsed)
                co_return FetchError{Kind::cancelled, {}};
            if (failing.contains(symbol))
                co_return FetchError{Kind::network, {}};
            co_return MinuteTrend{{double(index), double(index) + 1}, {u"09:30"_s, u"09:31"_s}};
        };
    }
};

} // namespace

// Eleven positions give ten fetches, because the one without a symbol is skipped. Results are kept
// by position id and not by symbol, so the second s0 has its own entry, and the failure of s4
// costs only that one entry.
TEST(MinuteTrends, sixAtATimeInPositionOrder)
{
    FakeClock clock;
    ScriptedFetches script;
    script.failing = {u"s4"_s};
    QList<Position> positions;
    for (int i = 0; i < 9; ++i)
        positions.append(TestPositions::coded(u"s"_s + QString::number(i)));
    positions.insert(2, Position()); // no symbol: never asked
    positions.append(TestPositions::coded(u"s0"_s)); // same symbol again: asked again

    // The task runs at once up to its first wait, so six fetches have started before the clock
    // moves.
    auto task = MinuteTrends::fetchConcurrently(positions, script.fetch());
    EXPECT_EQ(script.started, (QStringList{u"s0"_s, u"s1"_s, u"s2"_s, u"s3"_s, u"s4"_s, u"s5"_s}));
    // Ten milliseconds end only s0. The free slot goes at once to the next position in the list,
    // s6, with no wait for the other five.
    clock.advance(10ms);
    EXPECT_EQ(script.finished, QStringList{u"s0"_s});
    EXPECT_EQ(script.started.size(), 7);
    EXPECT_EQ(script.started.last(), u"s6"_s);
    // Each fetch that ends may start another with a new timer, so the clock is moved on until no
    // timer is left.
    while (clock.advanceToNextTimer()) { }
    const QHash<QUuid, MinuteTrend> trends = QCoro::waitFor(std::move(task));

    EXPECT_EQ(script.started.size(), 10);
    EXPECT_EQ(trends.size(), 9); // ten fetches, one failed
    // The position inserted at index 2 moves the later ones up by one, so index 5 is s4, the
    // failing symbol.
    EXPECT_FALSE(trends.contains(positions[5].id));
    EXPECT_TRUE(trends.contains(positions.last().id));
    EXPECT_FALSE(trends.contains(positions[2].id));
}

// Six of the eight fetches are asleep when the cancellation comes. It wakes them without the clock
// moving, and the slots they free must not be given to the last two positions.
TEST(MinuteTrends, cancellationStartsNothingMore)
{
    FakeClock clock;
    ScriptedFetches script;
    QList<Position> positions;
    for (int i = 0; i < 8; ++i)
        positions.append(TestPositions::coded(u"s"_s + QString::number(i)));
    CancellationSource source;
    auto task = MinuteTrends::fetchConcurrently(positions, script.fetch(), source.token());
    source.cancel();
    const auto trends = QCoro::waitFor(std::move(task));
    EXPECT_TRUE(trends.isEmpty());
    EXPECT_EQ(script.started.size(), 6);
}

// The rows are reached through data, the symbol, data and data again. A symbol with an empty row
// list keeps its key, so "no rows yet" stays distinct from "not in the answer".
TEST(MinuteQueryResponse, rowsSitThreeDataLevelsDeep)
{
    const auto response = MinuteQueryResponse::decode(
        R"({"code":0,"data":{"sh600519":{"data":{"data":["0930 1700.00 10","0931 1701.50 12"],"date":"20260309"}},"sz000001":{"data":{"data":[]}}}})");
    EXPECT_EQ(response.rowsBySymbol.value(u"sh600519"_s), (QStringList{u"0930 1700.00 10"_s, u"0931 1701.50 12"_s}));
    EXPECT_TRUE(response.rowsBySymbol.value(u"sz000001"_s).isEmpty());
    EXPECT_TRUE(response.rowsBySymbol.contains(u"sz000001"_s));

    // In turn: the inner data is missing, a row is a number, the outer data is a list, the outer
    // data is missing, and the text is not JSON. One bad symbol makes the whole answer fail.
    for (const char *bad : {R"({"data":{"sh600519":{"rows":[]}}})", R"({"data":{"sh600519":{"data":{"data":[1]}}}})",
                            R"({"data":[]})", R"({"nodata":{}})", "<html>blocked</html>"}) {
        EXPECT_THROW(MinuteQueryResponse::decode(bad), Json::DecodeError) << bad;
    }
}
