#pragma once

#include "Foundation/Cancellation.h"
#include "Market/Brokerage/AlpacaClient.h"
#include "Market/Brokerage/AlpacaCredentials.h"
#include "Market/IntradaySeriesBook.h"
#include "Market/IntradayTickStore.h"
#include "Market/MarketRefresh.h"
#include "Market/Quotes/FetchResult.h"
#include "Market/Quotes/MinuteTrend.h"
#include "Market/Quotes/QuoteValue.h"
#include "Market/Quotes/StockSearchParser.h"
#include "Market/USExtendedSession.h"
#include "Models/Currency.h"
#include "Models/Position.h"
#include "Models/WatchIndex.h"
#include "Store/Published.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class AppSession;
class Holdings;
class Preferences;
class StockSearchService;
class StoreStorage;
struct MarketSources;

// The market side of the store: the watched indices and their quotes, the
// holdings' live snapshots, exchange rates, the polling loop, the recorded
// extended-hours ticks, the brokerage keys and status, and the stock search.
// Reads the holdings, the session's throttling and the chosen session.
class MarketFeed final : public QObject {
    Q_OBJECT
public:
    // Loads the watch list and the rate cache from the settings and the tick
    // books from ticksFile (moving an older settings copy there first).
    MarketFeed(StoreStorage &storage, const Holdings &holdings, const AppSession &session,
               Preferences &preferences, const QString &ticksFile, QObject *parent = nullptr);
    ~MarketFeed() override;

    TALLYPUP_PUBLISHED(QList<MarketIndexSnapshot>, marketIndices, setMarketIndices);
    TALLYPUP_PUBLISHED(PositionMarkets, positionMarkets, setPositionMarkets);
    TALLYPUP_PUBLISHED(bool, isLoadingMarket, setIsLoadingMarket) = false;
    TALLYPUP_PUBLISHED(std::optional<QDateTime>, marketUpdatedAt, setMarketUpdatedAt);
    TALLYPUP_PUBLISHED(std::optional<QString>, marketError, setMarketError);
    TALLYPUP_PUBLISHED(RateTable, currencyRates, setCurrencyRates) = defaultCurrencyRates();
    TALLYPUP_PUBLISHED(std::optional<QDateTime>, currencyRateUpdatedAt, setCurrencyRateUpdatedAt);
    TALLYPUP_PUBLISHED(QList<StockSearchResult>, stockSearchResults, setStockSearchResults);
    TALLYPUP_PUBLISHED(bool, isSearchingStocks, setIsSearchingStocks) = false;
    TALLYPUP_PUBLISHED(std::optional<QString>, stockSearchError, setStockSearchError);
    TALLYPUP_PUBLISHED(QString, alpacaAPIKey, setAlpacaAPIKey);
    TALLYPUP_PUBLISHED(QString, alpacaAPISecret, setAlpacaAPISecret);
    TALLYPUP_PUBLISHED(QString, alpacaStatus, setAlpacaStatus) = QString(AlpacaCredentials::kNotConfigured);
    // What the brokerage requests send: the pair loaded from the key file or
    // last saved, trimmed and checked; never the text still being typed.
    TALLYPUP_PUBLISHED(AlpacaKeyPair, alpacaKeysInUse, setAlpacaKeysInUse);
    TALLYPUP_PUBLISHED(QList<WatchIndex>, watchIndices, setWatchIndices);

public:
    using MarketPollingCadence = ::MarketPollingCadence;
    // After a rate fetch in which every currency failed, rates are not asked
    // for again before this, so a dead rate service cannot hold up every
    // quote refresh by its time-out; the cached or default rates stay in use.
    static constexpr std::chrono::minutes kRateRetryAfterFailure{5};
    // The tick books are written at most this often (a full day of them is
    // large), and at once on stop (system sleep) and at quit.
    static constexpr std::chrono::minutes kTickBooksWriteInterval{1};
    static constexpr QLatin1StringView bundledAlpacaAPIKey{""};
    static constexpr QLatin1StringView bundledAlpacaAPISecret{""};
    static const RateTable &defaultCurrencyRates();
    // Both typed fields hold something besides white space.
    bool hasAlpacaCredentials() const;
    // The requests have a pair to send.
    bool hasAlpacaKeysInUse() const { return m_alpacaKeysInUse.isComplete(); }

    // ---- Watch list ----
    bool isWatchingIndex(const QString &symbol) const;
    void toggleWatchIndex(const WatchIndex &index);
    void addWatchIndex(const QString &symbol, const QString &name);
    void removeWatchIndex(const WatchIndex &index);
    void resetWatchIndices();
    void persistWatchIndices();

