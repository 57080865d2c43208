// The store's market work: the polling loop, the refresh (exchange rates,
// quotes, trends, snapshots, tick books), the brokerage keys and fetch steps,
// and the stock search.
#include "Store/PetStore.h"

#include "Foundation/StrictJson.h"
#include "Market/Brokerage/AlpacaClient.h"
#include "Market/Brokerage/AlpacaCredentials.h"
#include "Market/IntradayTickStore.h"
#include "Market/MarketSessionResolver.h"
#include "Market/Quotes/QuoteService.h"
#include "Market/Quotes/StockSearchService.h"
#include "Models/CredentialStore.h"
#include "Models/Currency.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

// The network clients of the market work. Shared with every coroutine in
// flight, so a client outlives a store that goes while it waits.
struct MarketSources {
    // Declared first because the other two are constructed from it; members are destroyed in
    // reverse order, so it also goes last.
    HttpClient http;
    QuoteService quotes{http};
    AlpacaClient brokerage{http};
};

namespace {

// The shared pointer is taken by value so that the coroutine frame keeps the HTTP client alive
// while the rate request is suspended.
QCoro::Task<std::optional<double>> fetchRate(std::shared_ptr<MarketSources> sources, PositionCurrency currency,
                                             CancellationToken token)
{
    const RateFetchResult result = co_await CurrencyRateService::averageCNYRate(currency, sources->http, token);
    co_return result.rate;
}

} // namespace

MarketSources &PetStore::marketSources()
{
    // Created on first use. The returned reference keeps nothing alive, so code that suspends
    // copies m_marketSources as well.
    if (!m_marketSources)
        m_marketSources = std::make_shared<MarketSources>();
    return *m_marketSources;
}

// ---- Polling ----

void PetStore::startMarketPolling()
{
    // A set optional stands for a running loop, so repeated calls start no second one.
    if (m_marketPollingTask)
        return;
    m_marketPollingTask.emplace();
    runMarketPolling(m_marketPollingTask->token());
}

void PetStore::stopMarketPolling()
{
    // The loop holds a token of this source and ends at its next check of it. A refresh already in
    // flight goes on, because it watches m_marketLifetime instead.
    if (m_marketPollingTask)
        m_marketPollingTask->cancel();
    m_marketPollingTask.reset();
    // The system may not wake again before the process ends.
    flushIntradayBooks();
}

void PetStore::resumeMarketPollingAfterWake()
{
    // Failures from before the sleep no longer count towards the polling delay.
    m_consecutiveMarketRefreshFailures = 0;
    // Stopping comes first because startMarketPolling returns at once while a task is set.
    stopMarketPolling();
    startMarketPolling();
}

bool PetStore::hasLiveMarketSession() const
{
    // Builds the same symbol list that refreshMarketData requests, watched indices and positions
    // together.
    const QStringList symbols = MarketRefresh::requestSymbols(MarketRefresh::indexList(m_watchIndices), m_positions);
    return MarketRefresh::hasLiveSession(symbols, Clock::current().now());
}

double PetStore::nextMarketPollDelaySeconds() const
{
    // Takes the same three inputs as the delay in runMarketPolling; change both together, or the
    // reported delay and the real one drift apart.
    return MarketPollingCadence::delaySeconds(hasLiveMarketSession(), isAppThrottled(),
                                              m_consecutiveMarketRefreshFailures);
}

