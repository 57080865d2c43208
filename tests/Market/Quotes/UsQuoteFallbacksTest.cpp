/*
 * Tests the fallback sources that reprice US quotes one symbol at a time: a text feed first, then
 * a chart and a quote-info answer in JSON. The parser tests compare captured bodies with golden
 * records. The chain tests register an answer per path on a local fake service and check which
 * source's price wins and which paths were asked, in order. The step tests run repriceQuotes over
 * several symbols, which changes a caller's quote map in place and reports what was asked,
 * repriced or left unreached. The time budget tests reuse one fallbacks object across steps,
 * because it remembers where the next step starts.
 */
#include "Market/Quotes/NasdaqQuoteInfoResponse.h"
#include "Market/Quotes/SinaUsQuoteParser.h"
#include "Market/Quotes/UsQuoteFallbacks.h"
#include "Market/Quotes/YahooChartResponse.h"

#include "Foundation/StrictJson.h"

#include "QuoteTestSupport.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Reply = FakeHttpService::Reply;
using Phase = MarketSessionPhase;

namespace {

// The feed takes the ticker in lower case, the two JSON sources in upper case. These are bare
// paths, because the fake is given its answers by path, without the query.
const QString kFeed = u"/list=gb_aapl"_s;
const QString kChart = u"/v8/finance/chart/AAPL"_s;
const QString kInfo = u"/api/quote/AAPL/info"_s;

// No quote becomes an explicit JSON null, so a golden must say null for it; a key left out reads
// as undefined and does not compare equal.
QJsonValue encode(const std::optional<QuoteValue> &quote)
{
    return quote ? QJsonValue(quote->encode()) : QJsonValue(QJsonValue::Null);
}

// The golden runner of the two JSON sources: {"quote": …} or {"error": "undecodable"}.
template<typename Response>
void checkJsonGoldens(const QString &service, const QString &prefix)
{
    for (const auto &golden : QuoteTest::goldenCases(service)) {
        // The filter lets a test take only its own goldens from a folder that may hold others; an
        // empty prefix matches every name.
        if (!golden.name.startsWith(prefix))
            continue;
        SCOPED_TRACE(golden.name.toStdString());
        const auto decoded = Json::attempt([&] { return Response::decode(golden.body); });
        if (golden.expected.contains("error"_L1)) {
            EXPECT_FALSE(decoded.has_value());
            continue;
        }
        // A body can decode and still hold no usable quote. That case ends up as "quote": null in
        // the golden, apart from the "error" of a body that does not decode at all.
        ASSERT_TRUE(decoded.has_value());
        const QJsonValue quote = encode(decoded->quote());
        EXPECT_EQ(quote, golden.expected.value("quote"_L1)) << QuoteTest::text(quote);
    }
}

// The status is separate from the body, so a perfectly readable answer can be sent with a refusal
// such as 403.
Reply data(const QString &file, int status = 200)
{
    return Reply::text(TestEnvironment::dataFile(file), status);
}

} // namespace

namespace {

// One body holds both the regular and the extended-hours figures, and the flag picks which are
// read. Each golden therefore needs both keys, with null where that reading gives no quote.
void checkFeedAnswers(const QString &folder)
{
    for (const auto &golden : QuoteTest::goldenCases(folder)) {
        SCOPED_TRACE(golden.name.toStdString());
        EXPECT_EQ(encode(SinaUsQuoteParser::parse(golden.body, false)), golden.expected.value("regular"_L1));
        EXPECT_EQ(encode(SinaUsQuoteParser::parse(golden.body, true)), golden.expected.value("extended"_L1));
    }
}

} // namespace

TEST(UsQuoteParsers, feedGoldens)
{
    checkFeedAnswers(u"usQuoteFeed"_s);
}

// Real answers carry 28, 31 or 36 fields; every one is read by position.
TEST(UsQuoteParsers, feedReadsRealAnswers)
{
    checkFeedAnswers(u"usQuoteFeed/real"_s);
}

TEST(UsQuoteParsers, chartGoldens)
{
    checkJsonGoldens<YahooChartResponse>(u"chart"_s, u"us-prepost-"_s);
}

TEST(UsQuoteParsers, chartReadsRealAnswers)
{
    checkJsonGoldens<YahooChartResponse>(u"chart/real"_s, QString());
}

