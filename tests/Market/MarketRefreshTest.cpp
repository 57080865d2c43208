/*
 * Exercises one market refresh from its timing to its result: how long to wait, which symbols to
 * request, and how quotes, fetched trends and the previous snapshots merge into new ones. Most
 * tests are tables of cases run at a fixed instant, so nothing depends on the real clock.
 * positionSnapshots takes the earlier state as input but also writes ticks into the IntradayBooks
 * passed to it; tests therefore use fresh books unless they mean to carry ticks from one pass to
 * the next. Failures go through a separate function that returns only what has to be replaced.
 */
#include "Market/MarketRefresh.h"

#include "Market/IntradayTickStore.h"

#include "MarketClockTimes.h"
#include "support/TestPositions.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using MarketClockTimes::newYork;

namespace {

// Builds a previous snapshot with as many time labels as trend values; the changes stay unset
// unless the caller fills them in.
PositionMarketSnapshot priced(double price, QList<double> trend = {}, TrendSource source = TrendSource::none)
{
    PositionMarketSnapshot snapshot;
    snapshot.currentPrice = price;
    snapshot.trend = std::move(trend);
    // Has to follow the assignment above: the label count is read from the snapshot, as the
    // parameter has been moved from.
    snapshot.trendTimes = QStringList(snapshot.trend.size(), u"09:30"_s);
    snapshot.source = source;
    return snapshot;
}

// A New York pre-market morning: the US market refreshes prices, the Asian ones are closed.
const QDateTime kPreMarket = newYork("2026-03-10 05:00");

} // namespace

TEST(MarketPollingCadence, delayFollowsLivenessThrottleAndFailures)
{
    // Each failure doubles the base of 3, 15 or 60 seconds, up to four doublings and never past
    // 300. Three failures when idle would be 60 * 8 = 480, cut to 300; live stops at 3 * 16 = 48,
    // so 16 failures wait no longer than 4. A negative count acts as zero.
    const struct {
        int failures;
        double live, throttled, idle;
    } rows[] = {
        {-3, 3, 15, 60}, {0, 3, 15, 60},    {1, 6, 30, 120},  {2, 12, 60, 240},
        {3, 24, 120, 300}, {4, 48, 240, 300}, {16, 48, 240, 300},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.failures);
        EXPECT_EQ(MarketPollingCadence::delaySeconds(true, false, row.failures), row.live);
        EXPECT_EQ(MarketPollingCadence::delaySeconds(true, true, row.failures), row.throttled);
        EXPECT_EQ(MarketPollingCadence::delaySeconds(false, false, row.failures), row.idle);
        // Throttling makes no difference when no session is live; the idle delay is already the
        // longer one.
        EXPECT_EQ(MarketPollingCadence::delaySeconds(false, true, row.failures), row.idle);
    }
    EXPECT_EQ(MarketPollingCadence::delay(true, false, 1), std::chrono::milliseconds(6000));
}

TEST(MarketPollingCadence, passesEveryThreeSecondsAskForTrendsEveryThirtyAtMost)
{
    const QDateTime start = kPreMarket;
    std::optional<QDateTime> last;
    QList<int> trendPasses;
    for (int t = 0; t <= 66; t += 3) {
        const QDateTime now = start.addSecs(t);
        if (MarketPollingCadence::isTrendDue(last, now)) {
            // Moves only when a trend is due. Were it set on every pass, the gap would stay at 3
            // seconds and no second request would ever come due.
            last = now;
            trendPasses.append(t);
        }
    }
    EXPECT_EQ(trendPasses, (QList<int>{0, 30, 60}));
    // A last request that lies in the future counts as due; otherwise trends would stop until the
    // clock had caught up the hour.
    EXPECT_TRUE(MarketPollingCadence::isTrendDue(start, start.addSecs(-3600))) << "the clock was set back";
}

