// The store as the application runs it: its own polling loop against fake
// quote, trend, rate and brokerage services on 127.0.0.1, under a fake clock
// that moves one second at a time while each pass finishes in real time.
#include "MarketStoreSupport.h"

#include "Market/Brokerage/AlpacaCredentials.h"
#include "Market/IntradayTickStore.h"

#include "Market/MarketClockTimes.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using MarketClockTimes::newYork;
using MarketClockTimes::utcPlus8;
namespace Keys = SettingsKeys;

namespace {

// The default watch list. Its code joins the batch request next to the held symbols, so most of
// the quote maps below carry a price for it.
const QList<WatchIndex> kShanghai{{u"sh000001"_s, u"上证指数"_s}};
const QString kFeedAapl = u"/list=gb_aapl"_s;

struct Pass {
    int at; // seconds after the start
    std::optional<QString> error;
};

class MarketPollingTest : public MarketStoreTest {
protected:
    // Installs its quote and trend handlers only after the store has started, because batchPath()
    // is worked out from the store's own indices and positions. That is early enough: the first
    // pass waits for the clock to be advanced. The handlers read `market` and `trends` when a
    // request arrives, so a test may fill them after this returns and change them between passes.
    PetStore &startPolling(const QDateTime &at, QList<Position> positions, QList<WatchIndex> indices = kShanghai)
    {
        m_start = at;
        PetStoreServices services;
        services.applicationEvents = &app;
        services.workspaceEvents = &workspace;
        PetStore &store = startHolding(at, std::move(positions), std::move(indices), true, std::move(services));
        service.on(batchPath(), [this](const FakeHttpService::Request &) {
            return Reply::text(MarketBodies::batch(market));
        });
        // One path serves each symbol, told apart by the `code` query item. A symbol with no entry
        // in `trends` gets a well-formed answer with no rows.
        service.on(kMinuteTrend, [this](const FakeHttpService::Request &request) {
            const QString code = request.query.queryItemValue(u"code"_s);
            return Reply::json(MarketBodies::minuteTrend(code, trends.value(code)));
        });
        return store;
    }

    int elapsed() const { return int(m_start.secsTo(m_clock.now())); }

    // The first pass runs as soon as the event loop turns, at the start time.
    void firstPass()
    {
        m_clock.advance(0ms);
        record();
    }

    // Moves fake time on by `span`, one second at a time; every pass the loop
    // starts finishes (in real time) before the clock moves again.
    void run(std::chrono::seconds span)
    {
        for (qint64 step = 0; step < span.count(); ++step) {
            m_clock.advance(1s);
            record();
        }
    }

    // Call this straight after each clock step. A pass shows itself by the loading flag being up,
    // and if it is down nothing is recorded. The error is read only after settle(), when the pass
    // has its outcome, while the fake clock stands still and `at` stays the second the pass began.
    void record()
    {
        if (!m_store->market().isLoadingMarket())
            return;
        const int at = elapsed();
        settle();
        passes.append({at, m_store->market().marketError()});
        // Between passes the loop's sleep is the only thing that can wake the program.
        maxPendingTimers = std::max(maxPendingTimers, m_clock.pendingTimers());
    }

    QList<int> passTimes() const
    {
        QList<int> times;
        for (const Pass &pass : passes)
            times.append(pass.at);
        return times;
    }

    int trendRequests(const QString &symbol) const
    {
        int count = 0;
        for (const auto &request : service.requests(kMinuteTrend))
            count += request.query.queryItemValue(u"code"_s) == symbol ? 1 : 0;
        return count;
    }

    // Reads the tick file rather than the store's memory, so it shows only what has already been
    // written. A missing series comes back as an empty list.
    QList<double> storedTicks(const QString &symbol, USExtendedSession session) const
    {
        const auto series = IntradayTickStore::loadFile(ticksPath()).books.value(symbol).series(session);
        return series ? series->values() : QList<double>();
    }

