// The market side of the store: restoring the watch list, rates and tick
// books, the polling loop, the refresh (rates, quotes, trends, snapshots,
// tick books) and the watch list's edits. The brokerage and search steps are
// in MarketFeedSources.cpp.
#include "Store/MarketFeed.h"

#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Market/IntradayTickStore.h"
#include "Market/Quotes/QuoteService.h"
#include "Market/Quotes/StockSearchService.h"
#include "Models/CurrencyRates.h"
#include "Store/AppSession.h"
#include "Store/DataRecovery.h"
#include "Store/Holdings.h"
#include "Store/MarketSources.h"
#include "Store/Preferences.h"
#include "Store/StoreLog.h"
#include "Store/StoreStorage.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

namespace {

// Holds the sources by shared pointer in the coroutine frame, so their http object outlives the
// request even if the feed is destroyed meanwhile. A missing rate is only logged here; the caller
// sees none.
QCoro::Task<std::optional<double>> fetchRate(std::shared_ptr<MarketSources> sources, PositionCurrency currency,
                                             CancellationToken token)
{
    const RateFetchResult result = co_await CurrencyRateService::averageCNYRate(currency, sources->http, token);
    if (!result.rate)
        qCDebug(lcStore).noquote() << u"no" << Currency::code(currency) << u"rate this time:" << result.detail;
    co_return result.rate;
}

} // namespace