// One call is one loop, which ends when its token is cancelled. The token is passed by value, so
// it lives in the coroutine frame and can be read after the store is gone.
QCoro::Task<> PetStore::runMarketPolling(CancellationToken token)
{
    // The first pass waits until the caller has given the event loop back.
    if (!co_await sleepFor(0ms, token))
        co_return;
    // Local to this loop: a restart, for example after wake, begins with no trend pass on record.
    std::optional<QDateTime> lastTrendPass;
    while (!token.isCancelled()) {
        const QDateTime now = Clock::current().now();
        const bool includeTrend = MarketPollingCadence::isTrendDue(lastTrendPass, now);
        // Stamped whether or not this refresh then runs or succeeds.
        if (includeTrend)
            lastTrendPass = now;
        // The result is ignored on purpose of the flow: a failed or skipped pass waits out the
        // delay below like a successful one, and failures act through the counter.
        co_await refreshMarketData(includeTrend);
        // The store may be gone by now; only the token may be read.
        if (token.isCancelled())
            co_return;
        // Worked out after the refresh, so a failure counter just raised or reset applies to this
        // very wait. The delay is not recomputed while the loop sleeps.
        const auto delay = MarketPollingCadence::delay(hasLiveMarketSession(), isAppThrottled(),
                                                       m_consecutiveMarketRefreshFailures);
        if (!co_await sleepFor(delay, token))
            co_return;
    }
}

void PetStore::startMarketRefresh(bool includeTrend)
{
    // Nobody waits for this refresh; the task finishes on its own.
    refreshMarketData(includeTrend);
}

// ---- Refresh ----

QCoro::Task<bool> PetStore::refreshMarketData(bool includeTrend)
{
    // Overlapping calls are dropped, not queued. The check and the flag below have no wait between
    // them, so two refreshes cannot both pass.
    if (m_isLoadingMarket)
        co_return false;
    setIsLoadingMarket(true);
    // This token stands for the store's life, not for the polling loop. After each wait it is
    // checked before any member is touched; once it is cancelled the coroutine just leaves,
    // without even clearing the loading flag.
    const CancellationToken alive = m_marketLifetime.token();

    // Taken before the first wait, so the quotes and the index snapshots below refer to the same
    // list even if the watch list is edited meanwhile.
    const QList<WatchIndex> indices = MarketRefresh::indexList(m_watchIndices);
    const QStringList symbols = MarketRefresh::requestSymbols(indices, m_positions);

    // Rates come back without a result to check: a failed rate request does not keep the quotes
    // from being fetched.
    co_await refreshCurrencyRatesIfNeeded(m_positions);
    if (alive.isCancelled())
        co_return false;

    const FetchResult<QuoteMap> quotes = co_await fetchQuotes(symbols);
    if (alive.isCancelled())
        co_return false;
    // Without quotes the pass ends here: no trends are requested, and the tick books, alerts and
    // update time stay as they are.
    if (!quotes.ok()) {
        applyMarketRefreshFailure(indices);
        setIsLoadingMarket(false);
        co_return false;
    }

    // Stays empty when no trends were asked for, and goes into the snapshot inputs that way.
    QHash<QUuid, MinuteTrend> trends;
    if (includeTrend) {
        trends = co_await fetchMinuteTrendsConcurrently(m_positions);
        if (alive.isCancelled())
            co_return false;
    }

    setMarketError(std::nullopt);
    setMarketIndices(MarketRefresh::indexSnapshots(indices, quotes.value()));

    // Nothing below waits, so the snapshots and tick books are worked out and stored without going
    // back to the event loop.
    const QDateTime now = Clock::current().now();
    // The position markets passed in are those stored before this pass; they are replaced only
    // further down.
    const MarketRefresh::SnapshotInputs inputs{quotes.value(), m_positionMarkets, trends, now,
                                               preferredIntradaySession()};
    MarketRefresh::SnapshotPass pass = MarketRefresh::positionSnapshots(m_positions, inputs, m_intradayBooks);
    // Or-ing keeps an earlier, still unsaved change marked when this pass changes no book.
    m_intradayBooksDirty |= pass.booksChanged;
    // Pruning precedes saving, so books of symbols no longer held are not written out again.
    pruneIntradaySeriesToCurrentPositions();
    saveIntradayBooks(now, false);

    // Alerts must see the snapshots before the next line moves them away.
    evaluatePriceAlerts(pass.snapshots);
    setPositionMarkets(std::move(pass.snapshots));

    const QDateTime updatedAt = Clock::current().now();
    setMarketUpdatedAt(updatedAt);
    // One success clears the whole count, so the next delay is worked out from zero failures.
    m_consecutiveMarketRefreshFailures = 0;
    observeBroadcastMetrics(updatedAt);
    // Cleared last: a refresh requested while the setters above run is still turned away.
    setIsLoadingMarket(false);
    co_return true;
}