    FakeApplicationEvents app;
    FakeWorkspaceEvents workspace;
    QuoteMap market;
    QHash<QString, QList<std::pair<QString, double>>> trends;
    QList<Pass> passes;
    // The highest count seen after any recorded pass, not the current one. It is never reset, so
    // it covers the whole test.
    int maxPendingTimers = 0;
    QDateTime m_start;
};

} // namespace

TEST_F(MarketPollingTest, preMarketIsPolledEveryThreeSecondsWithTicksRecordedAndTrendsEveryThirty)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    // New York 05:00: the US pre-market runs, Shanghai (17:00) is closed.
    PetStore &store = startPolling(newYork("2026-03-10 05:00"), {apple, moutai});
    // The batch prices Apple at 189 and the feed below gives 190 or more for extended hours, so
    // the asserted price tells which source won.
    market = {{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"sh600519"_s, {1688, -12, -0.71}}, {u"usAAPL"_s, {189, 1, 0.5}}};
    trends.insert(u"sh600519"_s, {{u"1459"_s, 1689}, {u"1500"_s, 1688}});
    // The extended-hours feed moves ten cents a minute.
    service.on(kFeedAapl, [this](const FakeHttpService::Request &) {
        // The division is between integers, so the price moves in steps: 190 up to second 59,
        // 190.1 from second 60 and 190.2 from second 120.
        return Reply::text(MarketBodies::usFeed(u"AAPL"_s, 189, 190 + (elapsed() / 60) * 0.1));
    });

    firstPass();
    run(59s);
    // Twenty passes have run by now, at 0, 3 and so on to 57 s. They all fall in the minute 05:00
    // and leave a single tick.
    EXPECT_EQ(storedTicks(u"usAAPL"_s, USExtendedSession::preMarket), QList<double>{190}) << "one write a minute";
    run(61s);

    // Both ends count: 120 / 3 = 40 waits, plus the pass at 0 s, make 41.
    EXPECT_EQ(passes.size(), 41);
    EXPECT_EQ(passTimes().last(), 120);
    EXPECT_EQ(service.count(batchPath()), 41);
    EXPECT_EQ(service.count(kFeedAapl), 41);
    EXPECT_EQ(trendRequests(u"sh600519"_s), 5) << "at 0, 30, 60, 90 and 120 s";
    EXPECT_EQ(trendRequests(u"usAAPL"_s), 5);

    const PositionMarketSnapshot us = store.market().positionMarkets().value(apple.id);
    EXPECT_DOUBLE_EQ(*us.currentPrice, 190.2);
    EXPECT_EQ(us.source, TrendSource::recorded);
    // The recorded trend holds one point for each minute touched. The pass at exactly 120 s opens
    // 05:02, which also becomes the end of the window label.
    EXPECT_EQ(us.trendTimes, (QStringList{u"05:00"_s, u"05:01"_s, u"05:02"_s}));
    EXPECT_EQ(us.trendWindowLabel, u"04:00–05:02"_s);
    const PositionMarketSnapshot shanghai = store.market().positionMarkets().value(moutai.id);
    EXPECT_EQ(shanghai.currentPrice, 1688.0);
    EXPECT_EQ(shanghai.source, TrendSource::api);
    EXPECT_EQ(storedTicks(u"usAAPL"_s, USExtendedSession::preMarket).size(), 3);

    // Once no window can be seen the same market is polled every 15 s (after the wait already begun).
    app.active = false;
    // Both flags are set before the signal goes out, so a listener that looks at them on the
    // signal sees the new state.
    app.anyWindowVisible = false;
    emit app.didResignActive();
    passes.clear();
    run(60s);
    // The pass at 120 s had already begun its 3 s wait, so the next comes at 123 and the 15 s
    // steps count from there. The following one would be at 183, past the 180 s this run reaches.
    EXPECT_EQ(passTimes(), (QList<int>{123, 138, 153, 168}));
}

