/*
 * Refreshes quotes as a chain over one map: the batch answer fills it, an optional overnight step
 * may change it and returns the symbols it covered, and the US fallbacks then get the same map
 * along with that set. Minute trends bypass this chain and go to their own client.
 */
#include "Market/Quotes/QuoteService.h"

#include "Market/MarketSessionResolver.h"

QuoteService::QuoteService(HttpClient http, UsQuoteFallbacks::Options fallbackOptions)
    : m_batch(http)
    , m_fallbacks(http, fallbackOptions)
    , m_trends(http)
{
}

MarketSessionPhase QuoteService::currentPhase(const QString &symbol)
{
    return MarketSessionResolver::session(symbol).phase;
}

QCoro::Task<FetchResult<QuoteMap>> QuoteService::fetchQuotes(QStringList symbols, CancellationToken token,
                                                             PhaseOf phaseOf, OvernightStep overnight)
{
    FetchResult<QuoteMap> batch = co_await m_batch.fetch(symbols, token);
    // A failed batch ends the refresh here, so m_lastFallbackReport keeps the report of an earlier
    // pass.
    if (!batch.ok() || symbols.isEmpty())
        co_return batch;
    QuoteMap quotes = std::move(batch.value());

    QSet<QString> covered;
    if (overnight)
        covered = co_await overnight(symbols, &quotes, token);
    // The map is a local of this coroutine and lives on across the await, so passing its address
    // is sound as long as the callee is awaited here.
    m_lastFallbackReport = co_await m_fallbacks.repriceQuotes(symbols, covered, phaseOf ? phaseOf : PhaseOf(&currentPhase),
                                                              &quotes, token);
    co_return quotes;
}

QCoro::Task<FetchResult<MinuteTrend>> QuoteService::fetchMinuteTrend(QString symbol, CancellationToken token)
{
    co_return co_await m_trends.fetch(std::move(symbol), std::move(token));
}

QCoro::Task<QHash<QUuid, MinuteTrend>> QuoteService::fetchMinuteTrendsConcurrently(QList<Position> positions,
                                                                                   CancellationToken token,
                                                                                   MinuteTrends::Fetch fetch)
{
    // The default fetch captures this, so the service must outlive the returned task.
    if (!fetch)
        fetch = [this](QString symbol, CancellationToken t) { return fetchMinuteTrend(std::move(symbol), std::move(t)); };
    co_return co_await MinuteTrends::fetchConcurrently(std::move(positions), std::move(fetch), std::move(token));
}
