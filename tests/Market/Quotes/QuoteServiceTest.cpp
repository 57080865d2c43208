/*
 * Tests how the quote sources are put together. The batch request comes first; if it succeeds, an
 * optional overnight step may fill in symbols, and US symbols it didn't cover go to a second feed
 * when their phase allows it. Both sources answer from stored files, and counting requests on the
 * feed's path shows whether that last step ran. The phase comes from a function passed by the test
 * or, without one, from the session resolver and the current time.
 */
#include "Market/Quotes/QuoteService.h"

#include "QuoteTestSupport.h"

using namespace Qt::Literals::StringLiterals;
using Reply = FakeHttpService::Reply;
using Phase = MarketSessionPhase;

namespace {

// Has to match what the batch client builds from kSymbols, in the same order and with the US
// symbol asked for twice.
const QString kBatch = u"/q=s_sh600519,s_usAAPL,usAAPL"_s;
const QString kFeed = u"/list=gb_aapl"_s;
const QStringList kSymbols{u"sh600519"_s, u"usAAPL"_s};

// The trailing Z in the text makes this UTC; without it, Qt would read the text as local time.
QDateTime utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

class QuoteServiceTest : public QuoteTest::ServiceTest {
protected:
    // Both replies are in place before each test, so a feed request that shouldn't happen would
    // still be answered, and is caught by the count.
    void SetUp() override
    {
        ServiceTest::SetUp();
        service.on(kBatch, Reply::text(TestEnvironment::dataFile(u"batchQuotes/mixed-markets.txt"_s)));
        service.on(kFeed, Reply::text(TestEnvironment::dataFile(u"usQuoteFeed/after-hours.txt"_s)));
    }
    QuoteService quotes;
};

// The batch file gives usAAPL 190.25, so 190.5 shows that the feed's price has replaced it. The
// mainland quote stays as the batch gave it.
TEST_F(QuoteServiceTest, batchThenFallbackForUsSymbols)
{
    const auto result = QCoro::waitFor(quotes.fetchQuotes(kSymbols, {}, [](const QString &) { return Phase::afterHours; }));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().value(u"sh600519"_s), (QuoteValue{1688, -12, -0.71}));
    EXPECT_EQ(result.value().value(u"usAAPL"_s).price, 190.5);
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_EQ(service.requests()[0].path, kBatch);
    EXPECT_EQ(service.requests()[1].path, kFeed);
}

// The step is handed the full symbol list, not just the US ones, and writes straight into the
// quote map. The set it returns names the symbols it covered, and those must not be asked of the
// feed again.
TEST_F(QuoteServiceTest, overnightStepCoversItsSymbols)
{
    QStringList handed;
    QuoteService::OvernightStep overnight = [&handed](QStringList symbols, QuoteMap *map,
                                                      CancellationToken) -> QCoro::Task<QSet<QString>> {
        handed = symbols;
        map->insert(u"usAAPL"_s, QuoteValue{191, 1, 0.5});
        co_return QSet<QString>{u"usAAPL"_s};
    };
    const auto result = QCoro::waitFor(
        quotes.fetchQuotes(kSymbols, {}, [](const QString &) { return Phase::overnight; }, overnight));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(handed, kSymbols);
    EXPECT_EQ(result.value().value(u"usAAPL"_s), (QuoteValue{191, 1, 0.5}));
    EXPECT_EQ(service.count(kFeed), 0);
}

// The phase is regular, so the failed batch is the only thing that keeps the feed from being
// asked. The batch's error is passed on as it is.
TEST_F(QuoteServiceTest, failedBatchRunsNoFallback)
{
    service.on(kBatch, Reply::text(TestEnvironment::dataFile(u"batchQuotes/mixed-markets.txt"_s), 500));
    const auto result = QCoro::waitFor(quotes.fetchQuotes(kSymbols, {}, [](const QString &) { return Phase::regular; }));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, FetchError::Kind::badStatus);
    EXPECT_EQ(service.count(kFeed), 0);
}

// No phase function is passed here, so the fake current time decides. 15:00 UTC is 11:00 on Monday
// March 9, in summer time and during trading, but 10:00 on Saturday March 7, when the US market is
// closed and the feed is left alone.
TEST_F(QuoteServiceTest, resolverDecidesByDefault)
{
    const struct {
        const char *name;
        QString now;
        int feedRequests;
    } cases[] = {
        {"Monday 11:00 in New York", u"2026-03-09T15:00:00Z"_s, 1},
        {"Saturday 10:00 in New York", u"2026-03-07T15:00:00Z"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(utc(c.now));
        service.clearRequests();
        ASSERT_TRUE(QCoro::waitFor(quotes.fetchQuotes(kSymbols)).ok());
        EXPECT_EQ(service.count(kFeed), c.feedRequests);
    }
}

// Both positions get the same answer, which has no rows for hk00700. That is a success with an
// empty trend, so its id is in the result, whereas a failed fetch would leave no entry.
TEST_F(QuoteServiceTest, trendsFanOutThroughTheClient)
{
    service.on(u"/appstock/app/minute/query"_s, Reply::json(TestEnvironment::dataFile(u"minuteTrend/full-day.json"_s)));
    Position held;
    held.symbol = u"sh600519"_s;
    Position other;
    other.symbol = u"hk00700"_s;
    const auto trends = QCoro::waitFor(quotes.fetchMinuteTrendsConcurrently({held, other}));
    EXPECT_EQ(trends.value(held.id).values.size(), 241);
    EXPECT_TRUE(trends.contains(other.id));
    EXPECT_TRUE(trends.value(other.id).values.isEmpty());
}
