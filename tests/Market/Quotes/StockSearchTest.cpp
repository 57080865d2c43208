/*
 * Checks the parsing of stock search answers against golden files, then the search service as a
 * whole against a local fake HTTP service. The parser tests hand each captured body straight to
 * the parser and compare the hits as JSON. The service tests set the fake's answer first, run a
 * search, and then read the hits, the error and the busy flag, which stay on the service between
 * searches. Tests that need a search in flight wait until its request has arrived before they
 * cancel, clear or overtake it.
 */
#include "Market/Quotes/StockSearchParser.h"
#include "Market/Quotes/StockSearchService.h"

#include "QuoteTestSupport.h"

#include <QJsonArray>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Reply = FakeHttpService::Reply;

namespace {

const QString kPath = u"/s3/"_s;

// The result of symbol() is written beside market and code, so the goldens pin it down together
// with the parsed fields.
QJsonArray encode(const QList<StockSearchResult> &hits)
{
    QJsonArray out;
    for (const auto &hit : hits)
        out.append(QJsonObject{{"market"_L1, hit.market}, {"code"_L1, hit.code}, {"name"_L1, hit.name},
                               {"category"_L1, hit.category}, {"symbol"_L1, hit.symbol()}});
    return out;
}

Reply answer(const QString &golden, int status = 200)
{
    return Reply::text(TestEnvironment::dataFile(u"stockSearch/"_s + golden), status);
}

} // namespace

namespace {

// A golden for an unreadable body must say "hits": null outright. A missing key is undefined
// rather than null, so it would go on to the comparison and count as an empty list. A failed
// ASSERT leaves this function, so the goldens after it in the folder are not checked in that run.
void checkAnswers(const QString &folder)
{
    for (const auto &golden : QuoteTest::goldenCases(folder)) {
        SCOPED_TRACE(golden.name.toStdString());
        const auto hits = StockSearchParser::parse(golden.body);
        const QJsonValue expected = golden.expected.value("hits"_L1);
        if (expected.isNull()) {
            EXPECT_FALSE(hits.has_value());
            continue;
        }
        ASSERT_TRUE(hits.has_value());
        EXPECT_EQ(encode(*hits), expected.toArray()) << QuoteTest::text(encode(*hits));
        // The same body is parsed a second time with the narrower scope only where the golden
        // carries a list for it; the other goldens say nothing about that scope.
        if (golden.expected.contains("indexBarHits"_L1)) {
            const auto indexBar = StockSearchParser::parse(golden.body, StockSearchScope::indexBar);
            ASSERT_TRUE(indexBar.has_value());
            EXPECT_EQ(encode(*indexBar), golden.expected.value("indexBarHits"_L1).toArray()) << QuoteTest::text(encode(*indexBar));
        }
    }
}

} // namespace

TEST(StockSearchParser, goldenAnswers)
{
    checkAnswers(u"stockSearch"_s);
}

TEST(StockSearchParser, realAnswers)
{
    checkAnswers(u"stockSearch/real"_s);
}

class StockSearchTest : public QuoteTest::ServiceTest {
protected:
    // Blocks until the search has ended, so the state can be read right after it. Tests that must
    // act in mid-search call searchStocks themselves and keep the task.
    void search(const QString &keyword) { QCoro::waitFor(searches.searchStocks(keyword)); }
    void expectState(qsizetype hits, const std::optional<QString> &error)
    {
        EXPECT_EQ(searches.stockSearchResults().size(), hits);
        EXPECT_EQ(searches.stockSearchError(), error);
        EXPECT_FALSE(searches.isSearchingStocks());
    }
    StockSearchService searches;
};