TEST(MarketRefresh, requestSymbolsAreIndicesThenHoldingsEachOnce)
{
    // An unset symbol and an empty one are different states of a position, and neither may reach
    // the request.
    Position noSymbol = TestPositions::coded(u""_s);
    noSymbol.symbol.reset();
    const QList<Position> positions{TestPositions::coded(u"usAAPL"_s), TestPositions::coded(u""_s), noSymbol, TestPositions::coded(u"sh000001"_s),
                                    TestPositions::coded(u"usAAPL"_s)};
    const QList<WatchIndex> indices{{u"sh000001"_s, u"上证指数"_s}, {u"hkHSI"_s, u"恒生指数"_s}};
    // sh000001 is both index and holding and keeps its index place; usAAPL is held twice but asked
    // for once.
    EXPECT_EQ(MarketRefresh::requestSymbols(indices, positions), (QStringList{u"sh000001"_s, u"hkHSI"_s, u"usAAPL"_s}));

    const QList<WatchIndex> defaults = MarketRefresh::indexList({});
    EXPECT_EQ(defaults, IndexCatalog::defaults());
    // Equal sizes also show that the default list holds no duplicate or empty code, since either
    // would be dropped.
    EXPECT_EQ(MarketRefresh::requestSymbols(defaults, {}).size(), defaults.size());
}