void PetStore::applyMarketRefreshFailure(const QList<WatchIndex> &indices)
{
    // The outcome is computed from the current state first and applied afterwards. An absent list
    // in it means that the stored one stays; m_marketUpdatedAt is not touched, so it keeps telling
    // the time of the last success.
    MarketRefresh::FailureOutcome outcome =
        MarketRefresh::failure(m_consecutiveMarketRefreshFailures, m_marketUpdatedAt.has_value(), indices,
                               m_marketIndices, m_positions, m_positionMarkets);
    m_consecutiveMarketRefreshFailures = outcome.consecutiveFailures;
    setMarketError(outcome.message);
    if (outcome.indices)
        setMarketIndices(std::move(*outcome.indices));
    if (outcome.positionMarkets)
        setPositionMarkets(std::move(*outcome.positionMarkets));
}

// The list is a copy, so editing the positions while the rates are being fetched does not affect
// it.
QCoro::Task<> PetStore::refreshCurrencyRatesIfNeeded(QList<Position> positions)
{
    const std::set<PositionCurrency> required = CurrencyRateService::requiredCurrencies(positions);
    // When no currency needs a rate, no request is made; the table only has to hold CNY at 1. The
    // setter is skipped if it already does.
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
        // A failure 10 seconds ago gives 10000, which is held against the retry interval; one
        // stamped 5 seconds ahead of the present clock gives -5000 and is retried at once.
        const qint64 sinceFailure = m_currencyRatesFailedAt->msecsTo(now);
        // A clock set back does not hold the retry off.
        if (sinceFailure >= 0 && sinceFailure < std::chrono::milliseconds(kRateRetryAfterFailure).count())
            co_return;
    }

    const CancellationToken alive = m_marketLifetime.token();
    // The comma runs marketSources() first, only to make sure the clients exist, and then copies
    // the shared pointer, which could otherwise be null.
    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    // Captures the clients and the token by value and not the store, so a rate can still be
    // requested or abandoned after the store has gone.
    const CurrencyRateService::FetchRate fetch = [sources, alive](PositionCurrency currency) {
        return fetchRate(sources, currency, alive);
    };
    const CurrencyRateService::RefreshedRates result =
        co_await CurrencyRateService::refreshedRates(m_currencyRates, required, fetch);
    if (alive.isCancelled())
        co_return;
    // The returned table is taken over in both cases; only a real fetch moves the update time and
    // is stored.
    setCurrencyRates(result.rates);
    if (result.didFetchRates) {
        m_currencyRatesFailedAt.reset();
        // Uses the time from before the requests, so the age of the rates counts from the start of
        // the fetch. It must be set before persistCurrencyRates, which writes nothing without it.
        setCurrencyRateUpdatedAt(now);
        persistCurrencyRates();
    } else {
        // Starts the retry interval that the check further up holds the next attempt against.
        m_currencyRatesFailedAt = now;
    }
}

void PetStore::persistCurrencyRates()
{
    if (!m_currencyRateUpdatedAt)
        return;
    QByteArray data;
    // A table that cannot be encoded is skipped, and the cache stored earlier stays in place.
    try {
        data = CurrencyRateCache{m_currencyRates, *m_currencyRateUpdatedAt}.encode();
    } catch (const Json::EncodeError &) {
        return;
    }
    m_settings.setData(Keys::currencyRates, data);
    commitSettings();
}

QCoro::Task<FetchResult<QuoteMap>> PetStore::fetchQuotes(QStringList symbols)
{
    const CancellationToken alive = m_marketLifetime.token();
    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    // A step that the quote fetch runs on its own result, so overnight prices can replace entries
    // before the caller sees the map.
    const QuoteService::OvernightStep overnight = [this](QStringList list, QuoteMap *quotes, CancellationToken token) {
        return repriceOvernightQuotes(std::move(list), quotes, std::move(token));
    };
    // Awaiting here, rather than handing the inner task on, keeps this frame and with it the
    // clients and the overnight step alive until the fetch is done.
    co_return co_await sources->quotes.fetchQuotes(std::move(symbols), alive, {}, overnight);
}