TEST(UsQuoteParsers, quoteInfoGoldens)
{
    checkJsonGoldens<NasdaqQuoteInfoResponse>(u"quoteInfo"_s, QString());
}

TEST(UsQuoteParsers, quoteInfoReadsRealAnswers)
{
    checkJsonGoldens<NasdaqQuoteInfoResponse>(u"quoteInfo/real"_s, QString());
}

TEST(UsQuoteParsers, marketNumbers)
{
    // Outer white space, a leading "$", a plus sign, a percent sign and well-placed thousands
    // commas are accepted. "$1,03.45" fails because its comma does not stand before three digits.
    // "nan", "inf" and "0x10" are listed because C-style number parsing would take them as
    // numbers.
    const struct {
        std::optional<QString> text;
        std::optional<double> value;
    } cases[] = {
        {u" -3.10 "_s, -3.1},
        {u"$1,034.50"_s, 1034.5},
        {u"$1,03.45"_s, std::nullopt},
        {u"+0.43%"_s, 0.43},
        {u"\n$190.5\t"_s, 190.5},
        {std::nullopt, std::nullopt},
        {u""_s, std::nullopt},
        {u"$"_s, std::nullopt},
        {u"n/a"_s, std::nullopt},
        {u"N/a"_s, std::nullopt},
        {u"1 034"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
        {u"inf"_s, std::nullopt},
        {u"0x10"_s, std::nullopt},
        {u"UNCH"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseMarketNumber(c.text), c.value) << c.text.value_or(u"(absent)"_s).toStdString();
}

TEST(UsQuoteParsers, impliedChangeNeedsAPreviousClose)
{
    // The previous close is the price divided by 1 + percent / 100: 101.2 / 1.012 is 100, so the
    // change is 1.2. At -100 % the divisor is zero and there is no previous close to work from.
    EXPECT_DOUBLE_EQ(*SinaUsQuoteParser::impliedChange(101.2, 1.2), 1.2);
    EXPECT_EQ(SinaUsQuoteParser::impliedChange(5, -100), std::nullopt);
}

TEST(UsQuoteFallbacks, onlyUsSymbolsInPriceMovingPhases)
{
    // Going through all phases of the enum means a phase added later is expected not to fetch
    // until it is listed here as moving.
    for (Phase phase : Enum::allCases<Phase>()) {
        const bool moving = phase == Phase::preMarket || phase == Phase::regular || phase == Phase::afterHours
            || phase == Phase::overnight;
        SCOPED_TRACE(Enum::rawValue(phase).toStdString());
        EXPECT_EQ(UsQuoteFallbacks::shouldFetchUSPrePostQuote(u"usAAPL"_s, phase), moving);
        EXPECT_EQ(UsQuoteFallbacks::shouldFetchUSPrePostQuote(u"USAAPL"_s, phase), moving);
        EXPECT_FALSE(UsQuoteFallbacks::shouldFetchUSPrePostQuote(u"sh600519"_s, phase));
        EXPECT_FALSE(UsQuoteFallbacks::shouldFetchUSPrePostQuote(u"hk00700"_s, phase));
    }
}

class UsQuoteFallbacksTest : public QuoteTest::ServiceTest {
protected:
    UsQuoteFallbacks::QuoteResult chain(Phase phase = Phase::regular)
    {
        return QCoro::waitFor(fallbacks.fetchUSPrePostQuote(u"usAAPL"_s, phase));
    }
    // The paths keep the order of arrival, so comparing the whole list checks the order of the
    // sources as well as the absence of extra requests.
    QStringList askedPaths() const
    {
        QStringList paths;
        for (const auto &request : service.requests())
            paths.append(request.path);
        return paths;
    }
    UsQuoteFallbacks fallbacks;
};

TEST_F(UsQuoteFallbacksTest, requestsOfTheThreeSources)
{
    // The site address has a port and a path on purpose: the Referer checked below keeps the
    // scheme, host and port but drops "/us/".
    Endpoints::setOverrides({{u"*"_s, service.baseUrl()}, {u"usQuoteFeedSite"_s, QUrl(u"https://finance.example.com:8443/us/"_s)}});
    // A class share typed in lower case: the feed wants it lower-cased with "$", the others upper-cased.
    for (const QString &path : {u"/list=gb_brk$b"_s, u"/v8/finance/chart/BRK.B"_s, u"/api/quote/BRK.B/info"_s})
        service.on(path, Reply::text("", 404));
    const auto result = QCoro::waitFor(fallbacks.fetchUSPrePostQuote(u"usbrk.b"_s, Phase::regular));
    // Three 404 answers count as having no quote, not as an error: the result is ok but empty.
    // Because no source answers with a quote, this one call shows the request of each.
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.value().has_value());

    const Wire::Headers browser{
        {"User-Agent",
         "Mozilla/5.0 (Macintosh; Intel Mac OS X 15_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15"},
        {"Accept", "application/json,text/plain,*/*"}};
    ASSERT_EQ(service.requests().size(), 3);
    EXPECT_TRUE(Wire::sent(service, service.requests()[0], "GET /list=gb_brk$b HTTP/1.1",
                           {{"Referer", "https://finance.example.com:8443"}, {"User-Agent", "Mozilla/5.0"}}));
    EXPECT_TRUE(Wire::sent(service, service.requests()[1],
                           "GET /v8/finance/chart/BRK.B?range=1d&interval=1m&includePrePost=true HTTP/1.1", browser));
    EXPECT_TRUE(Wire::sent(service, service.requests()[2], "GET /api/quote/BRK.B/info?assetclass=stocks HTTP/1.1", browser));
}

// The feed files Berkshire class B under brk$b (and answers brk.b with
// nothing); the answer goes back under the code the user holds.
TEST_F(UsQuoteFallbacksTest, classSharesAreAskedWithADollarAndFiledUnderTheHeldCode)
{
    service.on(u"/list=gb_brk$b"_s, data(u"usQuoteFeed/real/brk-b-2026-09-28-regular.txt"_s));
    const auto regular = [](const QString &) { return Phase::regular; };
    for (const QString &held : {u"usBRK.B"_s, u"usBRK-B"_s, u"usbrk.b"_s}) {
        SCOPED_TRACE(held.toStdString());
        // The fake keeps its requests between rounds; without this the count of one below would
        // fail from the second code on.
        service.clearRequests();
        QuoteMap quotes{{held, {500, 1, 0.2}}};
        const auto report = QCoro::waitFor(fallbacks.repriceQuotes({held}, {}, regular, &quotes));
        EXPECT_EQ(report.repriced, QStringList{held});
        // Checks that the quote is stored under the code exactly as held. A second key, such as an
        // upper-cased one or one with "$", would make this list longer.
        EXPECT_EQ(quotes.keys(), QStringList{held});
        // The figures replace the old 500 entirely and agree with each other: 504.595 + 0.885 is a
        // previous close of 505.48, and -0.885 of that is -0.18 %.
        EXPECT_EQ(quotes.value(held), (QuoteValue{504.595, -0.885, -0.18}));
        ASSERT_EQ(service.requests().size(), 1);
        EXPECT_EQ(service.requests().first().requestLine, "GET /list=gb_brk$b HTTP/1.1");
    }
}

TEST_F(UsQuoteFallbacksTest, firstSourceWithAQuoteWins)
{
    // The prices tell the sources apart: 190.5 is the feed's extended price and 189.84 its regular
    // one from the same body, 190.3 comes from the chart and 1034.5 from quote-info.
    const Reply feedQuote = data(u"usQuoteFeed/after-hours.txt"_s);
    const Reply chartQuote = data(u"chart/us-prepost-latest-close.json"_s);
    const Reply infoQuote = data(u"quoteInfo/after-hours.json"_s);
    const Reply notFound = Reply::text("", 404);
    const struct {
        const char *name;
        Reply feed, chart, info;
        Phase phase;
        std::optional<double> price;
        QStringList asked;
    } cases[] = {
        {"feed, extended fields after hours", feedQuote, chartQuote, infoQuote, Phase::afterHours, 190.5, {kFeed}},
        {"feed, regular fields in the session", feedQuote, chartQuote, infoQuote, Phase::regular, 189.84, {kFeed}},
        {"feed refuses", data(u"usQuoteFeed/after-hours.txt"_s, 403), chartQuote, infoQuote, Phase::regular, 190.3, {kFeed, kChart}},
        {"feed price zero", data(u"usQuoteFeed/regular-price-zero.txt"_s), chartQuote, infoQuote, Phase::regular, 190.3, {kFeed, kChart}},
        {"feed without quotes", data(u"usQuoteFeed/truncated.txt"_s), chartQuote, infoQuote, Phase::regular, 190.3, {kFeed, kChart}},
        {"chart undecodable", notFound, data(u"chart/us-prepost-without-chart.json"_s), infoQuote, Phase::regular, 1034.5, {kFeed, kChart, kInfo}},
        // A zero price must not displace the batch quote: the next source is asked.
        {"chart price zero", notFound, data(u"chart/us-prepost-latest-close-zero.json"_s), infoQuote, Phase::regular, 1034.5, {kFeed, kChart, kInfo}},
        {"only quote-info, N/A", notFound, notFound, data(u"quoteInfo/price-not-available.json"_s), Phase::regular, std::nullopt, {kFeed, kChart, kInfo}},
        {"only quote-info, zero", notFound, notFound, data(u"quoteInfo/price-zero.json"_s), Phase::regular, std::nullopt, {kFeed, kChart, kInfo}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        // All three answers are set again in each round, so none is left over from the case
        // before.
        service.on(kFeed, c.feed);
        service.on(kChart, c.chart);
        service.on(kInfo, c.info);
        const auto result = chain(c.phase);
        ASSERT_TRUE(result.ok());
        // An ok result without a quote is turned into an absent price, which is what the last two
        // rows expect after all three sources have been asked.
        EXPECT_EQ(result.value() ? std::optional(result.value()->price) : std::nullopt, c.price);
        EXPECT_EQ(askedPaths(), c.asked);
    }
}

TEST_F(UsQuoteFallbacksTest, lastSourceErrorIsPassedOnOthersAreDropped)
{
    // The feed's body is cut short in transfer, so an answer that would otherwise give a quote
    // fails while being read.
    Reply cut = data(u"usQuoteFeed/after-hours.txt"_s);
    cut.failure = Reply::Failure::TruncateBody;
    service.on(kFeed, cut);
    service.on(kChart, data(u"chart/us-prepost-close-as-text.json"_s));
    service.on(kInfo, data(u"quoteInfo/block-page.html"_s));
    const auto result = chain();
    ASSERT_FALSE(result.ok());
    // The error of quote-info, the last source asked, is the one returned. Had it given a quote,
    // the earlier failures would not have shown, as in the "chart undecodable" case above.
    EXPECT_EQ(result.error().kind, FetchError::Kind::undecodable);
    EXPECT_EQ(askedPaths(), (QStringList{kFeed, kChart, kInfo}));
}

TEST_F(UsQuoteFallbacksTest, stepReplacesOnlyWhatAnsweredSymbolsItShouldAsk)
{
    service.on(kFeed, data(u"usQuoteFeed/after-hours.txt"_s));
    service.on(u"/list=gb_nvda"_s, Reply::text("", 404));
    // Each entry has its own reason to stay or change: AAPL is answered, NVDA is asked without
    // success, MSFT is in a closed phase, TSLA is named in the second argument, and sh600519 is
    // not a US symbol.
    QuoteMap quotes{{u"usAAPL"_s, {180, 1, 0.5}}, {u"usNVDA"_s, {120, 2, 1.7}}, {u"usMSFT"_s, {400, 3, 0.8}},
                    {u"usTSLA"_s, {250, 4, 1.6}}, {u"sh600519"_s, {1688, -12, -0.71}}};
    // A copy taken before the step, since repriceQuotes writes into the map it is given.
    const QuoteMap batch = quotes;
    const QStringList symbols{u"sh600519"_s, u"usAAPL"_s, u"usMSFT"_s, u"usTSLA"_s, u"usNVDA"_s, u"hk00700"_s};
    const auto phaseOf = [](const QString &symbol) { return symbol == u"usMSFT"_s ? Phase::closed : Phase::regular; };

    const auto report = QCoro::waitFor(fallbacks.repriceQuotes(symbols, {u"usTSLA"_s}, phaseOf, &quotes));

    // NVDA counts as asked although it got no new price; only repriced tells which entries of the
    // map were changed.
    EXPECT_EQ(report.asked, (QStringList{u"usAAPL"_s, u"usNVDA"_s}));
    EXPECT_EQ(report.repriced, QStringList{u"usAAPL"_s});
    EXPECT_EQ(quotes.value(u"usAAPL"_s), (QuoteValue{189.84, -1.2, -0.63}));
    for (const QString &kept : {u"usNVDA"_s, u"usMSFT"_s, u"usTSLA"_s, u"sh600519"_s})
        EXPECT_EQ(quotes.value(kept), batch.value(kept)) << kept.toStdString();
    // hk00700 is in the symbol list but had no quote to begin with; the step must not add an empty
    // one for it.
    EXPECT_FALSE(quotes.contains(u"hk00700"_s));
    for (const auto &request : service.requests())
        EXPECT_FALSE(request.path.contains(u"msft"_s, Qt::CaseInsensitive) || request.path.contains(u"tsla"_s, Qt::CaseInsensitive));
}

TEST_F(UsQuoteFallbacksTest, stepStopsAtItsBudgetAndNextTimeAsksTheSymbolCutOffLast)
{
    FakeClock clock;
    service.on(kFeed, data(u"usQuoteFeed/after-hours.txt"_s));
    // Once, MSFT's feed is silent until its 8 s time-out and its chart takes 3 s more.
    service.enqueue(u"/list=gb_msft"_s, stalled());
    // 8 s of silent feed and 3 s of chart come to 11 s, more than the step's 10 s, so the step
    // ends while the chart of MSFT is still on its way.
    Reply slowChart = data(u"chart/us-prepost-latest-close.json"_s);
    slowChart.delay = 3s;
    service.enqueue(u"/v8/finance/chart/MSFT"_s, slowChart);
    // This lasting answer serves the second step, after the queued silence has been used up by the
    // first.
    service.on(u"/list=gb_msft"_s, data(u"usQuoteFeed/after-hours.txt"_s));
    service.on(u"/list=gb_nvda"_s, data(u"usQuoteFeed/after-hours.txt"_s));
    const QStringList symbols{u"usAAPL"_s, u"usMSFT"_s, u"usNVDA"_s};
    const auto regular = [](const QString &) { return Phase::regular; };
    QuoteMap quotes;

    const auto first = QuoteTest::runOnFakeTime(fallbacks.repriceQuotes(symbols, {}, regular, &quotes), service, clock);
    EXPECT_EQ(first.repriced, QStringList{u"usAAPL"_s});
    // The symbol cut off halfway is reported as unreached together with the one that was never
    // started, even though requests for it went out.
    EXPECT_EQ(first.unreached, (QStringList{u"usMSFT"_s, u"usNVDA"_s}));
    EXPECT_EQ(askedPaths(), (QStringList{kFeed, u"/list=gb_msft"_s, u"/v8/finance/chart/MSFT"_s}));

    service.clearRequests();
    const auto second = QuoteTest::runOnFakeTime(fallbacks.repriceQuotes(symbols, {}, regular, &quotes), service, clock);
    // The second step starts after the symbol that was cut off and wraps round: NVDA, then AAPL,
    // then MSFT. Starting with MSFT again could let one slow symbol use up every step.
    EXPECT_EQ(second.repriced, (QStringList{u"usNVDA"_s, u"usAAPL"_s, u"usMSFT"_s}));
    EXPECT_TRUE(second.unreached.isEmpty());
}

TEST_F(UsQuoteFallbacksTest, withEverySourceTimedOutTheStepStopsAndTheNextStartsThere)
{
    FakeClock clock;
    // The longer budget leaves room for the time-outs of all three sources, so the step stops for
    // want of a source and not for want of time.
    UsQuoteFallbacks patient(HttpClient(), {.stepBudget = 60s});
    for (const QString &path : {kFeed, kChart, kInfo})
        service.on(path, stalled());
    service.on(u"/list=gb_msft"_s, data(u"usQuoteFeed/after-hours.txt"_s));
    const QStringList symbols{u"usAAPL"_s, u"usMSFT"_s};
    const auto regular = [](const QString &) { return Phase::regular; };
    QuoteMap quotes;

    const auto first = QuoteTest::runOnFakeTime(patient.repriceQuotes(symbols, {}, regular, &quotes), service, clock);
    EXPECT_EQ(first.unreached, QStringList{u"usMSFT"_s}) << "no source was left to ask it with";
    EXPECT_EQ(service.count(u"/list=gb_msft"_s), 0);

    // Sources skipped in the first step are tried again here: the feed that timed out for AAPL is
    // the one that answers for MSFT.
    const auto second = QuoteTest::runOnFakeTime(patient.repriceQuotes(symbols, {}, regular, &quotes), service, clock);
    // MSFT, which was not reached before, now comes first. AAPL is still asked after it, but its
    // sources stay silent, so only MSFT is repriced.
    EXPECT_EQ(second.asked, (QStringList{u"usMSFT"_s, u"usAAPL"_s}));
    EXPECT_EQ(second.repriced, QStringList{u"usMSFT"_s});
}

// Runs on real time, with a request time-out of 200 ms to keep the wait short. AAPL's feed times
// out once and its chart answers; MSFT then goes straight to its chart, so its feed is never
// asked.
TEST(UsQuoteFallbacksStall, timedOutSourceIsSkippedForTheRestOfTheStep)
{
    FakeHttpService service;
    Endpoints::setOverrides({{u"*"_s, service.baseUrl()}});
    FakeHttpService::Reply never;
    never.failure = FakeHttpService::Reply::Failure::NeverAnswer;
    service.on(kFeed, never);
    service.on(u"/list=gb_msft"_s, never);
    service.on(kChart, data(u"chart/us-prepost-latest-close.json"_s));
    service.on(u"/v8/finance/chart/MSFT"_s, data(u"chart/us-prepost-latest-close.json"_s));
    UsQuoteFallbacks fallbacks(HttpClient(), {.requestTimeout = 200ms});
    QuoteMap quotes;

    const auto report = QCoro::waitFor(fallbacks.repriceQuotes({u"usAAPL"_s, u"usMSFT"_s}, {},
                                                               [](const QString &) { return Phase::preMarket; }, &quotes));
    EXPECT_EQ(report.repriced, (QStringList{u"usAAPL"_s, u"usMSFT"_s}));
    EXPECT_EQ(service.count(kFeed), 1);
    EXPECT_EQ(service.count(u"/list=gb_msft"_s), 0);
    // Without the fixture, the test has to clear the overrides itself. The checks above are
    // EXPECTs, which let the test run on to this line when they fail; a failed ASSERT would return
    // first and leave later tests pointed at this fake.
    Endpoints::setOverrides({});
}

// A symbol whose feed never answers (its request times out after 8 s) and
// whose chart answers after 3 s outlasts the 10 s budget every time. Over as
// many steps as there are US symbols, each one must still be asked: with only
// the first slow, or with all of them slow (one symbol per step, the bound).
TEST_F(UsQuoteFallbacksTest, everySymbolIsAskedWithinAsManyStepsAsThereAreSymbols)
{
    const QStringList symbols{u"usDJI"_s, u"usAAPL"_s, u"usMSFT"_s, u"usNVDA"_s};
    Reply slowChart = data(u"chart/us-prepost-latest-close.json"_s);
    slowChart.delay = 3s;
    for (const bool allSlow : {false, true}) {
        SCOPED_TRACE(allSlow ? "every symbol slow" : "the first symbol slow");
        FakeClock clock;
        // The place where the next step starts is kept in the fallbacks object, so each round
        // needs a new one to begin with the first symbol.
        UsQuoteFallbacks fresh;
        service.clearRequests();
        for (const QString &symbol : symbols) {
            // Drops the leading "us": usDJI becomes "DJI" for the chart and "dji" for the feed.
            const QString ticker = symbol.mid(2);
            const bool slow = allSlow || symbol == symbols.first();
            service.on(u"/list=gb_"_s + ticker.toLower(), slow ? stalled() : data(u"usQuoteFeed/after-hours.txt"_s));
            service.on(u"/v8/finance/chart/"_s + ticker, slowChart);
        }

        // With all four slow, each step spends 8 s on one feed and is cut off at 10 s in its
        // chart, so the start moves on by one symbol per step and the fourth step reaches the
        // last.
        for (qsizetype step = 0; step < symbols.size(); ++step) {
            QuoteMap quotes;
            QuoteTest::runOnFakeTime(fresh.repriceQuotes(symbols, {}, [](const QString &) { return Phase::preMarket; },
                                                         &quotes),
                                     service, clock);
            clock.advance(3s); // the polling loop's pause
        }
        // Looks at the feed alone, because it is the first source for each symbol; a symbol whose
        // feed was never asked had no turn of its own in these steps.
        for (const QString &symbol : symbols)
            EXPECT_GE(service.count(u"/list=gb_"_s + symbol.mid(2).toLower()), 1) << symbol.toStdString();
        if (allSlow) {
            // Four steps with two requests each make eight. More would mean that a step had gone
            // on to another symbol or source after its budget was spent.
            EXPECT_EQ(service.requests().size(), 2 * symbols.size()) << "each step asks one feed and one chart";
        }
    }
}
