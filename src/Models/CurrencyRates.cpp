/*
 * Fetches, averages and stores the yuan rates for the currencies the holdings use.
 * requiredCurrencies() names what is needed, shouldRefresh() decides whether the table at hand
 * will do, and refreshedRates() updates it through a fetch function supplied by the caller.
 * averageCNYRate() does the request for one currency and leaves reading the answer to
 * averageFromChart(). CurrencyRateCache carries a table and its time stamp to and from JSON.
 */
#include "Models/CurrencyRates.h"

#include "Foundation/Endpoints.h"
#include "Foundation/Http.h"
#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"
#include "Models/MarketBounds.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

CurrencyRateCache CurrencyRateCache::decode(const QByteArray &json)
{
    const Json::ObjectReader reader(Json::parseObject(json));
    CurrencyRateCache cache;
    const QJsonObject rates = reader.objectAt("rates"_L1);
    for (auto it = rates.begin(); it != rates.end(); ++it) {
        // A value that is not a number throws and fails the whole cache, unlike a number out of
        // bounds, which is merely counted as dropped.
        const double rate = Json::toNumber(it.value(), it.key());
        // One absurd rate costs only itself: the default stands in for it.
        if (MarketBounds::isCnyRate(rate))
            cache.rates.insert(it.key(), rate);
        else
            ++cache.dropped;
    }
    cache.updatedAt = reader.referenceDate("updatedAt"_L1);
    return cache;
}

// The dropped count is not written, so decoding and encoding again leaves out the rejected entries
// without a trace.
QByteArray CurrencyRateCache::encode() const
{
    QJsonObject rateObject;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it)
        rateObject.insert(it.key(), Json::number(it.value()));
    QJsonObject object;
    object.insert("rates"_L1, rateObject);
    object.insert("updatedAt"_L1, Json::referenceDate(updatedAt));
    return Json::compact(object);
}