// Overwrites the entries it can price in the caller's map and returns their symbols; an empty set
// means nothing was replaced. The map must stay valid across the wait, since it is written to
// afterwards.
QCoro::Task<QSet<QString>> PetStore::repriceOvernightQuotes(QStringList symbols, QuoteMap *quotes,
                                                           CancellationToken token)
{
    // Called by the quote fetch only while its token (the store's life) holds.
    QStringList overnight;
    // Both conditions must hold: sh600519 fails on the prefix whatever the hour, and a US symbol
    // fails outside the overnight phase.
    for (const QString &symbol : std::as_const(symbols))
        if (Currency::hasMarketPrefix(symbol, "us"_L1) && QuoteService::currentPhase(symbol) == MarketSessionPhase::overnight)
            overnight.append(symbol);
    if (overnight.isEmpty())
        co_return {};
    if (!hasAlpacaCredentials()) {
        setAlpacaConnectionStatus(AlpacaCredentials::kNotConfigured);
        co_return {};
    }

    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    const AlpacaResult<QuoteMap> priced =
        co_await sources->brokerage.fetchOvernightQuotes(overnight, *quotes, alpacaKeys(), token);
    // Must precede the status updates below, which touch the store.
    if (token.isCancelled())
        co_return {};
    // On failure the map keeps the quotes it came with, and the reason goes into the status text.
    if (!priced.ok()) {
        setAlpacaConnectionStatus(AlpacaCredentials::kOvernightFailedPrefix + priced.error.description());
        co_return {};
    }
    QSet<QString> covered;
    for (auto it = priced.value->cbegin(); it != priced.value->cend(); ++it) {
        quotes->insert(it.key(), it.value());
        covered.insert(it.key());
    }
    // A successful answer without a single quote gets its own status, so it does not look like
    // working overnight prices.
    setAlpacaConnectionStatus(covered.isEmpty() ? AlpacaCredentials::kConnectedWithoutQuotes
                                                : AlpacaCredentials::kOvernightConnected);
    co_return covered;
}

QCoro::Task<FetchResult<MinuteTrend>> PetStore::fetchMinuteTrend(QString symbol)
{
    const CancellationToken alive = m_marketLifetime.token();
    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    // US symbols try the brokerage first, but only with keys and in an extended session.
    // Everything else, and each unsatisfactory answer, falls through to the minute-trend service
    // at the end.
    if (Currency::hasMarketPrefix(symbol, "us"_L1) && hasAlpacaCredentials()) {
        const QDateTime now = Clock::current().now();
        if (const auto session = USExtendedSessions::from(MarketSessionResolver::session(symbol, now).phase)) {
            const AlpacaResult<MinuteTrend> bars =
                co_await sources->brokerage.fetchExtendedTrend(symbol, *session, now, alpacaKeys(), alive);
            // Checked before the bars are judged, so a cancelled request does not go on to start a
            // second one.
            if (alive.isCancelled())
                co_return FetchError{FetchError::Kind::cancelled, u"cancelled"_s};
            // One bar or none, or a failure: the minute-trend service may know more.
            if (bars.ok() && bars.value->values.size() > 1)
                co_return *bars.value;
        }
    }
    co_return co_await sources->quotes.fetchMinuteTrend(std::move(symbol), alive);
}

QCoro::Task<QHash<QUuid, MinuteTrend>> PetStore::fetchMinuteTrendsConcurrently(QList<Position> positions)
{
    const CancellationToken alive = m_marketLifetime.token();
    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    // The fan-out starts no fetch once the token is cancelled, so `this` is alive whenever one starts.
    const MinuteTrends::Fetch fetch = [this](QString symbol, CancellationToken) {
        // The token handed in is not used: fetchMinuteTrend takes the store's lifetime token
        // itself, the same one given to the fan-out below.
        return fetchMinuteTrend(std::move(symbol));
    };
    co_return co_await sources->quotes.fetchMinuteTrendsConcurrently(std::move(positions), alive, fetch);
}