TEST_F(StockSearchTest, requestSendsTheTrimmedKeywordEncoded)
{
    service.on(kPath, answer(u"mixed-hits.txt"_s));
    search(u"  贵州 茅台+1&x=2\n"_s);
    ASSERT_EQ(service.requests().size(), 1);
    // The outer blanks and the newline are gone, but the inner space stays as %20. "+", "&" and
    // "=" must be escaped: a bare "&" would end the keyword and make x a parameter of its own.
    EXPECT_TRUE(Wire::sent(service, service.requests().first(),
                           "GET /s3/?q=%E8%B4%B5%E5%B7%9E%20%E8%8C%85%E5%8F%B0%2B1%26x%3D2&t=all HTTP/1.1",
                           {{"User-Agent", "Tallypup/0.5"}}));
    expectState(4, std::nullopt);
    EXPECT_EQ(searches.stockSearchResults().first().symbol(), u"sh600519"_s);
}

TEST_F(StockSearchTest, outcomesReplaceTheLastHits)
{
    Reply dropped;
    dropped.failure = Reply::Failure::CloseWithoutAnswer;
    const struct {
        const char *name;
        Reply reply;
        qsizetype hits;
        std::optional<QString> error;
    } cases[] = {
        {"hits", answer(u"twelve-hits.txt"_s), 8, std::nullopt},
        {"nothing survives the filters", answer(u"empty-payload.txt"_s), 0, StockSearchService::kNoMatchMessage},
        {"status 500", answer(u"mixed-hits.txt"_s, 500), 0, StockSearchService::kUnavailableMessage},
        {"block page", answer(u"block-page.html"_s), 0, StockSearchService::kUnavailableMessage},
        {"not UTF-8", answer(u"not-utf8.txt"_s), 0, StockSearchService::kUnavailableMessage},
        {"no quotes", answer(u"no-quotes.txt"_s), 0, StockSearchService::kUnavailableMessage},
        {"connection dropped", dropped, 0, StockSearchService::kUnavailableMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a search that leaves four hits and no error, so a failed second
        // search that kept the old hits would show up as 4 instead of 0.
        service.on(kPath, answer(u"mixed-hits.txt"_s));
        search(u"茅台"_s);
        service.on(kPath, c.reply);
        search(u"茅台"_s);
        expectState(c.hits, c.error);
    }
}

TEST_F(StockSearchTest, blankKeywordClearsWithoutARequest)
{
    service.on(kPath, answer(u"mixed-hits.txt"_s));
    search(u"茅台"_s);
    search(u" \n\t "_s);
    // The one request is that of the first search; the blank keyword adds none, yet it still
    // clears the hits.
    EXPECT_EQ(service.requests().size(), 1);
    expectState(0, std::nullopt);
}

TEST_F(StockSearchTest, missingEndpointIsAnInvalidKeyword)
{
    // An empty URL for this one service takes the place of the wildcard set in SetUp, so no
    // request can be built. TearDown clears it again for the next test.
    Endpoints::setOverrides({{u"stockSearch"_s, QUrl()}});
    search(u"茅台"_s);
    EXPECT_TRUE(service.requests().isEmpty());
    expectState(0, StockSearchService::kInvalidKeywordMessage);
}

TEST_F(StockSearchTest, timeoutFailsButOurCancellationChangesNothing)
{
    service.on(kPath, answer(u"mixed-hits.txt"_s));
    search(u"茅台"_s);
    service.on(kPath, stalled());

    CancellationSource source;
    auto cancelled = searches.searchStocks(u"腾讯"_s, source.token());
    // Requests are counted over the whole test: the first search made one, so the second has
    // arrived at two, and the timed-out search below waits for three. Cancelling before the
    // arrival would test a search that had not yet reached the service.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 2; }, 5000));
    EXPECT_TRUE(searches.isSearchingStocks());
    source.cancel();
    QCoro::waitFor(std::move(cancelled));
    // The four hits are still those of the first search: a cancelled search neither clears them
    // nor reports an error, while the time-out below does both.
    expectState(4, std::nullopt);

    FakeClock clock;
    QuoteTest::finishAfter(searches.searchStocks(u"腾讯"_s), service, clock, 20s, 3);
    expectState(0, StockSearchService::kUnavailableMessage);
}

TEST_F(StockSearchTest, newSearchSupersedesTheOneInFlight)
{
    service.on(kPath, [](const FakeHttpService::Request &request) {
        // The query arrives percent-encoded, so it has to be fully decoded before it can be
        // compared with the keyword.
        if (request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded) == u"慢"_s)
            return stalled();
        return answer(u"raw-utf8-names.txt"_s);
    });
    // Set up before the first search, so it counts both changes of the flag: on with the first
    // search and off at the end of the second.
    QSignalSpy searching(&searches, &StockSearchService::isSearchingStocksChanged);
    auto first = searches.searchStocks(u"慢"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 1; }, 5000));
    search(u"五粮液"_s);
    QCoro::waitFor(std::move(first));

    expectState(2, std::nullopt);
    EXPECT_EQ(searches.stockSearchResults().first().name, u"五粮液"_s);
    // The superseded search never dropped the flag while the new one ran.
    EXPECT_EQ(searching.size(), 2);
}

