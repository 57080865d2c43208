#pragma once

#include "Market/IntradaySeriesBook.h"
#include "Market/MarketSessionPhase.h"
#include "Market/Quotes/MinuteTrend.h"
#include "Market/Quotes/QuoteValue.h"
#include "Market/USExtendedSession.h"
#include "Models/Position.h"
#include "Models/WatchIndex.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <optional>

// How long the market loop waits between passes, and when a pass asks for
// minute trends. Pure rules; the store supplies liveness, throttling and the
// failure count.
struct MarketPollingCadence {
    static constexpr double activeSeconds = 3.0;
    static constexpr double idleSeconds = 60.0;
    static constexpr double backgroundSeconds = 15.0;
    static constexpr double trendMinimumInterval = 30.0;
    static constexpr int maxFailureBackoffShift = 4;
    static constexpr double maxBackoffSeconds = 300.0;

    // 3 s live, 15 s live but throttled, 60 s with every market closed (the
    // throttle then plays no part); doubled per consecutive failure up to
    // 16 times, never beyond 300 s.
    static double delaySeconds(bool isMarketLive, bool isThrottled, int consecutiveFailures);
    static std::chrono::milliseconds delay(bool isMarketLive, bool isThrottled, int consecutiveFailures);

    // A pass asks for trends when none has yet, or 30 s or more after the last
    // that did (or when the clock has been set back since).
    static bool isTrendDue(const std::optional<QDateTime> &lastTrendPass, const QDateTime &now);
};

// The pure steps of one market refresh: what to ask for, and how the answers
// become the published index and position snapshots. The store runs the
// network steps and owns the state these functions read and return.
namespace MarketRefresh {

// The failure count never grows beyond this.
inline constexpr int kMaxConsecutiveFailures = 16;

// The watched indices, or the default ones when none is watched.
QList<WatchIndex> indexList(const QList<WatchIndex> &watched);

// The index symbols, then the positions' non-empty symbols, each once, in
// that order (one batch request carries them all).
QStringList requestSymbols(const QList<WatchIndex> &indices, const QList<Position> &positions);

// Whether any of the symbols is in a phase whose quotes move prices (pre-market,
// regular, after-hours, overnight). No symbols: not live.
bool hasLiveSession(const QStringList &symbols, const QDateTime &now);

// The chosen session, else the extended session under way now, else overnight.
USExtendedSession preferredSession(const std::optional<USExtendedSession> &selected, const QDateTime &now);

// One snapshot per index, in list order: its quote, or price 0 and no change
// when the answer lacked it.
QList<MarketIndexSnapshot> indexSnapshots(const QList<WatchIndex> &indices, const QuoteMap &quotes);

PositionMarketSnapshot emptySnapshot();

struct SnapshotInputs {
    const QuoteMap &quotes;
    const PositionMarkets &previous;
    const QHash<QUuid, MinuteTrend> &trends;
    // The refresh time: the time of every tick and of the chart places.
    QDateTime now;
    USExtendedSession preferredSession = USExtendedSession::overnight;
};

struct SnapshotPass {
    PositionMarkets snapshots;
    // A tick was added or replaced, or a book started a new trading day.
    bool booksChanged = false;
};

// A snapshot per position. In a price-refreshing phase the price is the
// quote's; otherwise the previous price, else the quote's. Change and percent
// follow the quote. Without a quote the previous price, change and percent
// stay. US extended-hours quotes are
// recorded into `books` before the trend is chosen: fetched (more than one
// value), kept (the previous api trend), recorded (the preferred session's
// ticks), or none.
SnapshotPass positionSnapshots(const QList<Position> &positions, const SnapshotInputs &inputs, IntradayBooks &books);

// What a failed refresh leaves published.
struct FailureOutcome {
    int consecutiveFailures = 0;
    QString message;
    // Only set when they change: placeholders for an empty index row, and
    // empty snapshots for positions that have none yet.
    std::optional<QList<MarketIndexSnapshot>> indices;
    std::optional<PositionMarkets> positionMarkets;
};

inline const QString kFailureShowingLastData = QStringLiteral("行情连接失败，正在展示上次数据");
inline const QString kFailureShowingLocalTrend = QStringLiteral("行情连接失败，当前展示本地走势");

// The last prices and trends stay: existing snapshots are never replaced.
FailureOutcome failure(int consecutiveFailures, bool hasSucceededBefore, const QList<WatchIndex> &indices,
                       const QList<MarketIndexSnapshot> &published, const QList<Position> &positions,
                       const PositionMarkets &positionMarkets);

} // namespace MarketRefresh
