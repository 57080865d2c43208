// Each source's request as it went over the wire, and how the answer's
// status and transport decide the outcome before any parsing.
#include "NewsTestSupport.h"

#include "News/NewsSources.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Reply = FakeHttpService::Reply;
using Kind = NewsFetchError::Kind;

namespace {

// Sends the real fetch functions to the local fake service that the base class provides, so
// requests and failures are seen as they cross HTTP.
class NewsSourcesWire : public QuoteTest::ServiceTest {
protected:
    QByteArray fixture(const QString &name) { return TestEnvironment::dataFile(name); }
    // Used to build the expected Referer headers, which start with the address of the fake
    // service.
    QByteArray base() const { return service.baseUrl().toEncoded(); }
    // Takes over the task and runs an event loop until it finishes, so a test can treat the fetch
    // as a plain call.
    NewsFetchResult run(QCoro::Task<NewsFetchResult> task) { return QCoro::waitFor(std::move(task)); }
    HttpClient http;
};

} // namespace

TEST_F(NewsSourcesWire, eachSourceSendsItsRequestAsSpecified)
{
    service.on(u"/comm/web/getFastNewsList"_s, Reply::json(fixture(u"eastMoneyFastNews/realistic.json"_s)));
    service.on(u"/api/roll/get"_s, Reply::json(fixture(u"sinaRollNews/realistic.json"_s)));
    service.on(u"/telegraph"_s, Reply::text(fixture(u"clsTelegraph/realistic.html"_s)));
    service.on(u"/get_flash_list"_s, Reply::json(fixture(u"jin10Flash/realistic.json"_s)));

    // The fetches run one after another, so the requests are recorded in this order and can be
    // checked by index below. The size assertion guards that indexing.
    EXPECT_EQ(run(NewsSources::fetchEastMoneyGlobalNews(http)).items.size(), 7);
    EXPECT_EQ(run(NewsSources::fetchSinaRollNews(http)).items.size(), 11);
    EXPECT_EQ(run(NewsSources::fetchCLSTelegraphNews(http)).items.size(), 8);
    EXPECT_EQ(run(NewsSources::fetchJin10FlashNews(http)).items.size(), 7);
    const auto &sent = service.requests();
    ASSERT_EQ(sent.size(), 4);
    EXPECT_TRUE(Wire::sent(service, sent[0],
                           "GET /comm/web/getFastNewsList?client=web&biz=web_724&fastColumn=102&sortEnd=&pageSize=200"
                           "&req_trace=1710315450384 HTTP/1.1",
                           {{"User-Agent", "Tallypup/0.6"}, {"Referer", base() + "/7_24.html"}}));
    EXPECT_TRUE(Wire::sent(service, sent[1], "GET /api/roll/get?pageid=153&lid=2509&num=20&page=1 HTTP/1.1",
                           {{"User-Agent", "Tallypup/0.6"}}));
    EXPECT_TRUE(Wire::sent(service, sent[2], "GET /telegraph HTTP/1.1",
                           {{"User-Agent", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Tallypup/0.6"},
                            {"Accept", "text/html,application/xhtml+xml"}}));
    EXPECT_TRUE(Wire::sent(service, sent[3], "GET /get_flash_list?channel=-8200&vip=1 HTTP/1.1",
                           {{"User-Agent", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Tallypup/0.6"},
                            {"Accept", "application/json, text/plain, */*"},
                            {"x-app-id", "Qw7Lm2Zp9Xc4Vb8N"},
                            {"x-version", "1.0.0"},
                            {"Referer", base() + "/"}}));
}

TEST_F(NewsSourcesWire, theHoldingsSearchSendsItsQueryOnceEncodedWithTheCallbackAndTheTime)
{
    // The request carries this time in its last parameter, in milliseconds: 01:30:00.250 UTC on
    // that day is 1710293400250.
    FakeClock clock(QDateTime::fromString(u"2024-03-13T01:30:00.250Z"_s, Qt::ISODateWithMs));
    service.on(u"/search/jsonp"_s, Reply::text(fixture(u"eastMoneyHoldingNews/realistic.txt"_s)));
    // The name and the query differ, which shows that the query is what gets searched. Its space
    // and ampersand are there to test the encoding.
    const NewsFetchResult result = run(NewsSources::fetchEastMoneyHoldingNews(http, u"贵州茅台"_s, u"贵州 茅台&x"_s));
    EXPECT_EQ(NewsTest::ids(result.items).size(), 4);
    ASSERT_EQ(service.requests().size(), 1);
    const FakeHttpService::Request &request = service.requests().first();
    // The ampersand must travel as %26, or it would end the parameter early. The same encoded form
    // is expected in both the request line and the Referer.
    const QByteArray keyword = "%E8%B4%B5%E5%B7%9E%20%E8%8C%85%E5%8F%B0%26x";
    EXPECT_TRUE(Wire::sent(service, request,
                           "GET /search/jsonp?cb=tallypupCallback&param=%7B%22client%22:%22web%22,%22clientType%22:%22web%22,"
                           "%22clientVersion%22:%22curr%22,%22keyword%22:%22" + keyword + "%22,%22param%22:%7B%22cmsArticleWebOld%22:"
                           "%7B%22pageIndex%22:1,%22pageSize%22:10,%22postTag%22:%22%22,%22preTag%22:%22%22,%22searchScope%22:"
                           "%22default%22,%22sort%22:%22default%22%7D%7D,%22type%22:%5B%22cmsArticleWebOld%22%5D,%22uid%22:%22%22%7D"
                           "&_=1710293400250 HTTP/1.1",
                           {{"Referer", base() + "/news/s?keyword=" + keyword}, {"User-Agent", "Mozilla/5.0 Tallypup/0.6"}}));
    // What the service reads back is the parameter object with the query as its keyword.
    const QJsonObject parameter =
        QJsonDocument::fromJson(request.query.queryItemValue(u"param"_s, QUrl::FullyDecoded).toUtf8()).object();
    // One round of decoding must give back the original text; a query encoded twice would still
    // contain percent signs here.
    EXPECT_EQ(parameter.value("keyword"_L1).toString(), u"贵州 茅台&x"_s);
    EXPECT_EQ(request.query.queryItemValue(u"cb"_s), u"tallypupCallback"_s);
}

TEST_F(NewsSourcesWire, statusDecidesBeforeTheBodyIsRead)
{
    const QByteArray good = fixture(u"sinaRollNews/realistic.json"_s);
    // The 304 and 404 answers carry a body that parses well, so only the status can make them
    // fail, while 203 is accepted like any success. The last row has a good status and a JSON body
    // without the news, and fails later with a different kind.
    const struct {
        const char *what;
        Reply reply;
        std::optional<Kind> failure;
    } cases[] = {
        {"203 with items", Reply::json(good, 203), std::nullopt},
        {"304", Reply::json(good, 304), Kind::invalidResponse},
        {"404", Reply::json(good, 404), Kind::invalidResponse},
        {"503 block page", Reply::text(fixture(u"sinaRollNews/block-page.html"_s), 503), Kind::invalidResponse},
        {"200 without a required field", Reply::json(R"({"status":{"code":0}})"), Kind::undecodable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The same route gets a new reply each round, set before the fetch that reads it.
        service.on(u"/api/roll/get"_s, c.reply);
        const NewsFetchResult result = run(NewsSources::fetchSinaRollNews(http));
        if (c.failure) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error->kind, *c.failure);
        } else {
            EXPECT_TRUE(result.ok());
        }
    }
}

TEST_F(NewsSourcesWire, transportFailuresAndMissingEndpointsDeliverNothing)
{
    Reply dropped;
    // The connection closes with no status or body, which must be reported as a transport failure
    // and not as a bad response.
    dropped.failure = Reply::Failure::CloseWithoutAnswer;
    service.on(u"/get_flash_list"_s, dropped);
    NewsFetchResult result = run(NewsSources::fetchJin10FlashNews(http));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, Kind::transport);

    // An empty address stands for an endpoint that is not configured. The fetch must fail before
    // it sends a request.
    Endpoints::setOverrides({{u"jin10Api"_s, QUrl()}});
    // The failed request above was recorded too, so the list is emptied for the final check to
    // mean anything.
    service.clearRequests();
    result = run(NewsSources::fetchJin10FlashNews(http));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, Kind::invalidURL);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(NewsSourcesWire, aSourceGivesUpAfterTwelveSecondsOfSilenceAndTheSearchAfterTen)
{
    // Timeouts are measured on this clock, so the test moves through 22 seconds without waiting
    // for them.
    FakeClock clock;
    service.on(u"/telegraph"_s, stalled());
    service.on(u"/search/jsonp"_s, stalled());
    // Returns nothing because gtest's ASSERT macros need a void function; a failed one leaves just
    // this lambda.
    const auto timesOutAfter = [&](QCoro::Task<NewsFetchResult> task, std::chrono::milliseconds limit) {
        // QCoro tasks start as soon as they are created, so the fetch is already under way here.
        // Its request reaches the service once the event loop runs in the wait below.
        const qsizetype before = service.requests().size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return service.requests().size() > before; }, 5000));
        // Stops 1 ms short of the limit, at 11,999 ms for the telegraph, where the task must still
        // be waiting. The next millisecond must end it, so the limit is checked from both sides.
        clock.advance(limit - 1ms);
        EXPECT_FALSE(task.isReady());
        clock.advance(1ms);
        const NewsFetchResult result = QCoro::waitFor(std::move(task));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->transportError, HttpResponse::Error::Timeout);
    };
    timesOutAfter(NewsSources::fetchCLSTelegraphNews(http), 12s);
    timesOutAfter(NewsSources::fetchEastMoneyHoldingNews(http, u"茅台"_s, u"600519"_s), 10s);
}

