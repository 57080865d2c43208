#pragma once

#include "Foundation/Cancellation.h"
#include "Models/Currency.h"
#include "Models/Position.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <set>

class HttpClient;

// The last successfully fetched rates, as stored under "tallypup.currencyRates.v1".
struct CurrencyRateCache {
    RateTable rates;
    QDateTime updatedAt;
    // Entries decode() left out because they are not a rate (MarketBounds::isCnyRate).
    qsizetype dropped = 0;

    // Throws Json::DecodeError / Json::EncodeError.
    static CurrencyRateCache decode(const QByteArray &json);
    QByteArray encode() const;
};

// Why one rate could not be fetched.
enum class RateFetchError {
    BadURL,
    BadServerResponse,   // status other than 200
    CannotParseResponse, // no result, or no close nor price that is a rate
    Decoding,            // the answer is not the expected JSON
    Transport,           // timeout, no connection, cancelled
};

struct RateFetchResult {
    std::optional<double> rate;
    RateFetchError error = RateFetchError::Transport;
    QString detail;
};

namespace CurrencyRateService {

inline constexpr double kFreshnessSeconds = 1800;

// {"CNY": 1, "USD": 7.2, "HKD": 0.92}
const RateTable &defaultRates();

// The foreign currencies the holdings need (never CNY), in declaration order.
std::set<PositionCurrency> requiredCurrencies(const QList<Position> &positions);

bool shouldRefresh(const std::set<PositionCurrency> &required, const RateTable &rates,
                   const std::optional<QDateTime> &updatedAt, const QDateTime &now,
                   double freshnessSeconds = kFreshnessSeconds);

struct RefreshedRates {
    RateTable rates;
    bool didFetchRates = false;
};

// Asynchronous fetch of one rate; an absent value means the fetch failed.
using FetchRate = std::function<QCoro::Task<std::optional<double>>(PositionCurrency)>;

// One fetch at a time; a failure keeps the existing entry or fills the default.
QCoro::Task<RefreshedRates> refreshedRates(RateTable currentRates, std::set<PositionCurrency> required, FetchRate fetchRate);

// The chart answer's mean of closes that are rates, else its regular price when
// that is one (MarketBounds::isCnyRate).
RateFetchResult averageFromChart(const QByteArray &body);

// Fetches one day of five-minute closes from the chart service.
QCoro::Task<RateFetchResult> averageCNYRate(PositionCurrency currency, HttpClient &client, CancellationToken token = {});

} // namespace CurrencyRateService
