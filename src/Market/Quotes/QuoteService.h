#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Market/Quotes/BatchQuoteClient.h"
#include "Market/Quotes/MinuteTrendClient.h"
#include "Market/Quotes/UsQuoteFallbacks.h"
#include "Models/Position.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <QCoroTask>

#include <functional>

// The quote sources of a market refresh, for the store to own: one batch of
// quotes re-priced for US extended hours, and the positions' minute trends.
class QuoteService {
public:
    using PhaseOf = UsQuoteFallbacks::PhaseOf;
    // Re-prices symbols before the fallbacks (the brokerage's overnight
    // snapshots) and returns the symbols it priced; the fallbacks skip them.
    using OvernightStep =
        std::function<QCoro::Task<QSet<QString>>(QStringList symbols, QuoteMap *quotes, CancellationToken token)>;

    explicit QuoteService(HttpClient http = HttpClient(), UsQuoteFallbacks::Options fallbackOptions = {});

    // The session resolver's phase of a symbol now.
    static MarketSessionPhase currentPhase(const QString &symbol);

    // The batch step, then `overnight` when given, then the US fallback step.
    // Only the batch step can fail the call; the others only replace quotes.
    // `phaseOf` defaults to currentPhase.
    QCoro::Task<FetchResult<QuoteMap>> fetchQuotes(QStringList symbols, CancellationToken token = {},
                                                   PhaseOf phaseOf = {}, OvernightStep overnight = {});

    QCoro::Task<FetchResult<MinuteTrend>> fetchMinuteTrend(QString symbol, CancellationToken token = {});

    // Every position's trend, six requests at most at a time; `fetch` (the
    // brokerage-first fetch, say) defaults to fetchMinuteTrend.
    QCoro::Task<QHash<QUuid, MinuteTrend>> fetchMinuteTrendsConcurrently(QList<Position> positions,
                                                                         CancellationToken token = {},
                                                                         MinuteTrends::Fetch fetch = {});

    UsQuoteFallbacks &fallbacks() { return m_fallbacks; }
    // What the last fallback step did (asked, re-priced, left for later).
    const UsQuoteFallbacks::StepReport &lastFallbackReport() const { return m_lastFallbackReport; }

private:
    BatchQuoteClient m_batch;
    UsQuoteFallbacks m_fallbacks;
    MinuteTrendClient m_trends;
    UsQuoteFallbacks::StepReport m_lastFallbackReport;
};