TEST_F(MarketPollingTest, regularHoursRepriceFromTheFeedButRecordNothing)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    PetStore &store = startPolling(newYork("2026-03-10 11:00"), {apple});
    market = {{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"usAAPL"_s, {189, 1, 0.5}}};
    trends.insert(u"usAAPL"_s, {{u"0930"_s, 188}, {u"1100"_s, 191}});
    service.on(kFeedAapl, Reply::text(MarketBodies::usFeed(u"AAPL"_s, 191)));

    firstPass();
    run(30s);
    EXPECT_EQ(passes.size(), 11);
    // The batch says 189 and the feed 191, so this price can only be the feed's.
    EXPECT_EQ(store.market().positionMarkets().value(apple.id).currentPrice, 191.0);
    EXPECT_EQ(store.market().positionMarkets().value(apple.id).trend, (QList<double>{188, 191}));
    // Saving explicitly rules out that the ticks are missing merely because a write is still
    // pending.
    store.save();
    EXPECT_FALSE(disk()->contains(Keys::intradayTicks));
}

TEST_F(MarketPollingTest, withEveryMarketClosedAThrottledAppWakesOnlyOnceAMinute)
{
    // Set before the store starts, so that it is throttled from its very first pass.
    app.active = false;
    app.anyWindowVisible = false;
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    const Position tencent = holding(u"腾讯控股"_s, u"hk00700"_s);
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    // A Saturday: every market is closed all day.
    PetStore &store = startPolling(newYork("2026-03-14 12:00"), {apple, tencent, moutai}, IndexCatalog::defaults());
    ASSERT_TRUE(store.session().isAppThrottled());
    market = {{u"usAAPL"_s, {190, 1, 0.5}}, {u"hk00700"_s, {388.2, 4.6, 1.2}}, {u"sh600519"_s, {1688, -12, -0.71}}};

    firstPass();
    const double firstPrice = *store.market().positionMarkets().value(apple.id).currentPrice;
    // A new quote for a closed market. The assertions at the end show that the change amount
    // follows it to 6 while the price stays at its first value.
    market[u"usAAPL"_s] = {195, 6, 3.1};
    // Stops one second short of the hour: passes fall at 0, 60 and so on to 3540 s, which is 60.
    // One more second would add a 61st pass, and would also make the rates fetched at 1800 s
    // thirty minutes old again.
    run(3599s);

    EXPECT_EQ(passes.size(), 60);
    EXPECT_EQ(service.count(batchPath()), 60) << "no quote request beyond the minute cadence";
    EXPECT_EQ(maxPendingTimers, 1) << "nothing but the loop's own sleep wakes the program";
    EXPECT_EQ(service.count(kFeedAapl), 0);
    EXPECT_EQ(service.count(kSnapshots), 0);
    EXPECT_EQ(service.count(kUsdRate), 2) << "rates are fetched again once they are 30 minutes old";
    EXPECT_EQ(service.count(kHkdRate), 2);
    EXPECT_EQ(store.market().positionMarkets().value(apple.id).currentPrice, firstPrice) << "closed markets keep their price";
    EXPECT_EQ(store.market().positionMarkets().value(apple.id).changeAmount, 6.0);
}

