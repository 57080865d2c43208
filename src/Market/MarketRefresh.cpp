/*
 * Works out how long to wait between market polls, and turns quotes, fetched trends and recorded
 * ticks into the snapshots that get published. A successful pass gathers symbols with
 * requestSymbols, then feeds the answers to indexSnapshots and positionSnapshots; a failed one
 * goes through failure, which fills gaps only. The functions keep no state between calls: the
 * caller hands in the previous snapshots and stores what comes back. The exception is the tick
 * books, which positionSnapshots updates in place and reads again in the same loop when it picks a
 * trend.
 */
#include "Market/MarketRefresh.h"

#include "Market/IntradayTickStore.h"
#include "Market/MarketSessionResolver.h"
#include "Market/MarketTime.h"
#include "Models/Currency.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

// The clamp keeps the shift within 0 to 4, so a negative or very large count cannot produce an
// invalid shift. Three failures while live give 3 * 8 = 24 s; three while idle give 60 * 8 = 480
// s, which the cap cuts to 300 s.
double MarketPollingCadence::delaySeconds(bool isMarketLive, bool isThrottled, int consecutiveFailures)
{
    const double base = !isMarketLive ? idleSeconds : (isThrottled ? backgroundSeconds : activeSeconds);
    const int shift = std::clamp(consecutiveFailures, 0, maxFailureBackoffShift);
    return std::min(maxBackoffSeconds, base * double(1 << shift));
}

// Rounds to the nearest millisecond instead of truncating, so a product that lands just under a
// whole number does not lose one.
std::chrono::milliseconds MarketPollingCadence::delay(bool isMarketLive, bool isThrottled, int consecutiveFailures)
{
    return std::chrono::milliseconds(qint64(std::llround(delaySeconds(isMarketLive, isThrottled, consecutiveFailures) * 1000)));
}

bool MarketPollingCadence::isTrendDue(const std::optional<QDateTime> &lastTrendPass, const QDateTime &now)
{
    if (!lastTrendPass)
        return true;
    // A clock set back must not hold trends off until it has caught up again.
    const qint64 elapsed = lastTrendPass->msecsTo(now);
    // Compared in milliseconds: 29,999 is not yet due, 30,000 is.
    return elapsed < 0 || elapsed >= qint64(trendMinimumInterval * 1000);
}

namespace MarketRefresh {

namespace {

// A market's phase depends on the market alone, so one lookup serves every
// symbol of it in a pass.
class PhaseCache {
public:
    explicit PhaseCache(QDateTime now) : m_now(std::move(now)) { }

    MarketSessionPhase phase(const QString &symbol)
    {
        const MarketRegion region = MarketSessionResolver::region(symbol);
        // The region's enum value is the index, so the array needs one slot per MarketRegion case;
        // a fifth case requires a larger array. Unknown has a slot too.
        std::optional<MarketSessionPhase> &slot = m_phases[size_t(region)];
        if (!slot)
            slot = MarketSessionResolver::session(symbol, m_now).phase;
        return *slot;
    }

private:
    QDateTime m_now;
    // An empty slot means not looked up yet, which differs from a stored phase of unknown.
    std::array<std::optional<MarketSessionPhase>, 4> m_phases;
};

// What record() can change in one session of a book.
struct SeriesMark {
    QString tradingDayKey;
    qsizetype tickCount = 0;
    std::optional<IntradayTick> last;

    // A missing book, or a session without ticks, gives a count of 0 and no last tick. The day key
    // is still taken from an existing book, so a change of day shows even when both sides have no
    // ticks.
    static SeriesMark of(const IntradaySeriesBook *book, USExtendedSession session)
    {
        SeriesMark mark;
        if (!book)
            return mark;
        mark.tradingDayKey = book->tradingDayKey;
        if (const auto it = book->sessions.constFind(session); it != book->sessions.cend() && !it->ticks.isEmpty()) {
            mark.tickCount = it->ticks.size();
            mark.last = it->ticks.constLast();
        }
        return mark;
    }