TEST_F(StockSearchTest, clearDropsTheLateAnswer)
{
    service.on(kPath, stalled());
    auto pending = searches.searchStocks(u"茅台"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 1; }, 5000));
    searches.clearStockSearch();
    QCoro::waitFor(std::move(pending));
    expectState(0, std::nullopt);
}

TEST_F(StockSearchTest, findingHitsSendsTheSameRequestAndPublishesNothing)
{
    service.on(kPath, [](const FakeHttpService::Request &request) {
        const QString keyword = request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded);
        if (keyword == u"慢"_s)
            return stalled();
        if (keyword == u"坏"_s)
            return answer(u"block-page.html"_s);
        return answer(u"mixed-hits.txt"_s);
    });
    // A published search in flight stays in flight, and its state stays as it is.
    auto published = searches.searchStocks(u"慢"_s);
    // The spies are made only once this request has arrived, so the signals of the published
    // search's own start are not counted against the finds that follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 1; }, 5000));
    QSignalSpy resultsChanged(&searches, &StockSearchService::stockSearchResultsChanged);
    QSignalSpy errorChanged(&searches, &StockSearchService::stockSearchErrorChanged);

    const auto hits = QCoro::waitFor(searches.findStocks(u" 贵州 茅台 "_s));
    ASSERT_TRUE(hits.has_value());
    EXPECT_EQ(hits->size(), 4);
    EXPECT_EQ(hits->first().symbol(), u"sh600519"_s);
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_TRUE(Wire::sent(service, service.requests()[1], "GET /s3/?q=%E8%B4%B5%E5%B7%9E%20%E8%8C%85%E5%8F%B0&t=all HTTP/1.1",
                           {{"User-Agent", "Tallypup/0.5"}}));
    EXPECT_FALSE(QCoro::waitFor(searches.findStocks(u"坏"_s)).has_value()) << "a block page is no answer";
    EXPECT_FALSE(QCoro::waitFor(searches.findStocks(u"  "_s)).has_value());
    // Three requests in all: the published search, the find with hits and the find that met the
    // block page.
    EXPECT_EQ(service.requests().size(), 3) << "a blank keyword asks nothing";

    EXPECT_TRUE(searches.isSearchingStocks());
    EXPECT_EQ(resultsChanged.size(), 0);
    EXPECT_EQ(errorChanged.size(), 0);
    // The published search is still held by the fake, so it is cleared here to let the wait on the
    // next line end.
    searches.clearStockSearch();
    QCoro::waitFor(std::move(published));
}

TEST_F(StockSearchTest, aCancelledFindEndsAtOnceWithNothing)
{
    service.on(kPath, stalled());
    CancellationSource source;
    auto pending = searches.findStocks(u"茅台"_s, source.token());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 1; }, 5000));
    source.cancel();
    // The fake never answers and no clock is moved, so it is the cancellation that has to end the
    // task.
    EXPECT_FALSE(QCoro::waitFor(std::move(pending)).has_value());
}