// ---- Extended-session ticks ----

USExtendedSession PetStore::preferredIntradaySession() const
{
    return MarketRefresh::preferredSession(m_selectedIntradaySession, Clock::current().now());
}

void PetStore::setIntradaySession(USExtendedSession session)
{
    // Set before the refresh starts, because the snapshot pass reads it through
    // preferredIntradaySession.
    setSelectedIntradaySession(session);
    m_settings.setString(Keys::intradaySession, Enum::rawValue(session));
    commitSettings();
    startMarketRefresh(false);
}

void PetStore::pruneIntradaySeriesToCurrentPositions()
{
    // Only ever raises the flag; a prune that removes nothing must not hide an earlier unsaved
    // change.
    if (IntradayTickStore::prune(m_intradayBooks, IntradayTickStore::heldSymbols(m_positions)))
        m_intradayBooksDirty = true;
}

void PetStore::saveIntradayBooks(const QDateTime &now, bool force)
{
    // Applies to forced saves too: force skips the waiting interval, not this check.
    if (!m_intradayBooksDirty)
        return;
    if (!force && m_intradayBooksStagedAt) {
        // Age since the last write attempt. A clock set back by 3 seconds right after one gives
        // -3000, and the write goes ahead.
        const qint64 age = m_intradayBooksStagedAt->msecsTo(now);
        // A clock set back does not hold the next write off.
        if (age >= 0 && age < std::chrono::milliseconds(kTickBooksStageInterval).count())
            return;
    }
    m_intradayBooksStagedAt = now;
    // A document that cannot be encoded is retried once the books change again.
    m_intradayBooksDirty = false;
    // Settings are committed only if the save really put something into them.
    if (IntradayTickStore::save(m_intradayBooks, m_settings) == IntradayTickStore::SaveOutcome::written)
        commitSettings();
}

void PetStore::flushIntradayBooks()
{
    saveIntradayBooks(Clock::current().now(), true);
}

// ---- Brokerage keys ----

AlpacaKeyPair PetStore::alpacaKeys() const
{
    return AlpacaKeyPair{m_alpacaAPIKey, m_alpacaAPISecret};
}

// The fetch steps report through here. Loading, saving and clearing keys call setAlpacaStatus
// directly, so their messages appear even while the save failure holds.
void PetStore::setAlpacaConnectionStatus(QString status)
{
    // Keys that could not be saved will be gone after a restart; say that
    // rather than that they work.
    if (m_alpacaSaveFailed)
        return;
    setAlpacaStatus(std::move(status));
}

void PetStore::loadAlpacaCredentialsIfNeeded()
{
    if (m_hasLoadedAlpacaCredentials)
        return;
    // Set before reading, so the store is read once at most. Saving and clearing set it too;
    // otherwise a later load could replace what the user has just entered or removed.
    m_hasLoadedAlpacaCredentials = true;
    const auto stored = TallypupCredentialStore::load();
    // Trimmed as on saving: a hand-edited file must not put blanks into the headers.
    const QString key = stored ? stored->apiKey.trimmed() : QString();
    const QString secret = stored ? stored->apiSecret.trimmed() : QString();
    // With nothing stored, both texts are empty when they are checked.
    switch (AlpacaCredentials::check(key, secret)) {
    case AlpacaCredentials::Check::usable:
        setAlpacaAPIKey(key);
        setAlpacaAPISecret(secret);
        setAlpacaStatus(AlpacaCredentials::kConfigured);
        return;
    case AlpacaCredentials::Check::unsafe:
        // The bundled pair takes the place of the rejected one in memory; the stored pair is not
        // changed here.
        setAlpacaAPIKey(QString(bundledAlpacaAPIKey));
        setAlpacaAPISecret(QString(bundledAlpacaAPISecret));
        setAlpacaStatus(AlpacaCredentials::kStoredKeysUnsafe);
        return;
    case AlpacaCredentials::Check::incomplete:
        break;
    }
    setAlpacaAPIKey(QString(bundledAlpacaAPIKey));
    setAlpacaAPISecret(QString(bundledAlpacaAPISecret));
    // Asked after the two setters, so the answer is about the bundled pair just put in place.
    setAlpacaStatus(hasAlpacaCredentials() ? AlpacaCredentials::kBundledEnabled : AlpacaCredentials::kNotConfigured);
}