    // ---- Polling and refresh ----
    void startMarketPolling();
    // Cancels the loop and a refresh under way (which then applies nothing),
    // and writes the tick books if they changed.
    void stopMarketPolling();
    void resumeMarketPollingAfterWake();
    bool isMarketPolling() const { return m_marketPollingTask.has_value(); }
    int consecutiveMarketRefreshFailures() const { return m_consecutiveMarketRefreshFailures; }
    bool hasLiveMarketSession() const;
    double nextMarketPollDelaySeconds() const;
    // True on success; false at once while a refresh is running, or when the quotes failed.
    QCoro::Task<bool> refreshMarketData(bool includeTrend = true);
    // Starts a refresh nobody waits for.
    void startMarketRefresh(bool includeTrend);
    QCoro::Task<> refreshCurrencyRatesIfNeeded(QList<Position> positions);
    void persistCurrencyRates();
    // The batch quotes, re-priced by the brokerage overnight step and the US
    // fallbacks; only the batch step can fail.
    QCoro::Task<FetchResult<QuoteMap>> fetchQuotes(QStringList symbols);
    // The brokerage bars first for a US symbol in an extended session with
    // keys, else the minute-trend service.
    QCoro::Task<FetchResult<MinuteTrend>> fetchMinuteTrend(QString symbol);

    // ---- Extended sessions ----
    USExtendedSession preferredIntradaySession() const;
    // Chooses the session the charts show, stores it and refreshes without trends.
    void setIntradaySession(USExtendedSession session);
    // Writes the tick books now if they changed (the quit path).
    void flushIntradayBooks();

    // ---- Brokerage keys ----
    void loadAlpacaCredentialsIfNeeded();
    void saveAlpacaCredentials();
    void clearAlpacaCredentials();

    // ---- Stock search ----
    void clearStockSearch();
    // Cancelling the token ends the search and leaves the published state to
    // whatever comes next.
    QCoro::Task<> searchStocks(QString query, StockSearchScope scope = StockSearchScope::holdings,
                               CancellationToken token = {});
    // The hits of one query without touching the published search (the
    // screenshot import's code lookup); none on any failure or cancellation.
    QCoro::Task<std::optional<QList<StockSearchResult>>> findStocks(QString query, CancellationToken token = {});

signals:
    // A refresh priced the holdings; sent before the snapshots are published.
    void positionSnapshotsReady(const PositionMarkets &snapshots);
    // A refresh succeeded and published everything at `at`.
    void marketRefreshed(const QDateTime &at);

private:
    friend struct StoreTestAccess;

    void restoreWatchIndices();
    void restoreCurrencyRates();
    void restoreIntradayBooks(const QString &ticksFile);
    QCoro::Task<> runMarketPolling(CancellationToken token);
    MarketSources &marketSources();
    StockSearchService &stockSearch();
    QCoro::Task<QHash<QUuid, MinuteTrend>> fetchMinuteTrendsConcurrently(QList<Position> positions);
    // The overnight step of the quote fetch; returns the symbols it priced.
    QCoro::Task<QSet<QString>> repriceOvernightQuotes(QStringList symbols, QuoteMap *quotes, CancellationToken token);
    static AlpacaKeyPair bundledAlpacaKeys();
    // Shows the pair in the fields and sends it from now on.
    void useAlpacaKeys(const AlpacaKeyPair &keys);
    void setAlpacaConnectionStatus(QString status);
    void applyMarketRefreshFailure(const QList<WatchIndex> &indices);
    void pruneIntradaySeriesToCurrentPositions();
    // Writes the tick books when they changed and the last write is a minute
    // old (or at once when forced).
    void saveIntradayBooks(const QDateTime &now, bool force);

    StoreStorage &m_storage;
    const Holdings &m_holdings;
    const AppSession &m_session;
    Preferences &m_preferences;
    int m_consecutiveMarketRefreshFailures = 0;
    std::optional<CancellationSource> m_marketPollingTask;
    // Cancelled (and replaced) when polling stops, and when the feed goes:
    // market work in flight then ends without touching the feed.
    CancellationSource m_marketLifetime;
    std::shared_ptr<MarketSources> m_marketSources;
    StockSearchService *m_stockSearch = nullptr;
    IntradayBooks m_intradayBooks;
    std::unique_ptr<IntradayTickStore::File> m_ticksFile;
    bool m_intradayBooksDirty = false;
    std::optional<QDateTime> m_intradayBooksWrittenAt;
    // When a rate fetch in which every currency failed began.
    std::optional<QDateTime> m_currencyRatesFailedAt;
    bool m_hasLoadedAlpacaCredentials = false;
    // The last key save failed: the status keeps saying so until a save
    // succeeds or the keys are removed.
    bool m_alpacaSaveFailed = false;
    // A save refused for what the fields hold: the refusal stays in view
    // until the user changes a field.
    bool m_alpacaSaveRefused = false;
};