TEST(MarketRefresh, liveWhenAnySymbolIsInAPriceMovingPhase)
{
    // kPreMarket is 17:00 in Shanghai and Hong Kong, which is why Hong Kong is still in
    // after-hours while the mainland has closed. The Saturday noon in New York is already
    // midnight, the start of Sunday, in Asia, so all three markets rest.
    const struct {
        const char *what;
        QDateTime at;
        QStringList symbols;
        bool live;
    } cases[] = {
        {"US pre-market", kPreMarket, {u"sh000001"_s, u"usAAPL"_s}, true},
        {"A-shares closed at that hour", kPreMarket, {u"sh000001"_s, u"sz399001"_s}, false},
        {"Hong Kong after-hours", kPreMarket, {u"hk00700"_s}, true},
        {"US overnight", newYork("2026-03-09 21:00"), {u"usAAPL"_s}, true},
        {"Saturday", newYork("2026-03-14 12:00"), {u"sh000001"_s, u"hk00700"_s, u"usAAPL"_s}, false},
        {"midday break is not live", MarketClockTimes::utcPlus8("2026-03-10 12:00"), {u"sh600519"_s}, false},
        {"unknown markets never are", kPreMarket, {u"bj430047"_s, u"XYZ"_s}, false},
        {"nothing to watch", kPreMarket, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarketRefresh::hasLiveSession(c.symbols, c.at), c.live) << c.what;
}

TEST(MarketRefresh, preferredSessionIsTheChoiceElseTheRunningOneElseOvernight)
{
    EXPECT_EQ(MarketRefresh::preferredSession(USExtendedSession::afterHours, kPreMarket), USExtendedSession::afterHours);
    EXPECT_EQ(MarketRefresh::preferredSession(std::nullopt, kPreMarket), USExtendedSession::preMarket);
    // At 11:00 the regular session runs, which is no extended session, so the fixed default
    // applies.
    EXPECT_EQ(MarketRefresh::preferredSession(std::nullopt, newYork("2026-03-10 11:00")), USExtendedSession::overnight);
}

TEST(MarketRefresh, indexSnapshotsKeepListOrderAndMarkUnquotedOnes)
{
    const QList<WatchIndex> indices{{u"sh000300"_s, u"沪深300"_s}, {u"sh000001"_s, u"上证指数"_s}};
    const QuoteMap quotes{{u"sh000001"_s, QuoteValue{3365.98, 12.34, 0.37}}};
    const QList<MarketIndexSnapshot> snapshots = MarketRefresh::indexSnapshots(indices, quotes);
    ASSERT_EQ(snapshots.size(), 2);
    EXPECT_EQ(snapshots[0].id, u"sh000300"_s);
    // An index without a quote keeps its place in the list and shows price 0 with no change,
    // rather than dropping out.
    EXPECT_EQ(snapshots[0].price, 0);
    EXPECT_FALSE(snapshots[0].change);
    EXPECT_EQ(snapshots[1].name, u"上证指数"_s);
    EXPECT_EQ(snapshots[1].price, 3365.98);
    EXPECT_EQ(snapshots[1].changePercent, 0.37);
}

TEST(MarketRefresh, priceFollowsThePhaseAndChangeFollowsTheQuoteWhenThereIsOne)
{
    // At 05:00 New York the US is in pre-market and Shanghai is closed.
    const struct {
        const char *what;
        QString symbol;
        std::optional<QuoteValue> quote;
        std::optional<double> previousPrice;
        std::optional<double> price, change;
    } cases[] = {
        {"live with a quote", u"usAAPL"_s, QuoteValue{190, 1.5, 0.8}, 180.0, 190.0, 1.5},
        {"live, left out of the answer, keeps its last price and change", u"usAAPL"_s, std::nullopt, 180.0, 180.0, 2.0},
        {"live without a quote or a last price", u"usAAPL"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"closed keeps the previous price", u"sh600519"_s, QuoteValue{1700, -3, -0.2}, 1688.0, 1688.0, -3.0},
        {"closed without a previous price takes the quote", u"sh600519"_s, QuoteValue{1700, -3, -0.2}, std::nullopt,
         1700.0, -3.0},
        {"closed, left out of the answer, keeps its last price and change", u"sh600519"_s, std::nullopt, 1688.0, 1688.0,
         2.0},
        {"closed without either", u"sh600519"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const Position position = TestPositions::coded(c.symbol);
        QuoteMap quotes;
        // A symbol left out of the answer is absent from the map, which is not the same as a quote
        // of zero.
        if (c.quote)
            quotes.insert(c.symbol, *c.quote);
        PositionMarkets previous;
        if (c.previousPrice) {
            PositionMarketSnapshot last = priced(*c.previousPrice);
            // Differs from the change in each quote above, so the result tells whether it came
            // from the quote or from the last snapshot.
            last.changeAmount = 2.0;
            last.changePercent = 1.1;
            previous.insert(position.id, last);
        }
        // New for each case, as the pre-market passes record a tick that would otherwise carry
        // over into the next one.
        IntradayBooks books;
        const MarketRefresh::SnapshotPass pass =
            MarketRefresh::positionSnapshots({position}, {quotes, previous, {}, kPreMarket}, books);
        const PositionMarketSnapshot &snapshot = pass.snapshots.value(position.id);
        EXPECT_EQ(snapshot.currentPrice, c.price) << c.what;
        EXPECT_EQ(snapshot.changeAmount, c.change) << c.what;
        EXPECT_EQ(snapshot.changePercent.has_value(), c.change.has_value()) << c.what;
    }
}

TEST(MarketRefresh, trendIsFetchedElseKeptElseRecordedElseNone)
{
    const Position position = TestPositions::coded(u"usAAPL"_s);
    const QuoteMap quotes{{u"usAAPL"_s, QuoteValue{190, 1, 0.5}}};
    const MinuteTrend twoValues{{189, 190}, {u"05:00"_s, u"05:01"_s}};
    // One value can't be drawn as a line, so this counts as no trend at all.
    const MinuteTrend oneValue{{190}, {u"05:01"_s}};
    // Starts a book with a single tick at 04:58; the refresh at 05:00 adds the second from its
    // quote of 190.
    IntradayBooks recorded;
    recorded.insert(u"usAAPL"_s, IntradayTickStore::record(std::nullopt, 188, kPreMarket.addSecs(-120),
                                                           USExtendedSession::preMarket));

    const struct {
        const char *what;
        std::optional<MinuteTrend> fetched;
        std::optional<PositionMarketSnapshot> previous;
        IntradayBooks books;
        QList<double> trend;
        TrendSource source;
    } cases[] = {
        {"fetched", twoValues, priced(180, {1, 2, 3}, TrendSource::api), {}, {189, 190}, TrendSource::api},
        {"a single fetched value keeps the previous line", oneValue, priced(180, {1, 2, 3}, TrendSource::api), {},
         {1, 2, 3}, TrendSource::api},
        {"a previous recorded line is not kept", std::nullopt, priced(180, {1, 2}, TrendSource::recorded), {}, {},
         TrendSource::none},
        // The tick of this refresh joins the one recorded two minutes earlier.
        {"recorded", std::nullopt, std::nullopt, recorded, {188, 190}, TrendSource::recorded},
        {"a single tick is no line", std::nullopt, std::nullopt, {}, {}, TrendSource::none},
    };
    for (const auto &c : cases) {
        QHash<QUuid, MinuteTrend> trends;
        if (c.fetched)
            trends.insert(position.id, *c.fetched);
        PositionMarkets previous;
        if (c.previous)
            previous.insert(position.id, *c.previous);
        // A copy, because the pass adds its own tick to the books and the table of cases is const.
        IntradayBooks books = c.books;
        const MarketRefresh::SnapshotPass pass = MarketRefresh::positionSnapshots(
            {position}, {quotes, previous, trends, kPreMarket, USExtendedSession::preMarket}, books);
        const PositionMarketSnapshot &snapshot = pass.snapshots.value(position.id);
        EXPECT_EQ(snapshot.trend, c.trend) << c.what;
        EXPECT_EQ(snapshot.source, c.source) << c.what;
        // Holds for every source, the empty one included: each trend value has its own time label.
        EXPECT_EQ(snapshot.trendTimes.size(), snapshot.trend.size()) << c.what;
        if (c.source == TrendSource::recorded) {
            EXPECT_EQ(snapshot.trendTimes, (QStringList{u"04:58"_s, u"05:00"_s}));
            // The window from 04:00 to 05:00 is 60 minutes wide, so the tick at 04:58 sits 2
            // minutes short of the right edge, at 1 - 2 / 60, about 0.967.
            EXPECT_EQ(snapshot.trendXPositions, (QList<double>{1.0 - 2.0 / 60, 1.0}));
            EXPECT_EQ(snapshot.trendWindowLabel, u"04:00–05:00"_s);
        }
    }
}

TEST(MarketRefresh, ticksAreRecordedOnlyForQuotedSymbolsInAnExtendedSession)
{
    const Position us = TestPositions::coded(u"usAAPL"_s);
    const Position mainland = TestPositions::coded(u"sh600519"_s);
    const QuoteMap quotes{{u"usAAPL"_s, QuoteValue{190, 1, 0.5}}, {u"sh600519"_s, QuoteValue{1700, 1, 0.1}}};
    IntradayBooks books;
    MarketRefresh::SnapshotPass pass = MarketRefresh::positionSnapshots({us, mainland}, {quotes, {}, {}, kPreMarket}, books);
    EXPECT_TRUE(pass.booksChanged);
    // Shanghai has a quote as well, but it is 17:00 there and no US session applies to it, so no
    // book is opened.
    EXPECT_EQ(books.keys(), QStringList{u"usAAPL"_s});

    // The same price within the minute changes nothing; a new price does.
    pass = MarketRefresh::positionSnapshots({us}, {quotes, {}, {}, kPreMarket.addSecs(20)}, books);
    EXPECT_FALSE(pass.booksChanged);
    const QuoteMap moved{{u"usAAPL"_s, QuoteValue{191, 2, 1}}};
    pass = MarketRefresh::positionSnapshots({us}, {moved, {}, {}, kPreMarket.addSecs(40)}, books);
    EXPECT_TRUE(pass.booksChanged);
    // 191 replaces 190 instead of following it: both ticks fall in the minute 05:00, and a minute
    // keeps its latest price.
    EXPECT_EQ(books.value(u"usAAPL"_s).series(USExtendedSession::preMarket)->values(), QList<double>{191});

    // Regular hours record nothing.
    IntradayBooks regular;
    pass = MarketRefresh::positionSnapshots({us}, {quotes, {}, {}, newYork("2026-03-10 11:00")}, regular);
    EXPECT_FALSE(pass.booksChanged);
    EXPECT_TRUE(regular.isEmpty());

    // Shanghai's and Hong Kong's own pre-market and after-hours are no US session: their prices would be kept
    // under a New York day and charted against New York hours.
    const Position hongKong = TestPositions::coded(u"hk00700"_s);
    const QuoteMap asia{{u"sh600519"_s, QuoteValue{1700, 1, 0.1}}, {u"hk00700"_s, QuoteValue{388, 1, 0.3}}};
    // In New York these are 21:20 the evening before, 03:10 and 05:00. The symbol's market
    // therefore has to decide as well: by the clock alone, the first and last would pass as US
    // extended sessions.
    for (const char *at : {"2026-03-10 09:20", "2026-03-10 15:10", "2026-03-10 17:00"}) {
        IntradayBooks asian;
        pass = MarketRefresh::positionSnapshots({mainland, hongKong},
                                                {asia, {}, {}, MarketClockTimes::utcPlus8(at)}, asian);
        EXPECT_FALSE(pass.booksChanged) << at;
        EXPECT_TRUE(asian.isEmpty()) << at;
    }
}

TEST(MarketRefresh, aFailureKeepsWhatIsShownAndCompletesOnlyWhatIsMissing)
{
    const QList<WatchIndex> indices{{u"sh000001"_s, u"上证指数"_s}};
    const Position held = TestPositions::coded(u"sh600519"_s);
    const Position added = TestPositions::coded(u"usAAPL"_s);

    // Nothing is shown yet, so both parts come back filled with placeholders: index names at price
    // 0, and positions with neither price nor trend.
    const MarketRefresh::FailureOutcome first = MarketRefresh::failure(0, false, indices, {}, {held}, {});
    EXPECT_EQ(first.consecutiveFailures, 1);
    EXPECT_EQ(first.message, u"行情连接失败，当前展示本地走势"_s);
    ASSERT_TRUE(first.indices);
    EXPECT_EQ(first.indices->at(0).name, u"上证指数"_s);
    EXPECT_EQ(first.indices->at(0).price, 0);
    ASSERT_TRUE(first.positionMarkets);
    EXPECT_EQ(first.positionMarkets->value(held.id).source, TrendSource::none);
    EXPECT_FALSE(first.positionMarkets->value(held.id).currentPrice);

    const QList<MarketIndexSnapshot> shown{{u"sh000001"_s, u"上证指数"_s, 3365.98, 12.34, 0.37}};
    const PositionMarkets markets{{held.id, priced(1688, {1, 2}, TrendSource::api)}};
    const MarketRefresh::FailureOutcome later = MarketRefresh::failure(16, true, indices, shown, {held, added}, markets);
    // The count stops at 16 instead of growing without end; the polling delay has long reached its
    // ceiling by then.
    EXPECT_EQ(later.consecutiveFailures, 16);
    EXPECT_EQ(later.message, u"行情连接失败，正在展示上次数据"_s);
    // Unset means leave what is shown: the index already has a snapshot, and a placeholder would
    // wipe out its price.
    EXPECT_FALSE(later.indices);
    // Set only because the added position has no snapshot yet. The map returned is the whole one,
    // so the held position must come through with its price and trend intact.
    ASSERT_TRUE(later.positionMarkets);
    EXPECT_EQ(later.positionMarkets->value(held.id).currentPrice, 1688.0);
    EXPECT_EQ(later.positionMarkets->value(held.id).trend, (QList<double>{1, 2}));
    EXPECT_TRUE(later.positionMarkets->contains(added.id));

    EXPECT_FALSE(MarketRefresh::failure(2, true, indices, shown, {held}, markets).positionMarkets)
        << "nothing to complete, nothing republished";
}

TEST(MarketRefresh, recordedLabelsFollowNewYorkAcrossTheClockChange)
{
    const Position position = TestPositions::coded(u"usAAPL"_s);
    // The second pair is one real minute apart, since New York skips from 02:00 to 03:00 that
    // night. With the first tick's offset used for both, the later label would read 02:00, a time
    // that day does not have.
    const struct {
        const char *what;
        QDateTime first, second;
        QStringList labels;
    } cases[] = {
        {"one offset", newYork("2026-03-09 21:00"), newYork("2026-03-09 23:59"), {u"21:00"_s, u"23:59"_s}},
        {"clocks forward between the ticks", newYork("2026-03-08 01:59"), newYork("2026-03-08 03:00"),
         {u"01:59"_s, u"03:00"_s}},
    };
    for (const auto &c : cases) {
        IntradayBooks books;
        std::optional<IntradaySeriesBook> book = IntradayTickStore::record(std::nullopt, 190, c.first, USExtendedSession::overnight);
        // The book returned by the first call is passed on to the second, so both ticks end up in
        // one overnight series.
        books.insert(u"usAAPL"_s, IntradayTickStore::record(std::move(book), 191, c.second, USExtendedSession::overnight));
        // No quotes are given, so the pass adds no tick and the labels come from the two recorded
        // above.
        const MarketRefresh::SnapshotPass pass = MarketRefresh::positionSnapshots(
            {position}, {{}, {}, {}, c.second, USExtendedSession::overnight}, books);
        EXPECT_EQ(pass.snapshots.value(position.id).trendTimes, c.labels) << c.what;
    }
}