TEST_F(MarketPollingTest, overnightPricesComeFromTheBrokerageWithItsBarsAsTheTrend)
{
    // The key pair has to be on disk before the store starts, as the brokerage path depends on it.
    storeKeys(true);
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    // Monday 21:00 in New York: the overnight session of Tuesday's trading day.
    PetStore &store = startPolling(newYork("2026-03-09 21:00"), {apple});
    market = {{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"usAAPL"_s, {100, 1, 1}}};
    // The ask and bid average (101.5 + 100.5) / 2 = 101, which is the price expected below. It
    // differs from the batch's 100, so the two sources cannot be confused.
    service.on(kSnapshots, Reply::json(R"({"AAPL":{"latestQuote":{"ap":101.5,"bp":100.5},"prevDailyBar":{"c":99}}})"));
    service.on(kBars, Reply::json(R"({"bars":{"AAPL":[{"t":"2026-03-10T00:00:00Z","c":100.2},{"t":"2026-03-10T00:30:00Z","c":100.8}]}})"));

    firstPass();
    run(9s);
    EXPECT_EQ(passTimes(), (QList<int>{0, 3, 6, 9}));
    EXPECT_EQ(service.count(kSnapshots), 4);
    EXPECT_EQ(service.requests(kSnapshots).last().rawQuery, u"symbols=AAPL&feed=overnight"_s);
    EXPECT_EQ(service.count(kFeedAapl), 0) << "the brokerage priced it";
    // Nine seconds lie well inside the 30 s trend interval, so the bars are fetched by the first
    // pass alone while the snapshots are asked for at each pass.
    EXPECT_EQ(service.count(kBars), 1);
    EXPECT_EQ(service.requests(kBars).first().query.queryItemValue(u"feed"_s), u"boats"_s);
    EXPECT_EQ(service.count(kMinuteTrend), 0);
    EXPECT_EQ(store.market().alpacaStatus(), AlpacaCredentials::kOvernightConnected);

    const PositionMarketSnapshot snapshot = store.market().positionMarkets().value(apple.id);
    EXPECT_EQ(snapshot.currentPrice, 101.0);
    // Measured against the previous daily bar's 99 the change would be 2, so that bar is not the
    // reference here.
    EXPECT_EQ(snapshot.changeAmount, 1.0);
    EXPECT_EQ(snapshot.trend, (QList<double>{100.2, 100.8}));
    // The bars are stamped in UTC and shown in New York time, four hours behind on this date:
    // 00:00Z on the 10th becomes 20:00 on the 9th.
    EXPECT_EQ(snapshot.trendTimes, (QStringList{u"20:00"_s, u"20:30"_s}));
    EXPECT_EQ(snapshot.source, TrendSource::api);
    EXPECT_EQ(storedTicks(u"usAAPL"_s, USExtendedSession::overnight), QList<double>{101});
}

TEST_F(MarketPollingTest, failuresBackOffByPowersOfTwoAndOneSuccessRestoresTheCadence)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    // Shanghai 10:00: the A-share session runs.
    PetStore &store = startPolling(utcPlus8("2026-03-10 10:00"), {moutai});
    market = {{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"sh600519"_s, {1688, -12, -0.71}}};
    // Queued answers are used up in order, one for each pass, before the standing handler takes
    // over. This one is encoded here and now, so it keeps the price 1688 even though `market`
    // changes below.
    service.enqueue(batchPath(), Reply::text(MarketBodies::batch(market)));
    service.enqueue(batchPath(), Reply::text("", 500));
    service.enqueue(batchPath(), Reply::json(R"({"message":"too many requests"})", 429));
    // Sent without an error status, yet it must count as a failure too, because the body holds no
    // quotes.
    service.enqueue(batchPath(), Reply::text("<html><body>请稍后再试</body></html>"));
    market[u"sh600519"_s] = {1690, -10, -0.59};

    firstPass();
    run(48s);
    const std::optional<QString> lastData = u"行情连接失败，正在展示上次数据"_s;
    ASSERT_EQ(passes.size(), 6);
    // Each failure doubles the wait: 3 + 6 = 9, 9 + 12 = 21, 21 + 24 = 45. The pass at 45 s is the
    // first to reach the standing handler, and its success brings the wait back to 3 s.
    EXPECT_EQ(passTimes(), (QList<int>{0, 3, 9, 21, 45, 48})) << "waits of 3, then 6, 12, 24, then 3 again";
    EXPECT_EQ(passes[1].error, lastData);
    EXPECT_EQ(passes[3].error, lastData);
    EXPECT_FALSE(passes[4].error);
    EXPECT_EQ(store.market().positionMarkets().value(moutai.id).currentPrice, 1690.0);
    EXPECT_EQ(store.market().consecutiveMarketRefreshFailures(), 0);
}

