// The market feed's fetch steps beyond the batch quotes (the brokerage's
// overnight prices and extended-session bars, minute trends), the brokerage
// keys and the stock search.
#include "Store/MarketFeed.h"

#include "Market/Brokerage/AlpacaCredentials.h"
#include "Market/MarketSessionResolver.h"
#include "Market/Quotes/StockSearchService.h"
#include "Models/CredentialStore.h"
#include "Store/Holdings.h"
#include "Store/MarketSources.h"
#include "Store/StoreLog.h"
#include "Store/StoreStorage.h"

using namespace Qt::Literals::StringLiterals;

// Created on first use and held by shared pointer, so each fetch step can keep its own reference
// while it waits and the feed may go first.
MarketSources &MarketFeed::marketSources()
{
    if (!m_marketSources)
        m_marketSources = std::make_shared<MarketSources>();
    return *m_marketSources;
}

bool MarketFeed::hasAlpacaCredentials() const
{
    // Looks at the fields, not at the pair in use: text typed but not saved makes this true while
    // requests still send the earlier pair.
    return !m_alpacaAPIKey.trimmed().isEmpty() && !m_alpacaAPISecret.trimmed().isEmpty();
}

// ---- Fetch steps ----

QCoro::Task<FetchResult<QuoteMap>> MarketFeed::fetchQuotes(QStringList symbols)
{
    const CancellationToken alive = m_marketLifetime.token();
    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    // Captures the feed itself, which holds only because the quote fetch runs this step while
    // `alive` is not cancelled.
    const QuoteService::OvernightStep overnight = [this](QStringList list, QuoteMap *quotes, CancellationToken token) {
        return repriceOvernightQuotes(std::move(list), quotes, std::move(token));
    };
    co_return co_await sources->quotes.fetchQuotes(std::move(symbols), alive, {}, overnight);
}

QCoro::Task<QSet<QString>> MarketFeed::repriceOvernightQuotes(QStringList symbols, QuoteMap *quotes,
                                                             CancellationToken token)
{
    // Called by the quote fetch only while its token (the feed's life) holds.
    QStringList overnight;
    for (const QString &symbol : std::as_const(symbols))
        if (Currency::hasMarketPrefix(symbol, "us"_L1) && QuoteService::currentPhase(symbol) == MarketSessionPhase::overnight)
            overnight.append(symbol);
    // With no US symbol in its overnight phase, the connection status is left as it was; missing
    // keys are reported only when such a symbol needs them.
    if (overnight.isEmpty())
        co_return {};
    if (!hasAlpacaKeysInUse()) {
        setAlpacaConnectionStatus(AlpacaCredentials::kNotConfigured);
        co_return {};
    }

    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    const AlpacaResult<QuoteMap> priced =
        co_await sources->brokerage.fetchOvernightQuotes(overnight, *quotes, m_alpacaKeysInUse, token);
    // Checked before the status or the caller's quotes are touched, since both may be gone after
    // the wait.
    if (token.isCancelled())
        co_return {};
    // On failure the quotes stay as the batch step left them, and the empty set says that none was
    // priced here.
    if (!priced.ok()) {
        setAlpacaConnectionStatus(AlpacaCredentials::kOvernightFailedPrefix + priced.error.description());
        co_return {};
    }
    QSet<QString> covered;
    // Overnight prices replace the batch quotes of the same symbols. If three were asked for and
    // two came back, two are replaced and returned as covered, and the third keeps its batch
    // quote.
    for (auto it = priced.value->cbegin(); it != priced.value->cend(); ++it) {
        quotes->insert(it.key(), it.value());
        covered.insert(it.key());
    }
    // An answer without prices still proves that the keys work, so it gets a status of its own.
    setAlpacaConnectionStatus(covered.isEmpty() ? AlpacaCredentials::kConnectedWithoutQuotes
                                                : AlpacaCredentials::kOvernightConnected);
    co_return covered;
}