MarketFeed::MarketFeed(StoreStorage &storage, const Holdings &holdings, const AppSession &session,
                       Preferences &preferences, const QString &ticksFile, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_holdings(holdings)
    , m_session(session)
    , m_preferences(preferences)
{
    restoreIntradayBooks(ticksFile);
    restoreWatchIndices();
    restoreCurrencyRates();
    // An edit to either field lifts a refused save. saveAlpacaCredentials writes the trimmed text
    // back into the fields before it raises the flag, so its own change signals cannot take the
    // refusal away again.
    for (auto changed : {&MarketFeed::alpacaAPIKeyChanged, &MarketFeed::alpacaAPISecretChanged})
        connect(this, changed, this, [this] { m_alpacaSaveRefused = false; });
}

// Does not write the tick books: changes not yet saved are lost unless flushIntradayBooks ran
// before.
MarketFeed::~MarketFeed()
{
    // The loop and any refresh in flight would otherwise resume into a feed that is gone.
    m_marketLifetime.cancel();
    if (m_marketPollingTask)
        m_marketPollingTask->cancel();
}

const RateTable &MarketFeed::defaultCurrencyRates()
{
    return CurrencyRateService::defaultRates();
}

// ---- Start-up load ----

void MarketFeed::restoreIntradayBooks(const QString &ticksFile)
{
    m_ticksFile = std::make_unique<IntradayTickStore::File>(ticksFile);
    // Must come before the load, so ticks moved out of the settings are read from the file in this
    // same start.
    if (IntradayTickStore::moveFromSettings(m_storage.settings(), ticksFile))
        m_storage.commitSettings();
    IntradayTickStore::Decoded loaded = m_ticksFile->load();
    if (loaded.notRegularFile)
        m_storage.noteAtStart(u"盘前盘后分时文件 "_s + ticksFile
                              + u" 不是普通文件，没有读取；下次保存分时时会换成普通文件。"_s);
    m_intradayBooks = std::move(loaded.books);
}

void MarketFeed::restoreWatchIndices()
{
    const auto decode = [](const QByteArray &data) {
        return Json::attempt(lcStore(), Keys::watchIndices.name, [&] { return WatchIndices::decode(data); });
    };
    const Settings &settings = m_storage.settings();
    // Missing and unreadable are told apart because only an unreadable list is reported when the
    // copy cannot stand in.
    const bool missing = !settings.contains(Keys::watchIndices);
    const auto data = settings.readData(Keys::watchIndices);
    std::optional<QList<WatchIndex>> decoded = data ? decode(*data) : std::nullopt;
    if (!decoded) {
        // Missing (a damaged key name, say) or unreadable: the last good copy's, when it reads.
        const auto copy = m_storage.lastGoodRecords(Keys::watchIndices);
        auto copied = copy ? decode(*copy) : std::nullopt;
        // An empty copy replaces an unreadable list but not a missing one. With the key missing
        // and a copy of 0 indices, nothing is restored or noted and the defaults show.
        if (copied && (!missing || !copied->isEmpty())
            && m_storage.restoreFromLastGood(Keys::watchIndices, u"自定义指数栏"_s, *copy, copied->size()))
            decoded = std::move(copied);
        else if (!missing)
            // The defaults show meanwhile; the stored list stays until the user changes the bar.
            m_storage.noteUnreadable(Keys::watchIndices, u"自定义指数栏"_s, u"修改指数栏"_s);
    }
    const QList<WatchIndex> watched = decoded.value_or(QList<WatchIndex>());
    // An empty list is swapped for the defaults here, at the start only; removing the last index
    // later leaves m_watchIndices empty. Nothing is written back.
    setWatchIndices(watched.isEmpty() ? IndexCatalog::defaults() : watched);
}

void MarketFeed::restoreCurrencyRates()
{
    const auto data = m_storage.settings().readData(Keys::currencyRates);
    // The table keeps the default rates it was initialised with, and no update time is set.
    if (!data)
        return;
    const auto cache = Json::attempt(lcStore(), Keys::currencyRates.name, [&] { return CurrencyRateCache::decode(*data); });
    if (!cache)
        return;
    // The raw value is handed over for keeping now, because the next successful rate fetch writes
    // over this key.
    if (cache->dropped > 0) {
        qCDebug(lcStore) << cache->dropped << "stored rates are no rate; the defaults stand in";
        DataRecovery::preserve(Keys::currencyRates, m_storage.settings().raw(Keys::currencyRates));
    }
    // Cached rates are laid over the defaults, so a currency the cache lacks or dropped still has
    // a rate. With defaults for three currencies and cached rates for two of them, the table holds
    // three entries, two from the cache.
    RateTable merged = defaultCurrencyRates();
    for (auto it = cache->rates.cbegin(); it != cache->rates.cend(); ++it)
        merged.insert(it.key(), it.value());
    setCurrencyRates(merged);
    // Rates stamped later than now are kept, but as stale: the first refresh asks again.
    if (cache->updatedAt <= Clock::current().now())
        setCurrencyRateUpdatedAt(cache->updatedAt);
}

// ---- Watch list ----

bool MarketFeed::isWatchingIndex(const QString &symbol) const
{
    // The symbol alone identifies an index, compared exactly, so case counts and a different name
    // does not make a different index.
    return std::any_of(m_watchIndices.cbegin(), m_watchIndices.cend(),
                       [&](const WatchIndex &index) { return index.symbol == symbol; });
}

void MarketFeed::toggleWatchIndex(const WatchIndex &index)
{
    QList<WatchIndex> indices = m_watchIndices;
    const auto it = std::find_if(indices.begin(), indices.end(),
                                 [&](const WatchIndex &watched) { return watched.symbol == index.symbol; });
    // A new index goes to the end, so toggling twice can change the order: with A, B, C, toggling
    // A twice gives B, C, A.
    if (it == indices.end())
        indices.append(index);
    else
        indices.erase(it);
    setWatchIndices(std::move(indices));
    persistWatchIndices();
}

void MarketFeed::addWatchIndex(const QString &symbol, const QString &name)
{
    // A blank or already watched symbol changes nothing: no write and no refresh. The name is kept
    // as given, untrimmed.
    const QString trimmed = symbol.trimmed();
    if (trimmed.isEmpty() || isWatchingIndex(trimmed))
        return;
    QList<WatchIndex> indices = m_watchIndices;
    indices.append(WatchIndex{trimmed, name});
    setWatchIndices(std::move(indices));
    persistWatchIndices();
}

void MarketFeed::removeWatchIndex(const WatchIndex &index)
{
    QList<WatchIndex> indices = m_watchIndices;
    // Takes out every entry with this symbol, not just the first as the toggle does. The list is
    // written and a refresh started even when none matched.
    indices.removeIf([&](const WatchIndex &watched) { return watched.symbol == index.symbol; });
    setWatchIndices(std::move(indices));
    persistWatchIndices();
}

void MarketFeed::resetWatchIndices()
{
    // Indices outside the defaults count as taken off by the user, since persistWatchIndices
    // compares the stored list with the new one.
    setWatchIndices(IndexCatalog::defaults());
    persistWatchIndices();
}

void MarketFeed::persistWatchIndices()
{
    // The indices the stored list holds and the new one does not, the user took off.
    const auto stored = m_storage.settings().readData(Keys::watchIndices);
    // Read before setData replaces it, and after the caller has set m_watchIndices. With A, B, C
    // stored and A, C, D now watched, B is reported as removed. A stored list that does not decode
    // reports no removals.
    const auto was = stored ? Json::attempt([&] { return WatchIndices::decode(*stored); }) : std::nullopt;
    QStringList removed;
    for (const WatchIndex &index : was.value_or(QList<WatchIndex>())) {
        if (!isWatchingIndex(index.symbol))
            removed.append(index.symbol);
    }
    // Recorded before the commit, so the removal and the new list reach the settings file
    // together.
    m_storage.removedByUser(Keys::watchIndices, removed);
    m_storage.settings().setData(Keys::watchIndices, WatchIndices::encode(m_watchIndices));
    m_storage.commitSettings();
    // Turned away if a refresh is already running. That one fixed its symbols when it began, so a
    // newly added index then waits for the next pass.
    startMarketRefresh(true);
}

// ---- Polling ----

void MarketFeed::startMarketPolling()
{
    // Keeps a second loop from starting beside the first; the engaged optional is also what
    // isMarketPolling reports.
    if (m_marketPollingTask)
        return;
    m_marketPollingTask.emplace();
    runMarketPolling(m_marketPollingTask->token());
}

void MarketFeed::stopMarketPolling()
{
    // Cancel before the reset: the loop holds its own token and learns only through it that it
    // must end.
    if (m_marketPollingTask)
        m_marketPollingTask->cancel();
    m_marketPollingTask.reset();
    // A refresh under way asks nothing more and applies nothing: its answers
    // would come after the sleep, and while it waited for them the refresh on
    // waking would be turned away as one already running.
    m_marketLifetime.cancel();
    // Later refreshes take their token from this member; with the cancelled source left in place
    // each would give up at its first check.
    m_marketLifetime = CancellationSource();
    // A cancelled refresh returns without lowering this flag, so it is lowered here; otherwise
    // every later refresh would be turned away.
    setIsLoadingMarket(false);
    // The system may not wake again before the process ends.
    flushIntradayBooks();
}

void MarketFeed::resumeMarketPollingAfterWake()
{
    // Failures from before the sleep must not count towards the delay after waking. The stop that
    // follows is needed because startMarketPolling does nothing while a loop exists.
    m_consecutiveMarketRefreshFailures = 0;
    stopMarketPolling();
    startMarketPolling();
}

bool MarketFeed::hasLiveMarketSession() const
{
    // Judged on the same symbols a refresh would request, the watched indices and the holdings
    // together.
    const QStringList symbols =
        MarketRefresh::requestSymbols(MarketRefresh::indexList(m_watchIndices), m_holdings.positions());
    return MarketRefresh::hasLiveSession(symbols, Clock::current().now());
}

double MarketFeed::nextMarketPollDelaySeconds() const
{
    return MarketPollingCadence::delaySeconds(hasLiveMarketSession(), m_session.isAppThrottled(),
                                              m_consecutiveMarketRefreshFailures);
}

QCoro::Task<> MarketFeed::runMarketPolling(CancellationToken token)
{
    // The first pass waits until the caller has given the event loop back.
    if (!co_await sleepFor(0ms, token))
        co_return;
    // Local to this run of the loop, so polling that is stopped and started again begins with no
    // earlier trend pass.
    std::optional<QDateTime> lastTrendPass;
    while (!token.isCancelled()) {
        const QDateTime now = Clock::current().now();
        const bool includeTrend = MarketPollingCadence::isTrendDue(lastTrendPass, now);
        // Stamped whether or not this refresh then runs or succeeds.
        if (includeTrend)
            lastTrendPass = now;
        // Awaited, so passes of this loop never overlap and the delay runs from the end of a
        // refresh. The result is ignored: a failure reaches the delay through
        // m_consecutiveMarketRefreshFailures.
        co_await refreshMarketData(includeTrend);
        // The feed may be gone by now; only the token may be read.
        if (token.isCancelled())
            co_return;
        const auto delay = MarketPollingCadence::delay(hasLiveMarketSession(), m_session.isAppThrottled(),
                                                       m_consecutiveMarketRefreshFailures);
        if (!co_await sleepFor(delay, token))
            co_return;
    }
}

void MarketFeed::startMarketRefresh(bool includeTrend)
{
    // Nobody waits for this refresh; the task finishes on its own.
    refreshMarketData(includeTrend);
}

// ---- Refresh ----

QCoro::Task<bool> MarketFeed::refreshMarketData(bool includeTrend)
{
    // The flag is raised before the first co_await, so a second call made while this one is
    // suspended is turned away here.
    if (m_isLoadingMarket)
        co_return false;
    setIsLoadingMarket(true);
    // Kept in the coroutine frame and checked after each wait before the feed is touched. A
    // cancelled pass leaves the loading flag alone: the feed may be gone, or a newer refresh may
    // have raised the flag again.
    const CancellationToken alive = m_marketLifetime.token();

    // Fixed before the first wait, while the holdings are read again further down. A position
    // added during the refresh may therefore have no quote in this pass.
    const QList<WatchIndex> indices = MarketRefresh::indexList(m_watchIndices);
    const QStringList symbols = MarketRefresh::requestSymbols(indices, m_holdings.positions());

    // Rates come first but cannot fail the refresh: without new ones the quotes go ahead with the
    // table in use.
    co_await refreshCurrencyRatesIfNeeded(m_holdings.positions());
    if (alive.isCancelled())
        co_return false;

    const FetchResult<QuoteMap> quotes = co_await fetchQuotes(symbols);
    if (alive.isCancelled())
        co_return false;
    if (!quotes.ok()) {
        applyMarketRefreshFailure(indices);
        setIsLoadingMarket(false);
        co_return false;
    }

    QHash<QUuid, MinuteTrend> trends;
    if (includeTrend) {
        trends = co_await fetchMinuteTrendsConcurrently(m_holdings.positions());
        if (alive.isCancelled())
            co_return false;
    }

    // Nothing suspends from here to the end, so the indices, snapshots, tick books and times
    // published below belong to one pass.
    setMarketError(std::nullopt);
    setMarketIndices(MarketRefresh::indexSnapshots(indices, quotes.value()));

    const QDateTime now = Clock::current().now();
    const MarketRefresh::SnapshotInputs inputs{quotes.value(), m_positionMarkets, trends, now,
                                               preferredIntradaySession()};
    MarketRefresh::SnapshotPass pass = MarketRefresh::positionSnapshots(m_holdings.positions(), inputs, m_intradayBooks);
    // Or-ed in, so a pass that changes no book does not hide an earlier change still waiting to be
    // written.
    m_intradayBooksDirty |= pass.booksChanged;
    // Prune before saving, so the file does not keep the series of symbols no longer held.
    pruneIntradaySeriesToCurrentPositions();
    saveIntradayBooks(now, false);

    // Must come before the move on the next line empties the map. Direct listeners still find the
    // previous snapshots in positionMarkets.
    emit positionSnapshotsReady(pass.snapshots);
    setPositionMarkets(std::move(pass.snapshots));

    const QDateTime updatedAt = Clock::current().now();
    setMarketUpdatedAt(updatedAt);
    m_consecutiveMarketRefreshFailures = 0;
    emit marketRefreshed(updatedAt);
    // Lowered last, so a direct listener of marketRefreshed that asks for another refresh is
    // turned away.
    setIsLoadingMarket(false);
    co_return true;
}

void MarketFeed::applyMarketRefreshFailure(const QList<WatchIndex> &indices)
{
    // Decided from the failures so far, whether a refresh has ever succeeded, and what is on show.
    // Where the outcome carries no indices or snapshots, the published ones stay.
    MarketRefresh::FailureOutcome outcome =
        MarketRefresh::failure(m_consecutiveMarketRefreshFailures, m_marketUpdatedAt.has_value(), indices,
                               m_marketIndices, m_holdings.positions(), m_positionMarkets);
    m_consecutiveMarketRefreshFailures = outcome.consecutiveFailures;
    setMarketError(outcome.message);
    if (outcome.indices)
        setMarketIndices(std::move(*outcome.indices));
    if (outcome.positionMarkets)
        setPositionMarkets(std::move(*outcome.positionMarkets));
}

// Takes the positions by value: the coroutine owns its list across the wait, whatever happens to
// the holdings.
QCoro::Task<> MarketFeed::refreshCurrencyRatesIfNeeded(QList<Position> positions)
{
    const std::set<PositionCurrency> required = CurrencyRateService::requiredCurrencies(positions);
    // With no currency to fetch, only the yuan's own rate is put right, and published only if it
    // is not already exactly 1.
    if (required.empty()) {
        const QString &cny = Currency::code(PositionCurrency::cny);
        if (!m_currencyRates.contains(cny) || m_currencyRates.value(cny) != 1) {
            RateTable rates = m_currencyRates;
            rates.insert(cny, 1);
            setCurrencyRates(std::move(rates));
        }
        co_return;
    }
    const QDateTime now = Clock::current().now();
    if (!CurrencyRateService::shouldRefresh(required, m_currencyRates, m_currencyRateUpdatedAt, now))
        co_return;
    if (m_currencyRatesFailedAt) {
        // After a wholly failed fetch at 10:00, a refresh at 10:03 gives 180000 ms, under the
        // 300000 limit, and asks nothing; at 10:05 it asks again. A clock set back to 9:59 gives a
        // negative age and also asks.
        const qint64 sinceFailure = m_currencyRatesFailedAt->msecsTo(now);
        // A clock set back does not hold the retry off.
        if (sinceFailure >= 0 && sinceFailure < std::chrono::milliseconds(kRateRetryAfterFailure).count())
            co_return;
    }

    const CancellationToken alive = m_marketLifetime.token();
    // The call creates the sources on first use; the comma then yields the shared pointer, which
    // keeps them alive across the wait.
    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    // Captures no `this`, so a rate request still under way does not depend on the feed.
    const CurrencyRateService::FetchRate fetch = [sources, alive](PositionCurrency currency) {
        return fetchRate(sources, currency, alive);
    };
    const CurrencyRateService::RefreshedRates result =
        co_await CurrencyRateService::refreshedRates(m_currencyRates, required, fetch);
    if (alive.isCancelled())
        co_return;
    setCurrencyRates(result.rates);
    if (result.didFetchRates) {
        m_currencyRatesFailedAt.reset();
        // Stamped with the time taken before the fetch, so a slow answer does not make the rates
        // look newer. It must be set before persistCurrencyRates, which writes nothing without it.
        setCurrencyRateUpdatedAt(now);
        persistCurrencyRates();
    } else {
        m_currencyRatesFailedAt = now;
    }
}

void MarketFeed::persistCurrencyRates()
{
    // Without a time the rates in use were never fetched or their cached stamp was refused, so
    // there is nothing to store; the encoder below also dereferences it.
    if (!m_currencyRateUpdatedAt)
        return;
    m_storage.writeEncoded(Keys::currencyRates, StoreStorage::Problem::currencyRatesEncoding,
                           u"汇率里有无效的数字，这次没能保存；已保存的汇率保持不变。"_s,
                           [this] { return CurrencyRateCache{m_currencyRates, *m_currencyRateUpdatedAt}.encode(); });
}

// ---- Extended-session ticks ----

USExtendedSession MarketFeed::preferredIntradaySession() const
{
    return MarketRefresh::preferredSession(m_preferences.selectedIntradaySession(), Clock::current().now());
}

void MarketFeed::setIntradaySession(USExtendedSession session)
{
    // Stored first, because the refresh reads the choice back through preferredIntradaySession.
    m_preferences.setSelectedIntradaySession(session);
    startMarketRefresh(false);
}

void MarketFeed::pruneIntradaySeriesToCurrentPositions()
{
    // Only ever raises the flag: pruning nothing must not cancel a write that is still due.
    if (IntradayTickStore::prune(m_intradayBooks, IntradayTickStore::heldSymbols(m_holdings.positions())))
        m_intradayBooksDirty = true;
}

void MarketFeed::saveIntradayBooks(const QDateTime &now, bool force)
{
    if (!m_intradayBooksDirty)
        return;
    // Forcing skips the interval, not the check for changes above. After a write at 10:00:00, a
    // call at 10:00:40 returns with the books still marked as changed, and one at 10:01:00 writes
    // them.
    if (!force && m_intradayBooksWrittenAt) {
        const qint64 age = m_intradayBooksWrittenAt->msecsTo(now);
        // A clock set back does not hold the next write off.
        if (age >= 0 && age < std::chrono::milliseconds(kTickBooksWriteInterval).count())
            return;
    }
    // Set before the outcome is known, so a failing disk is also tried at most once a minute
    // unless forced.
    m_intradayBooksWrittenAt = now;
    // A document that cannot be encoded is retried once the books change again.
    m_intradayBooksDirty = false;
    QString error;
    if (m_ticksFile->save(m_intradayBooks, &error) == IntradayTickStore::File::Outcome::failed) {
        // Tried again at the next write.
        m_intradayBooksDirty = true;
        m_storage.setProblem(StoreStorage::Problem::tickBooksWrite,
                             u"盘前盘后分时无法写入磁盘（"_s + error + u"），下次保存时会重试。"_s);
        return;
    }
    m_storage.setProblem(StoreStorage::Problem::tickBooksWrite, std::nullopt);
}

void MarketFeed::flushIntradayBooks()
{
    saveIntradayBooks(Clock::current().now(), true);
}