TEST_F(MarketPollingTest, systemSleepStopsPollingAndWakeStartsAFreshLoopWithTrends)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    PetStore &store = startPolling(newYork("2026-03-10 05:00"), {apple});
    market = {{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"usAAPL"_s, {189, 1, 0.5}}};
    service.on(kFeedAapl, Reply::text(MarketBodies::usFeed(u"AAPL"_s, 189, 190)));

    firstPass();
    run(70s);
    const int before = service.count(batchPath());
    // Three failures would mean a 24 s wait, so the pass at 673 s below also proves that waking
    // clears the count.
    StoreTestAccess::setMarketFailures(store.market(), 3);
    emit workspace.willSleep();
    // The 70 s touched the minutes 05:00 and 05:01, hence two ticks. They are read right after the
    // signal, with no turn of the clock between.
    EXPECT_EQ(storedTicks(u"usAAPL"_s, USExtendedSession::preMarket).size(), 2) << "the ticks are written first";
    run(600s);
    EXPECT_EQ(service.count(batchPath()), before) << "asleep, nothing is asked";
    // Sleeping must also cancel the loop's pending wait, otherwise it would fire in the middle of
    // the sleep.
    EXPECT_EQ(m_clock.pendingTimers(), 0);

    const int trendsBefore = trendRequests(u"usAAPL"_s);
    passes.clear();
    emit workspace.didWake();
    m_clock.advance(0ms);
    record();
    run(3s);
    // The clock was at 70 s when the system slept and 600 s passed since, so the wake pass is at
    // 670.
    EXPECT_EQ(passTimes(), (QList<int>{670, 673})) << "at once, then at the base cadence";
    EXPECT_EQ(trendRequests(u"usAAPL"_s), trendsBefore + 1);
    EXPECT_EQ(store.market().consecutiveMarketRefreshFailures(), 0);
}

TEST_F(MarketPollingTest, aRefreshUnderWayWhenTheSystemSleepsEndsThereAndWakingRefreshesAtOnce)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    PetStore &store = startPolling(utcPlus8("2026-03-10 10:00"), {moutai});
    market = {{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"sh600519"_s, {1688, 12, 0.72}}};
    firstPass();
    ASSERT_EQ(priceOf(moutai), 1688.0);

    // The next answer is on its way when the lid closes.
    FakeHttpService::Reply held;
    held.failure = FakeHttpService::Reply::Failure::NeverAnswer;
    service.enqueue(batchPath(), held);
    // The clock is moved directly instead of through run(), because record() would wait for this
    // pass to settle, and the held answer never lets it.
    m_clock.advance(3s);
    ASSERT_TRUE(store.market().isLoadingMarket());
    // Real time has to pass until the request reaches the fake service. Only then does the count
    // taken next include it, so that any later request would show up as a difference.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.isHolding(); }, 5000));
    const qsizetype asked = service.received();
    emit workspace.willSleep();
    EXPECT_FALSE(store.market().isLoadingMarket()) << "the refresh under way is given up";
    run(600s);
    EXPECT_EQ(service.received(), asked) << "it asks nothing more while asleep";
    EXPECT_FALSE(store.market().marketError()) << "giving up for the sleep is no failure";
    EXPECT_EQ(store.market().consecutiveMarketRefreshFailures(), 0);

    // A different price shows that the wake pass made its own request and did not reuse an earlier
    // answer.
    market[u"sh600519"_s] = {1700, 24, 1.43};
    passes.clear();
    emit workspace.didWake();
    m_clock.advance(0ms);
    record();
    // The refresh given up began at 3 s and the sleep lasted 600 s. A loading flag left up by the
    // old refresh would have blocked this pass.
    EXPECT_EQ(passTimes(), QList<int>{603}) << "waking refreshes at once, not turned away by the old one";
    EXPECT_EQ(priceOf(moutai), 1700.0);
}
