#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Market/Brokerage/AlpacaRecords.h"
#include "Market/Quotes/MinuteTrend.h"
#include "Market/Quotes/QuoteValue.h"
#include "Market/USExtendedSession.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

// The user's key pair for the brokerage market-data service, as sent.
struct AlpacaKeyPair {
    QString apiKey;
    QString apiSecret;

    bool isComplete() const { return !apiKey.isEmpty() && !apiSecret.isEmpty(); }
    bool operator==(const AlpacaKeyPair &other) const = default;
};

// Why a brokerage call gave nothing. The description completes the status
// line "Alpaca 夜盘连接失败：…".
struct AlpacaMarketError {
    enum class Kind {
        badResponse,        // any status but 200 (and not 401/403)
        invalidCredentials, // 401 or 403
        timeout,
        network,
        undecodable,
        unsafeKeys,         // a key holds a line break or another control character
    };
    Kind kind = Kind::network;
    int status = 0;

    QString description() const;
    bool operator==(const AlpacaMarketError &other) const = default;
};

template<typename T>
struct AlpacaResult {
    std::optional<T> value;
    AlpacaMarketError error;

    // Nothing fetched yet reads as a failure, never as an empty success.
    AlpacaResult() = default;
    AlpacaResult(T result) : value(std::move(result)) { }
    AlpacaResult(AlpacaMarketError failure) : error(failure) { }
    bool ok() const { return value.has_value(); }
};

// The brokerage (Alpaca) market-data client: overnight snapshots that re-price
// US symbols during the overnight session, and the one-minute bars of one
// symbol's extended session so far. Every request carries the key pair, and
// only a 200 with a decodable body counts.
class AlpacaClient {
public:
    static constexpr std::chrono::milliseconds kTimeout{10000};
    static constexpr QByteArrayView kUserAgent{"Tallypup/0.5"};

    explicit AlpacaClient(HttpClient http = HttpClient());

    // The service ticker: the symbol without its "us", upper-cased (usaapl -> AAPL).
    static QString serviceTicker(const QString &symbol);

    // Whether a key pair may go into request headers at all.
    static bool hasUnsafeCharacters(QStringView key);

    // The GET with the key headers, Accept and User-Agent in that order; none
    // when a key would break the headers.
    static std::optional<HttpRequest> request(const QUrl &url, const AlpacaKeyPair &keys);

    // None for 200; 401 and 403 are invalid credentials; anything else a bad response.
    static std::optional<AlpacaMarketError> validate(int status);

    static QUrl snapshotsUrl(const QStringList &tickers);
    static QUrl barsUrl(const QString &ticker, USExtendedSession session, const QDateTime &start, const QDateTime &end);

    // The span the bars request covers at `now`: the session window of now's
    // trading day, cut at now; none before the session has begun.
    struct BarsSpan {
        QDateTime start;
        QDateTime end;
    };
    static std::optional<BarsSpan> barsSpan(USExtendedSession session, const QDateTime &now);

    // The close of the last regular session that ended before `at`: the
    // daily bar once its session (its New York day, to 16:00 or 13:00 on an
    // early close) is over, else the bar before it. Outside regular hours the
    // daily bar is already the finished session, so the bar before it would
    // measure across two. A daily bar without a readable time cannot show it
    // is over. None unless the chosen close is a price.
    static std::optional<double> previousClose(const AlpacaSnapshot &snapshot, const QDateTime &at);

    // Quotes for the symbols the snapshots price at `at`: the first positive
    // of the quote midpoint, the minute bar's close and the last trade;
    // change and percent against the batch quote, else the snapshot's
    // previous close.
    static QuoteMap overnightQuotes(const QStringList &symbols, const AlpacaSnapshots &snapshots,
                                    const QuoteMap &fallbackQuotes, const QDateTime &at);

    // The bars of `ticker` (exact key) as a trend: closes above zero with
    // their New York "HH:mm" labels.
    static MinuteTrend trend(const AlpacaBarsResponse &response, const QString &ticker);

    // "HH:mm" in New York time of an ISO 8601 instant, with or without fraction.
    static std::optional<QString> easternMinuteLabel(const std::optional<QString> &timestamp);

    // No symbol with a ticker, or no endpoint: an empty result without a request.
    QCoro::Task<AlpacaResult<QuoteMap>> fetchOvernightQuotes(QStringList symbols, QuoteMap fallbackQuotes,
                                                              AlpacaKeyPair keys, CancellationToken token = {});

    // Empty without a ticker, an endpoint or a begun session (no request then).
    QCoro::Task<AlpacaResult<MinuteTrend>> fetchExtendedTrend(QString symbol, USExtendedSession session, QDateTime now,
                                                               AlpacaKeyPair keys, CancellationToken token = {});

private:
    HttpClient m_http;
};