QCoro::Task<FetchResult<MinuteTrend>> MarketFeed::fetchMinuteTrend(QString symbol)
{
    const CancellationToken alive = m_marketLifetime.token();
    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    if (Currency::hasMarketPrefix(symbol, "us"_L1) && hasAlpacaKeysInUse()) {
        const QDateTime now = Clock::current().now();
        // Outside the extended sessions this yields none and the brokerage is not asked.
        if (const auto session = USExtendedSessions::from(MarketSessionResolver::session(symbol, now).phase)) {
            const AlpacaResult<MinuteTrend> bars =
                co_await sources->brokerage.fetchExtendedTrend(symbol, *session, now, m_alpacaKeysInUse, alive);
            // Comes before the fallback, so a cancelled fetch does not go on to send a second
            // request.
            if (alive.isCancelled())
                co_return FetchError{FetchError::Kind::cancelled, u"cancelled"_s};
            // One bar or none, or a failure: the minute-trend service may know more.
            if (bars.ok() && bars.value->values.size() > 1)
                co_return *bars.value;
            if (!bars.ok())
                qCDebug(lcStore).noquote() << symbol << u"brokerage bars failed, asking the trend service:"
                                           << bars.error.description();
        }
    }
    // Reached for symbols outside the US, without keys, outside the extended sessions, and when
    // the brokerage failed or gave fewer than two bars.
    co_return co_await sources->quotes.fetchMinuteTrend(std::move(symbol), alive);
}

QCoro::Task<QHash<QUuid, MinuteTrend>> MarketFeed::fetchMinuteTrendsConcurrently(QList<Position> positions)
{
    const CancellationToken alive = m_marketLifetime.token();
    const std::shared_ptr<MarketSources> sources = (marketSources(), m_marketSources);
    // The fan-out starts no fetch once the token is cancelled, so `this` is alive whenever one starts.
    const MinuteTrends::Fetch fetch = [this](QString symbol, CancellationToken) {
        // The token handed in goes unused because fetchMinuteTrend takes the feed's lifetime token
        // itself.
        return fetchMinuteTrend(std::move(symbol));
    };
    co_return co_await sources->quotes.fetchMinuteTrendsConcurrently(std::move(positions), alive, fetch);
}

// ---- Brokerage keys ----

AlpacaKeyPair MarketFeed::bundledAlpacaKeys()
{
    return {QString(bundledAlpacaAPIKey), QString(bundledAlpacaAPISecret)};
}

// Sets the fields and the pair in use together. When this alters a field, the change signal also
// lifts a refused save.
void MarketFeed::useAlpacaKeys(const AlpacaKeyPair &keys)
{
    setAlpacaAPIKey(keys.apiKey);
    setAlpacaAPISecret(keys.apiSecret);
    setAlpacaKeysInUse(keys);
}

// Used for what the overnight step reports. Loading, saving and clearing set the status directly,
// so they get past the block below.
void MarketFeed::setAlpacaConnectionStatus(QString status)
{
    // Keys that could not be saved will be gone after a restart; say that
    // rather than that they work; a refused save says why until the fields change.
    if (m_alpacaSaveFailed || m_alpacaSaveRefused)
        return;
    setAlpacaStatus(std::move(status));
}

void MarketFeed::loadAlpacaCredentialsIfNeeded()
{
    if (m_hasLoadedAlpacaCredentials)
        return;
    // Set before the file is read, so it is read at most once a run. Saving and clearing set it
    // too; otherwise a later load would overwrite what they left in the fields.
    m_hasLoadedAlpacaCredentials = true;
    const TallypupCredentialStore::Loaded loaded = TallypupCredentialStore::loadChecked();
    if (loaded.notRegularFile)
        m_storage.noteAtStart(u"Alpaca 密钥文件 "_s + TallypupCredentialStore::filePath()
                              + u" 不是普通文件，没有读取；保存密钥时会换成普通文件。"_s);
    const auto &stored = loaded.credentials;
    // Trimmed as on saving: a hand-edited file must not put blanks into the headers.
    const QString key = stored ? stored->apiKey.trimmed() : QString();
    const QString secret = stored ? stored->apiSecret.trimmed() : QString();
    // A missing file gives two empty strings and ends up as incomplete, the same as a file with
    // only one of the keys.
    switch (AlpacaCredentials::check(key, secret)) {
    case AlpacaCredentials::Check::usable:
        useAlpacaKeys({key, secret});
        setAlpacaStatus(AlpacaCredentials::kConfigured);
        return;
    case AlpacaCredentials::Check::unsafe:
        useAlpacaKeys(bundledAlpacaKeys());
        setAlpacaStatus(AlpacaCredentials::kStoredKeysUnsafe);
        return;
    case AlpacaCredentials::Check::incomplete:
        break;
    }
    useAlpacaKeys(bundledAlpacaKeys());
    // Reads the fields that useAlpacaKeys has just filled, so it must come after that call.
    setAlpacaStatus(hasAlpacaCredentials() ? AlpacaCredentials::kBundledEnabled : AlpacaCredentials::kNotConfigured);
}

