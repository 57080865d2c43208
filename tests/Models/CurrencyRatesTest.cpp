/*
 * Exercises the path of an exchange rate to CNY from deciding that a currency is needed, through
 * fetching and averaging chart closes, to caching the result. Pure decisions and parsing are
 * tested with scripted answers and data files, while the CurrencyRateFetch fixture sends real HTTP
 * requests to a local fake server. Rates are keyed by currency code and mean CNY for one unit, so
 * CNY itself is 1. The cache tests cover both a record that fails as a whole and single entries
 * that are left out.
 */
#include "Models/CurrencyRates.h"

#include "Foundation/Endpoints.h"
#include "Foundation/Http.h"
#include "Foundation/StrictJson.h"
#include "fakes/FakeHttpService.h"
#include "support/WireAssertions.h"
#include "support/TestEnvironment.h"
#include "support/TestPositions.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace CurrencyRateService;

namespace {

// A fixed clock keeps the age limits exact and lets the cache test check the encoded timestamp as
// a literal number.
const QDateTime kNow = QDateTime::fromString(u"2026-03-09T07:00:00Z"_s, Qt::ISODate);

// Builds a fetcher that notes each currency it is asked for and then answers from the table. A
// currency absent from the table yields an empty optional through QMap's default value, which
// stands for a failed fetch. The captures live in the returned function object, so that object and
// the list behind the pointer must outlive any task it starts; the tests ensure this by waiting
// within the same expression.
FetchRate scripted(QMap<PositionCurrency, std::optional<double>> answers, QList<PositionCurrency> *asked)
{
    return [answers, asked](PositionCurrency currency) -> QCoro::Task<std::optional<double>> {
        asked->append(currency);
        co_return answers.value(currency);
    };
}
} // namespace

TEST(CurrencyRates, onlyForeignCurrenciesAreRequired)
{
    Position noSymbol;
    EXPECT_TRUE(requiredCurrencies({TestPositions::coded(u"sh600519"_s), TestPositions::coded(u"sz300750"_s), TestPositions::coded(u"bj430047"_s), noSymbol}).empty());
    EXPECT_EQ(requiredCurrencies({TestPositions::coded(u"HK00700"_s), TestPositions::coded(u"usAAPL"_s), TestPositions::coded(u"usMSFT"_s)}),
              (std::set{PositionCurrency::usd, PositionCurrency::hkd}));
    // The prefix is read from the very first character, so a leading space hides it and no foreign
    // rate is asked for.
    EXPECT_TRUE(requiredCurrencies({TestPositions::coded(u" usAAPL"_s)}).empty());
}

