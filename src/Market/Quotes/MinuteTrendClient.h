#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Market/Quotes/FetchResult.h"
#include "Market/Quotes/MinuteTrend.h"
#include "Models/Position.h"

#include <QHash>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <functional>

// Today's minute line of one symbol from the minute-trend service.
class MinuteTrendClient {
public:
    explicit MinuteTrendClient(HttpClient http = HttpClient());

    // Fails on transport errors, any status but 200, and answers that do not
    // decode; a symbol the answer lacks is an empty trend.
    QCoro::Task<FetchResult<MinuteTrend>> fetch(QString symbol, CancellationToken token = {});

    // The request address: "code" carries the symbol unchanged, percent-encoded.
    static QUrl url(const QString &symbol);

private:
    HttpClient m_http;
};

namespace MinuteTrends {

inline constexpr int kMaxConcurrentFetches = 6;

using Fetch = std::function<QCoro::Task<FetchResult<MinuteTrend>>(QString symbol, CancellationToken token)>;

// The trend of every position that has a symbol (two positions with one
// symbol ask twice), keyed by position id. At most kMaxConcurrentFetches
// requests are in flight; they start in position order, the next as soon as
// one ends. A failed fetch leaves its position out. Cancelling the token
// starts nothing more and hands the in-flight fetches the same token.
QCoro::Task<QHash<QUuid, MinuteTrend>> fetchConcurrently(QList<Position> positions, Fetch fetch,
                                                         CancellationToken token = {});

} // namespace MinuteTrends