TEST_F(NewsSourcesWire, sourcesRunTogetherAndAreCollectedInTheOrderTheyFinish)
{
    FakeClock clock;
    Reply slow = Reply::json(fixture(u"jin10Flash/realistic.json"_s));
    // This source is listed first but answers last, which sets the order of finishing apart from
    // the order of starting.
    slow.delay = 2s;
    service.on(u"/get_flash_list"_s, slow);
    service.on(u"/api/roll/get"_s, Reply::json(fixture(u"sinaRollNews/realistic.json"_s)));
    service.on(u"/telegraph"_s, Reply::text(fixture(u"clsTelegraph/block-page.html"_s)));
    QList<std::pair<QString, NewsSources::Fetch>> fetches;
    // The provider is captured by value because the function is called after the loop variable has
    // gone.
    for (const NewsProvider provider : {NewsProvider::jin10Flash, NewsProvider::clsTelegraph, NewsProvider::sinaFinance})
        fetches.append({Enum::rawValue(provider), [this, provider] { return NewsSources::fetch(provider, http); }});
    auto all = NewsSources::fetchConcurrently(fetches);
    // All three are on the wire before the slow one answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 3; }, 5000));
    const QList<QList<StockNews>> lists = QuoteTest::runOnFakeTime(std::move(all), service, clock);
    // Three sources started but two lists arrive: the block page gives no news and adds no empty
    // list. The assertion also guards the indexing below.
    ASSERT_EQ(lists.size(), 2);
    // Sina answers at once and comes first; the delayed Jin10 list follows, although it was
    // requested first.
    EXPECT_TRUE(lists[0].first().id.startsWith(u"sina-"));
    EXPECT_TRUE(lists[1].first().id.startsWith(u"jin10-"));
}