namespace CurrencyRateService {

// Built on first use and shared from then on. Walking the enum's cases means a new currency gets
// its entry here without further change.
const RateTable &defaultRates()
{
    static const RateTable table = [] {
        RateTable out;
        for (PositionCurrency currency : Enum::allCases<PositionCurrency>())
            out.insert(Enum::rawValue(currency), Currency::defaultCNYRate(currency));
        return out;
    }();
    return table;
}

// The set merges repeats: usAAPL, usMSFT and hk00700 give usd and hkd. Yuan holdings alone give an
// empty set, for which shouldRefresh() answers false.
std::set<PositionCurrency> requiredCurrencies(const QList<Position> &positions)
{
    std::set<PositionCurrency> out;
    for (const Position &position : positions) {
        const PositionCurrency currency = Currency::forSymbol(position.symbol);
        if (currency != PositionCurrency::cny)
            out.insert(currency);
    }
    return out;
}

bool shouldRefresh(const std::set<PositionCurrency> &required, const RateTable &rates,
                   const std::optional<QDateTime> &updatedAt, const QDateTime &now, double freshnessSeconds)
{
    if (required.empty())
        return false;
    // A stamp in the future (a clock set back, a hand-edited cache) vouches for nothing.
    const qint64 ageMs = updatedAt ? updatedAt->msecsTo(now) : -1;
    // With no stamp the age is -1 and counts as stale. At the default of 1800 seconds, an age of
    // 1,799,999 ms is still fresh and 1,800,000 ms is not.
    const bool fresh = ageMs >= 0 && double(ageMs) / 1000.0 < freshnessSeconds;
    if (!fresh)
        return true;
    // A fresh stamp is not enough, as a newly added holding may need a currency the table lacks.
    // The negated comparison also catches NaN, which "<= 0" would let through.
    for (PositionCurrency currency : required) {
        const auto it = rates.constFind(Enum::rawValue(currency));
        if (it == rates.cend() || !(*it > 0))
            return true;
    }
    return false;
}

// The arguments are taken by value so that they live in the coroutine's frame and stay valid while
// it waits on a fetch.
QCoro::Task<RefreshedRates> refreshedRates(RateTable currentRates, std::set<PositionCurrency> required, FetchRate fetchRate)
{
    RefreshedRates result{std::move(currentRates), false};
    // The yuan is set to 1 whatever the incoming table held, because requiredCurrencies() leaves
    // it out and the loop would not correct it.
    result.rates.insert(u"CNY"_s, 1.0);
    for (PositionCurrency currency : required) {
        const QString code = Enum::rawValue(currency);
        const std::optional<double> fetched = co_await fetchRate(currency);
        // If both fetches fail with USD at 7.1 in the table and HKD absent, USD stays 7.1, HKD
        // becomes 0.92 and didFetchRates stays false. That flag tells the caller whether the table
        // holds anything newly fetched.
        if (fetched) {
            result.rates.insert(code, *fetched);
            result.didFetchRates = true;
        } else if (!result.rates.contains(code)) {
            result.rates.insert(code, Currency::defaultCNYRate(currency));
        }
    }
    co_return result;
}

// Tries the mean of the first result's closes, then its market price, and otherwise reports an
// error. Decoding errors are caught here, so they reach the caller as a result and not as an
// exception.
RateFetchResult averageFromChart(const QByteArray &body)
{
    RateFetchResult result;
    try {
        const Json::ObjectReader root(Json::parseObject(body));
        const Json::ObjectReader chart(root.objectAt("chart"_L1));
        const std::optional<QJsonArray> results = chart.optionalArray("result"_L1);
        if (!results || results->isEmpty()) {
            // Every element must still decode before we give up on the answer.
            result.error = RateFetchError::CannotParseResponse;
            result.detail = u"no result"_s;
            return result;
        }
        std::optional<double> regularMarketPrice;
        QList<double> closes;
        bool first = true;
        // The loop visits every result although the first alone supplies values, so a malformed
        // later element still fails the whole answer.
        for (const QJsonValue &element : *results) {
            const Json::ObjectReader entry(element);
            const Json::ObjectReader meta(entry.objectAt("meta"_L1));
            const auto price = meta.optionalNumber("regularMarketPrice"_L1);
            // Read for the type check alone; a previous close of the wrong type fails the answer
            // even though the value is not used.
            meta.optionalNumber("chartPreviousClose"_L1);
            meta.optionalNumber("previousClose"_L1);
            const Json::ObjectReader indicators(entry.objectAt("indicators"_L1));
            const QJsonArray quotes = indicators.array("quote"_L1);
            QList<double> elementCloses;
            bool firstQuote = true;
            for (const QJsonValue &quoteValue : quotes) {
                const Json::ObjectReader quote(quoteValue);
                if (const auto closeList = quote.optionalArray("close"_L1)) {
                    for (const QJsonValue &close : *closeList) {
                        if (close.isNull())
                            continue;
                        // The conversion comes before the firstQuote test so that closes in later
                        // quotes are checked for type as well. A number out of bounds is left out
                        // of the mean without failing anything.
                        const double number = Json::toNumber(close, u"close");
                        if (firstQuote && MarketBounds::isCnyRate(number))
                            elementCloses.append(number);
                    }
                }
                firstQuote = false;
            }
            if (first) {
                regularMarketPrice = price;
                closes = elementCloses;
            }
            first = false;
        }
        if (!closes.isEmpty()) {
            double sum = 0;
            for (double close : closes)
                sum += close;
            // Nulls count in neither the sum nor the divisor: 7.1, null, 7.3 gives 14.4 / 2 = 7.2.
            // On success the error field keeps its initial Transport, so callers must look at rate
            // first.
            result.rate = sum / double(closes.size());
            return result;
        }
        if (regularMarketPrice && MarketBounds::isCnyRate(*regularMarketPrice)) {
            result.rate = *regularMarketPrice;
            return result;
        }
        result.error = RateFetchError::CannotParseResponse;
        result.detail = u"no close nor price that is a rate"_s;
    } catch (const Json::DecodeError &error) {
        result.error = RateFetchError::Decoding;
        result.detail = QString::fromUtf8(error.what());
    }
    return result;
}

// The client is held by reference and must outlive the task, while the token is the coroutine's
// own copy.
QCoro::Task<RateFetchResult> averageCNYRate(PositionCurrency currency, HttpClient &client, CancellationToken token)
{
    const std::optional<QString> ticker = Currency::yahooTicker(currency);
    // The yuan has no ticker and gets its rate of 1 without a request.
    if (!ticker) {
        RateFetchResult one;
        one.rate = 1.0;
        co_return one;
    }
    // The ticker's "=" goes out as "%3D" (CNY%3DX), encoded here once and never again.
    const QUrl url = Endpoints::url(Endpoints::Service::Chart, "/v8/finance/chart/" + Endpoints::encoded(*ticker),
                                    {{u"range"_s, u"1d"_s}, {u"interval"_s, u"5m"_s}});
    RateFetchResult result;
    if (!url.isValid() || url.host().isEmpty()) {
        result.error = RateFetchError::BadURL;
        co_return result;
    }
    // Built outside the co_await: GCC 12 mis-compiles braced lists of literals there.
    QList<QPair<QByteArray, QByteArray>> headers;
    headers.append({QByteArrayLiteral("User-Agent"), QByteArrayLiteral("Tallypup/0.4")});
    const HttpResponse response = co_await client.get(url, headers, std::chrono::milliseconds(8000), token);
    // Whether an answer arrived is settled before its status is looked at, so a lost connection is
    // reported as Transport and not as a bad status.
    if (!response.arrived()) {
        result.error = response.error == HttpResponse::Error::InvalidUrl ? RateFetchError::BadURL : RateFetchError::Transport;
        result.detail = response.errorText;
        co_return result;
    }
    if (response.status != 200) {
        result.error = RateFetchError::BadServerResponse;
        result.detail = u"HTTP "_s + QString::number(response.status);
        co_return result;
    }
    co_return averageFromChart(response.body);
}

} // namespace CurrencyRateService