void MarketFeed::saveAlpacaCredentials()
{
    m_hasLoadedAlpacaCredentials = true;
    // The trimmed text goes back into the fields because the check, the status and the save below
    // all read the members.
    setAlpacaAPIKey(m_alpacaAPIKey.trimmed());
    setAlpacaAPISecret(m_alpacaAPISecret.trimmed());
    switch (AlpacaCredentials::check(m_alpacaAPIKey, m_alpacaAPISecret)) {
    case AlpacaCredentials::Check::incomplete:
        setAlpacaStatus(AlpacaCredentials::incompleteStatus(m_alpacaAPIKey, m_alpacaAPISecret));
        // Returns before useAlpacaKeys, so requests go on with the earlier pair while the fields
        // show the refused one.
        m_alpacaSaveRefused = true;
        return;
    case AlpacaCredentials::Check::unsafe:
        setAlpacaStatus(AlpacaCredentials::kEnteredKeysUnsafe);
        m_alpacaSaveRefused = true;
        return;
    case AlpacaCredentials::Check::usable:
        break;
    }
    m_alpacaSaveRefused = false;
    // A pair that could not be written still serves this run; the status
    // keeps saying it will be gone after a restart.
    useAlpacaKeys({m_alpacaAPIKey, m_alpacaAPISecret});
    // On failure no refresh is started here; the new pair is first sent by the next one.
    if (!TallypupCredentialStore::save(m_alpacaAPIKey, m_alpacaAPISecret)) {
        m_alpacaSaveFailed = true;
        setAlpacaStatus(AlpacaCredentials::kSaveFailed);
        return;
    }
    m_alpacaSaveFailed = false;
    setAlpacaStatus(AlpacaCredentials::kSavedRefreshing);
    startMarketRefresh(true);
}

void MarketFeed::clearAlpacaCredentials()
{
    m_hasLoadedAlpacaCredentials = true;
    m_alpacaSaveRefused = false;
    // If the file cannot be removed, the fields, the pair in use and an earlier save failure all
    // stay as they were.
    if (!TallypupCredentialStore::remove()) {
        setAlpacaStatus(AlpacaCredentials::kRemoveFailed);
        return;
    }
    m_alpacaSaveFailed = false;
    useAlpacaKeys(bundledAlpacaKeys());
    // Depends on the fields just refilled by useAlpacaKeys, not on the keys the user removed.
    setAlpacaStatus(hasAlpacaCredentials() ? AlpacaCredentials::kRestoredBundled : AlpacaCredentials::kDisabled);
}

// ---- Stock search ----

StockSearchService &MarketFeed::stockSearch()
{
    // Made on first use as a child of the feed, which deletes it. The connections are made once,
    // here, and copy the service's state into the feed's published properties.
    if (!m_stockSearch) {
        m_stockSearch = new StockSearchService(this);
        connect(m_stockSearch, &StockSearchService::stockSearchResultsChanged, this,
                [this] { setStockSearchResults(m_stockSearch->stockSearchResults()); });
        connect(m_stockSearch, &StockSearchService::isSearchingStocksChanged, this, &MarketFeed::setIsSearchingStocks);
        connect(m_stockSearch, &StockSearchService::stockSearchErrorChanged, this,
                [this] { setStockSearchError(m_stockSearch->stockSearchError()); });
    }
    return *m_stockSearch;
}

void MarketFeed::clearStockSearch()
{
    stockSearch().clearStockSearch();
    // Cleared here as well, so the published state is empty even if the service had nothing to
    // change and sent no signal.
    setStockSearchResults({});
    setStockSearchError(std::nullopt);
    setIsSearchingStocks(false);
}

QCoro::Task<> MarketFeed::searchStocks(QString query, StockSearchScope scope, CancellationToken token)
{
    // Returns no hits: they reach the published properties through the connections made in
    // stockSearch.
    co_await stockSearch().searchStocks(std::move(query), std::move(token), scope);
}

QCoro::Task<std::optional<QList<StockSearchResult>>> MarketFeed::findStocks(QString query, CancellationToken token)
{
    co_return co_await stockSearch().findStocks(std::move(query), std::move(token));
}