    // Comparing the last tick as well as the count catches a tick replaced in place, where the
    // count stays the same.
    bool operator==(const SeriesMark &other) const = default;
};

// Records the price; true when the book changed.
bool recordTick(IntradayBooks &books, const QString &symbol, double price, const QDateTime &at, USExtendedSession session)
{
    auto it = books.find(symbol);
    const bool existed = it != books.end();
    // Must be taken before the book is moved out below; afterwards the stored book no longer holds
    // its ticks to compare with.
    const SeriesMark before = SeriesMark::of(existed ? &*it : nullptr, session);
    std::optional<IntradaySeriesBook> old;
    if (existed)
        old = std::move(*it);
    IntradaySeriesBook updated = IntradayTickStore::record(std::move(old), price, at, session);
    // A symbol's first book counts as a change whatever was recorded in it. For an existing book
    // only the given session is compared.
    const bool changed = !existed || SeriesMark::of(&updated, session) != before;
    if (existed)
        *it = std::move(updated);
    else
        books.insert(symbol, std::move(updated));
    return changed;
}

// The ticks' New York "HH:mm" labels. A series spans at most a day, so when its
// first and last tick share an offset every tick does, and one time-zone
// lookup serves them all (it is most of the cost of a refresh otherwise).
QStringList recordedTimeLabels(const IntradaySeries &series)
{
    if (series.ticks.isEmpty())
        return {};
    const int offset = NewYorkTime::offsetSeconds(series.ticks.constFirst().time);
    // The offsets differ when the series crosses a daylight-saving switch. One shared offset would
    // then mislabel part of the ticks by an hour, so the labels come from the tick store instead.
    if (NewYorkTime::offsetSeconds(series.ticks.constLast().time) != offset)
        return IntradayTickStore::timeLabels(series);
    QStringList labels;
    labels.reserve(series.ticks.size());
    for (const IntradayTick &tick : series.ticks)
        labels.append(WallClock::at(tick.time, offset).clockText());
    return labels;
}

// Fills the trend fields only; the price and change already set on the snapshot stay. The labels
// and positions are derived from the same series as the values, so they have to be replaced
// together.
void applyRecordedTrend(PositionMarketSnapshot &snapshot, const IntradaySeriesBook &book, const IntradaySeries &series,
                        const QDateTime &now)
{
    snapshot.trend = series.values();
    snapshot.trendTimes = recordedTimeLabels(series);
    snapshot.trendXPositions = IntradayTickStore::normalizedXPositions(series, book.tradingDayKey, now);
    snapshot.trendWindowLabel = IntradayTickStore::windowLabel(series, book.tradingDayKey, now).value_or(QString());
    snapshot.source = TrendSource::recorded;
}

} // namespace

QList<WatchIndex> indexList(const QList<WatchIndex> &watched)
{
    return watched.isEmpty() ? IndexCatalog::defaults() : watched;
}

// The set answers whether a symbol was already added while the list keeps the order, so the first
// occurrence decides the place. Symbols are compared exactly as written, case included.
QStringList requestSymbols(const QList<WatchIndex> &indices, const QList<Position> &positions)
{
    QStringList symbols;
    QSet<QString> seen;
    auto add = [&](const QString &symbol) {
        if (symbol.isEmpty() || seen.contains(symbol))
            return;
        seen.insert(symbol);
        symbols.append(symbol);
    };
    for (const WatchIndex &index : indices)
        add(index.symbol);
    for (const Position &position : positions)
        if (position.symbol)
            add(*position.symbol);
    return symbols;
}

bool hasLiveSession(const QStringList &symbols, const QDateTime &now)
{
    PhaseCache phases(now);
    // Stops at the first symbol in a refreshing phase, and the cache limits the session lookups to
    // one per region however long the list is.
    return std::any_of(symbols.cbegin(), symbols.cend(), [&](const QString &symbol) {
        return MarketSessionPhases::shouldRefreshLatestPrice(phases.phase(symbol));
    });
}

USExtendedSession preferredSession(const std::optional<USExtendedSession> &selected, const QDateTime &now)
{
    if (selected)
        return *selected;
    return USExtendedSessions::current(now).value_or(USExtendedSession::overnight);
}

QList<MarketIndexSnapshot> indexSnapshots(const QList<WatchIndex> &indices, const QuoteMap &quotes)
{
    QList<MarketIndexSnapshot> out;
    out.reserve(indices.size());
    for (const WatchIndex &index : indices) {
        // Starts from the placeholder values, which stay when the quotes lack the symbol. Unlike a
        // position's price, an index price follows its quote in every phase.
        MarketIndexSnapshot snapshot{index.symbol, index.name, 0, std::nullopt, std::nullopt};
        if (const auto quote = quotes.constFind(index.symbol); quote != quotes.cend()) {
            snapshot.price = quote->price;
            snapshot.change = quote->change;
            snapshot.changePercent = quote->percent;
        }
        out.append(std::move(snapshot));
    }
    return out;
}

PositionMarketSnapshot emptySnapshot()
{
    return PositionMarketSnapshot{};
}

// Quotes and books are looked up by symbol, previous snapshots and fetched trends by position id.
// Two positions in one symbol therefore share a quote and a book but keep separate snapshots.
SnapshotPass positionSnapshots(const QList<Position> &positions, const SnapshotInputs &inputs, IntradayBooks &books)
{
    SnapshotPass pass;
    pass.snapshots.reserve(positions.size());
    PhaseCache phases(inputs.now);
    for (const Position &position : positions) {
        const QString symbol = position.symbol.value_or(QString());
        // An empty symbol is treated like a missing quote, so such a position keeps its previous
        // figures.
        const auto quoteIt = symbol.isEmpty() ? inputs.quotes.cend() : inputs.quotes.constFind(symbol);
        const QuoteValue *quote = quoteIt != inputs.quotes.cend() ? &*quoteIt : nullptr;
        const auto previousIt = inputs.previous.constFind(position.id);
        const PositionMarketSnapshot *previous = previousIt != inputs.previous.cend() ? &*previousIt : nullptr;
        const MarketSessionPhase phase = symbol.isEmpty() ? MarketSessionPhase::unknown : phases.phase(symbol);

        PositionMarketSnapshot snapshot;
        if (!quote) {
            // An answer that leaves a holding out (or priced it at 0, as in an
            // auction) says nothing about it: its last good price and change
            // stand, as after a failed refresh, and the total keeps counting it.
            if (previous) {
                snapshot.currentPrice = previous->currentPrice;
                snapshot.changeAmount = previous->changeAmount;
                snapshot.changePercent = previous->changePercent;
            }
        } else {
            // Outside the refreshing phases the shown price is frozen. With a previous price of
            // 10.0 and a closed market, a quote of 10.2 leaves 10.0 standing; without a previous
            // price 10.2 is taken, so a first pass at night still shows a price.
            if (MarketSessionPhases::shouldRefreshLatestPrice(phase) || !previous || !previous->currentPrice)
                snapshot.currentPrice = quote->price;
            else
                snapshot.currentPrice = previous->currentPrice;
            snapshot.changeAmount = quote->change;
            snapshot.changePercent = quote->percent;
        }

        // Only US sessions: the books are kept by New York day and charted against New York hours,
        // while Shanghai and Hong Kong have pre-market and after-hours phases of their own.
        if (quote && Currency::hasMarketPrefix(symbol, "us"_L1)) {
            // The |= runs recordTick for each such position even once booksChanged is true; a
            // short-circuiting || would skip the recording after the first change.
            if (const auto session = USExtendedSessions::from(phase))
                pass.booksChanged |= recordTick(books, symbol, quote->price, inputs.now, *session);
        }

        const auto fetched = inputs.trends.constFind(position.id);
        // A fetched trend of one value or none is passed over, and the branches below decide.
        // Chart positions and window label are not set here and keep their defaults.
        if (fetched != inputs.trends.cend() && fetched->values.size() > 1) {
            snapshot.trend = fetched->values;
            snapshot.trendTimes = fetched->times;
            snapshot.source = TrendSource::api;
        } else if (previous && previous->source == TrendSource::api && previous->trend.size() > 1) {
            snapshot.trend = previous->trend;
            snapshot.trendTimes = previous->trendTimes;
            snapshot.trendXPositions = previous->trendXPositions;
            snapshot.trendWindowLabel = previous->trendWindowLabel;
            // The source has to stay api: the next pass checks it before carrying the trend on,
            // and would otherwise drop it after one round.
            snapshot.source = TrendSource::api;
        } else if (!symbol.isEmpty()) {
            // Looked up after the recording step, so a tick recorded just now is already part of
            // the chart. Recorded trends are rebuilt from the book on each pass, not copied from
            // the previous snapshot.
            if (const auto book = books.constFind(symbol); book != books.cend()) {
                // The session on display, which may differ from the one that just received a tick.
                const auto series = book->sessions.constFind(inputs.preferredSession);
                if (series != book->sessions.cend() && series->isChartable())
                    applyRecordedTrend(snapshot, *book, *series, inputs.now);
            }
        }
        pass.snapshots.insert(position.id, std::move(snapshot));
    }
    return pass;
}

FailureOutcome failure(int consecutiveFailures, bool hasSucceededBefore, const QList<WatchIndex> &indices,
                       const QList<MarketIndexSnapshot> &published, const QList<Position> &positions,
                       const PositionMarkets &positionMarkets)
{
    FailureOutcome outcome;
    // A negative count is treated as 0, so -2 becomes 1, while 16 stays 16. The polling delay
    // stops doubling at four failures, well before this limit.
    outcome.consecutiveFailures = std::min(std::max(consecutiveFailures, 0) + 1, kMaxConsecutiveFailures);
    outcome.message = hasSucceededBefore ? kFailureShowingLastData : kFailureShowingLocalTrend;
    // An empty quote map makes each index a placeholder with price 0 and no change.
    if (published.isEmpty())
        outcome.indices = indexSnapshots(indices, {});
    // Works on a copy, which is handed over only if a position was added; otherwise the result
    // stays unset and the caller can tell that nothing changed.
    PositionMarkets completed = positionMarkets;
    bool added = false;
    for (const Position &position : positions) {
        if (!completed.contains(position.id)) {
            completed.insert(position.id, emptySnapshot());
            added = true;
        }
    }
    if (added)
        outcome.positionMarkets = std::move(completed);
    return outcome;
}

} // namespace MarketRefresh