void PetStore::saveAlpacaCredentials()
{
    m_hasLoadedAlpacaCredentials = true;
    // The entered keys already sit in the members; trimming them first means the check, the
    // credential store and later requests see the same text.
    setAlpacaAPIKey(m_alpacaAPIKey.trimmed());
    setAlpacaAPISecret(m_alpacaAPISecret.trimmed());
    // Both rejected cases return before anything is written, so the pair stored earlier remains.
    switch (AlpacaCredentials::check(m_alpacaAPIKey, m_alpacaAPISecret)) {
    case AlpacaCredentials::Check::incomplete:
        setAlpacaStatus(AlpacaCredentials::kIncomplete);
        return;
    case AlpacaCredentials::Check::unsafe:
        setAlpacaStatus(AlpacaCredentials::kEnteredKeysUnsafe);
        return;
    case AlpacaCredentials::Check::usable:
        break;
    }
    if (!TallypupCredentialStore::save(m_alpacaAPIKey, m_alpacaAPISecret)) {
        // The entered keys stay in the members for this run, while the flag keeps later fetches
        // from replacing the failure message.
        m_alpacaSaveFailed = true;
        setAlpacaStatus(AlpacaCredentials::kSaveFailed);
        return;
    }
    // Must be cleared before the refresh, or setAlpacaConnectionStatus would swallow what the
    // refresh has to report.
    m_alpacaSaveFailed = false;
    setAlpacaStatus(AlpacaCredentials::kSavedRefreshing);
    startMarketRefresh(true);
}

void PetStore::clearAlpacaCredentials()
{
    m_hasLoadedAlpacaCredentials = true;
    // If removal fails, the keys in use stay as they are, in line with what is still stored.
    if (!TallypupCredentialStore::remove()) {
        setAlpacaStatus(AlpacaCredentials::kRemoveFailed);
        return;
    }
    m_alpacaSaveFailed = false;
    setAlpacaAPIKey(QString(bundledAlpacaAPIKey));
    setAlpacaAPISecret(QString(bundledAlpacaAPISecret));
    setAlpacaStatus(hasAlpacaCredentials() ? AlpacaCredentials::kRestoredBundled : AlpacaCredentials::kDisabled);
}

// ---- Stock search ----

StockSearchService &PetStore::stockSearch()
{
    if (!m_stockSearch) {
        // Parented to the store, which deletes it as a QObject child. The connections below copy
        // its results, busy state and error into the store.
        m_stockSearch = new StockSearchService(this);
        connect(m_stockSearch, &StockSearchService::stockSearchResultsChanged, this,
                [this] { setStockSearchResults(m_stockSearch->stockSearchResults()); });
        connect(m_stockSearch, &StockSearchService::isSearchingStocksChanged, this, &PetStore::setIsSearchingStocks);
        connect(m_stockSearch, &StockSearchService::stockSearchErrorChanged, this,
                [this] { setStockSearchError(m_stockSearch->stockSearchError()); });
    }
    return *m_stockSearch;
}

void PetStore::clearStockSearch()
{
    // The service is cleared first; the setters after it leave the store's copies empty whether or
    // not the service signals a change.
    stockSearch().clearStockSearch();
    setStockSearchResults({});
    setStockSearchError(std::nullopt);
    setIsSearchingStocks(false);
}

QCoro::Task<> PetStore::searchStocks(QString query)
{
    // Results do not come back through this task but through the connections made in
    // stockSearch().
    co_await stockSearch().searchStocks(std::move(query));
}