TEST(CurrencyRates, staleOrIncompleteRatesAreRefreshed)
{
    const std::set<PositionCurrency> both{PositionCurrency::usd, PositionCurrency::hkd};
    const RateTable good{{u"USD"_s, 7.1}, {u"HKD"_s, 0.91}};
    // The age limit is exclusive on the fresh side: 1799 s is still fresh, 1800 s is not. A stamp
    // in the future also forces a refresh, since otherwise a clock that was once wrong could keep
    // old rates in use for a long time. A required rate that is zero or negative counts as
    // missing.
    struct Case {
        const char *name;
        std::set<PositionCurrency> required;
        RateTable rates;
        std::optional<QDateTime> updatedAt;
        bool expected;
    } cases[] = {
        {"nothing required", {}, {}, std::nullopt, false},
        {"fresh and complete", both, good, kNow.addSecs(-1799), false},
        {"exactly 1800 s old", both, good, kNow.addSecs(-1800), true},
        {"never updated", both, good, std::nullopt, true},
        {"stamped in the future", both, good, kNow.addSecs(600), true},
        {"HKD missing", both, {{u"USD"_s, 7.1}}, kNow, true},
        {"HKD zero", both, {{u"USD"_s, 7.1}, {u"HKD"_s, 0.0}}, kNow, true},
        {"HKD negative", both, {{u"USD"_s, 7.1}, {u"HKD"_s, -1.0}}, kNow, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shouldRefresh(c.required, c.rates, c.updatedAt, kNow), c.expected) << c.name;
}

TEST(CurrencyRates, failedFetchesKeepOldEntriesOrFillDefaults)
{
    QList<PositionCurrency> asked;
    const std::set<PositionCurrency> both{PositionCurrency::usd, PositionCurrency::hkd};
    const RateTable current{{u"CNY"_s, 3.0}, {u"USD"_s, 7.0}};

    // One call shows three outcomes: CNY is put back from 3.0 to 1.0, USD takes the fetched 7.25,
    // and HKD, which failed and had no old entry, gets the default 0.92.
    auto partly = QCoro::waitFor(refreshedRates(current, both, scripted({{PositionCurrency::usd, 7.25}}, &asked)));
    EXPECT_EQ(partly.rates, (RateTable{{u"CNY"_s, 1.0}, {u"USD"_s, 7.25}, {u"HKD"_s, 0.92}}));
    EXPECT_TRUE(partly.didFetchRates);
    EXPECT_EQ(asked.size(), 2);

    // With no answers at all the old USD 7.0 survives rather than giving way to the default 7.2,
    // and didFetchRates stays false although the table has changed.
    auto none = QCoro::waitFor(refreshedRates(current, both, scripted({}, &asked)));
    EXPECT_EQ(none.rates, (RateTable{{u"CNY"_s, 1.0}, {u"USD"_s, 7.0}, {u"HKD"_s, 0.92}}));
    EXPECT_FALSE(none.didFetchRates);

    // The default fills in just for an absent key. An existing 0.0 is kept, even though
    // shouldRefresh treats such a value as a reason to fetch.
    auto keepsZero = QCoro::waitFor(refreshedRates({{u"HKD"_s, 0.0}}, {PositionCurrency::hkd}, scripted({}, &asked)));
    EXPECT_EQ(keepsZero.rates.value(u"HKD"_s), 0.0);
}

TEST(CurrencyRates, chartAnswersGiveTheMeanOfClosesThatAreRates)
{
    struct Case {
        const char *file;
        std::optional<double> rate;
        // Compared only in the rows without a rate; in the others it is just a filler.
        RateFetchError error;
    } cases[] = {
        {"usd-five-minute-day.json", 7.2, {}},
        {"closes-missing-price-only.json", 7.18, {}},
        {"no-quote-element.json", 0.91, {}},
        {"rate-absurd-closes.json", 7.25, {}},
        {"rate-nothing-a-rate.json", std::nullopt, RateFetchError::CannotParseResponse},
        {"nothing-positive.json", std::nullopt, RateFetchError::CannotParseResponse},
        {"result-null.json", std::nullopt, RateFetchError::CannotParseResponse},
        {"missing-indicators.json", std::nullopt, RateFetchError::Decoding},
        {"close-of-wrong-type.json", std::nullopt, RateFetchError::Decoding},
        {"block-page.html", std::nullopt, RateFetchError::Decoding},
    };
    for (const Case &c : cases) {
        const RateFetchResult result = averageFromChart(TestEnvironment::dataFile(u"chart/"_s + QString::fromLatin1(c.file)));
        // Has to be an ASSERT, because the branch below dereferences result.rate on the strength
        // of it.
        ASSERT_EQ(result.rate.has_value(), c.rate.has_value()) << c.file;
        if (c.rate) {
            EXPECT_NEAR(*result.rate, *c.rate, 1e-12) << c.file;
        } else {
            EXPECT_EQ(result.error, c.error) << c.file;
        }
    }
}

// Answers the chart service really sent, each beside the rate worked out by hand.
TEST(CurrencyRates, realChartAnswersGiveTheirMeanClose)
{
    const QDir dir(TestEnvironment::dataPath(u"chart/real"_s));
    const QStringList expectations = dir.entryList({u"*.expected.json"_s}, QDir::Files, QDir::Name);
    // Without this check an empty or misplaced folder would let the loop run zero times and the
    // test pass.
    ASSERT_FALSE(expectations.isEmpty());
    for (const QString &file : expectations) {
        SCOPED_TRACE(file.toStdString());
        const QJsonObject expected = QJsonDocument::fromJson(TestEnvironment::dataFile(u"chart/real/"_s + file)).object();
        // Pairs the files by name: "a.expected.json" loses its suffix and becomes "a.json", the
        // chart answer it belongs to.
        const QString body = file.chopped(int(qstrlen(".expected.json"))) + u".json"_s;
        const RateFetchResult result = averageFromChart(TestEnvironment::dataFile(u"chart/real/"_s + body));
        ASSERT_TRUE(result.rate.has_value());
        EXPECT_NEAR(*result.rate, expected.value("rate"_L1).toDouble(), 1e-12);
    }
}

class CurrencyRateFetch : public ::testing::Test {
protected:
    // The overrides are not tied to this fixture object, so TearDown must clear them or later
    // tests would go on addressing a server that is gone.
    void SetUp() override { Endpoints::setOverrides({{u"chart"_s, service.baseUrl()}}); }
    void TearDown() override { Endpoints::setOverrides({}); }
    FakeHttpService service;
    // Declared after the server and therefore destroyed before it, so the client does not outlive
    // the server it talks to.
    HttpClient client;
};

TEST_F(CurrencyRateFetch, asksTheChartServiceForOneDayOfFiveMinuteBars)
{
    // The service knows the tickers only as sent once encoded; anything else is an unknown symbol.
    const QByteArray usd = "/v8/finance/chart/CNY%3DX?range=1d&interval=5m";
    const QByteArray hkd = "/v8/finance/chart/HKDCNY%3DX?range=1d&interval=5m";
    const QByteArray day = TestEnvironment::dataFile(u"chart/usd-five-minute-day.json"_s);
    // Routes are registered under the decoded path, so a ticker sent with a bare "=" would reach
    // the handler too; comparing the raw target turns that case into a 404. The handler holds the
    // local byte arrays by reference, which works because the requests finish inside this test
    // body.
    for (const QString &path : {u"/v8/finance/chart/CNY=X"_s, u"/v8/finance/chart/HKDCNY=X"_s})
        service.on(path, [&](const FakeHttpService::Request &request) {
            return request.target == usd || request.target == hkd ? FakeHttpService::Reply::json(day)
                                                                  : FakeHttpService::Reply::json("{}", 404);
        });

    for (const auto &[currency, target] : {std::pair{PositionCurrency::usd, usd}, std::pair{PositionCurrency::hkd, hkd}}) {
        SCOPED_TRACE(target.toStdString());
        // Makes the count of one below apply to the current currency alone.
        service.clearRequests();
        const RateFetchResult result = QCoro::waitFor(averageCNYRate(currency, client));
        ASSERT_TRUE(result.rate.has_value()) << result.detail.toStdString();
        EXPECT_NEAR(*result.rate, 7.2, 1e-12);
        ASSERT_EQ(service.requests().size(), 1);
        EXPECT_TRUE(Wire::sent(service, service.requests().first(), "GET " + target + " HTTP/1.1",
                               {{"User-Agent", "Tallypup/0.4"}}));
    }
}

TEST_F(CurrencyRateFetch, onlyStatus200IsAnAnswer)
{
    // The body is a good chart answer each time, so the status alone causes the refusal. Even 203,
    // which belongs to the success range, is not accepted.
    for (int status : {203, 304, 429, 500}) {
        FakeHttpService::Reply reply = FakeHttpService::Reply::json(TestEnvironment::dataFile(u"chart/usd-five-minute-day.json"_s), status);
        service.enqueue(u"/v8/finance/chart/HKDCNY=X"_s, reply);
        const RateFetchResult result = QCoro::waitFor(averageCNYRate(PositionCurrency::hkd, client));
        EXPECT_FALSE(result.rate.has_value()) << status;
        EXPECT_EQ(result.error, RateFetchError::BadServerResponse) << status;
    }
}

TEST_F(CurrencyRateFetch, yuanNeedsNoRequest)
{
    // The base currency is worth exactly 1, so the rate comes back without touching the network.
    const RateFetchResult result = QCoro::waitFor(averageCNYRate(PositionCurrency::cny, client));
    EXPECT_EQ(result.rate, 1.0);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(CurrencyRateCache, roundTripsAndRejectsIncompleteRecords)
{
    CurrencyRateCache cache{{{u"CNY"_s, 1.0}, {u"USD"_s, 7.21}}, kNow};
    const CurrencyRateCache back = CurrencyRateCache::decode(cache.encode());
    EXPECT_EQ(back.rates, cache.rates);
    EXPECT_EQ(back.updatedAt, cache.updatedAt);
    // The timestamp is stored as seconds since 2001-01-01 00:00 UTC, not since 1970: 1773039600 -
    // 978307200 = 794732400.
    EXPECT_EQ(Json::parseObject(cache.encode()).value("updatedAt"_L1).toDouble(), 794732400.0);

    // A missing timestamp or a rate of the wrong JSON type fails the whole record, unlike a number
    // that is merely out of range.
    EXPECT_THROW(CurrencyRateCache::decode(R"({"rates":{"USD":7.2}})"), Json::DecodeError);
    EXPECT_THROW(CurrencyRateCache::decode(R"({"rates":{"USD":"7.2"},"updatedAt":1})"), Json::DecodeError);
    EXPECT_EQ(defaultRates(), (RateTable{{u"CNY"_s, 1.0}, {u"USD"_s, 7.2}, {u"HKD"_s, 0.92}}));
}

TEST(CurrencyRateCache, anEntryThatIsNoRateIsLeftOutAlone)
{
    // Numbers outside 0.001 to 1000 are dropped one by one, with both ends kept. Here USD, HKD,
    // EUR, GBP, JPY and NOK go, which gives the count of 6, and the remaining four survive.
    const CurrencyRateCache back = CurrencyRateCache::decode(
        R"({"rates":{"CNY":1,"USD":0,"HKD":-0.0,"EUR":-7.9,"GBP":1e-300,"JPY":1e14,"AUD":4.7,"CHF":0.001,"SEK":1000,"NOK":1000.01},"updatedAt":1})");
    EXPECT_EQ(back.rates, (RateTable{{u"CNY"_s, 1.0}, {u"AUD"_s, 4.7}, {u"CHF"_s, 0.001}, {u"SEK"_s, 1000.0}}));
    EXPECT_EQ(back.dropped, 6);
}
