#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Clock.h"
#include "Foundation/Settings.h"
#include "Market/IntradaySeriesBook.h"
#include "Market/MarketRefresh.h"
#include "Market/Quotes/FetchResult.h"
#include "Market/Quotes/MinuteTrend.h"
#include "Market/Quotes/QuoteValue.h"
#include "Market/USExtendedSession.h"
#include "Models/CurrencyRates.h"
#include "Models/News.h"
#include "Models/Position.h"
#include "Models/PositionAccounting.h"
#include "Models/PriceAlert.h"
#include "Models/PriceColorStyle.h"
#include "Models/TradeRecord.h"
#include "Models/WatchIndex.h"
#include "Store/Services/AudioOutput.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class ApplicationEventSource;
class StockSearchService;
class WorkspaceEventSource;
struct AlpacaKeyPair;
struct MarketSources;

// What the store is given instead of creating platform objects itself, so the
// core never depends on D-Bus, speech or audio libraries.
struct PetStoreServices {
    // Not owned; may be null (nothing is observed from that side then).
    ApplicationEventSource *applicationEvents = nullptr;
    WorkspaceEventSource *workspaceEvents = nullptr;
    // Owned. Without a speaker nothing is ever spoken; without a monitor the
    // broadcast's output stays "detecting".
    std::unique_ptr<SpeechOutput> speaker;
    std::unique_ptr<AudioOutputMonitor> audioOutputMonitor;
};

// The one central store: the holdings, journal, market, news and alert state
// and every market, news, return and broadcast preference, with the
// operations that change them. Lives on the GUI thread for the whole process.
//
// Published fields: `x()` reads; `setX(value)` assigns: objectWillChange() is
// emitted, the value stored, xChanged() emitted, then the field's change
// observer (positions, notificationsEnabled, tradeRecords,
// liveBroadcastEnabled, broadcastHeadphonesOnly) runs before the call
// returns. There is no equality test: an equal value announces again. Three
// fields whose setter name belongs to an operation that also saves are
// assigned with assignX() (returnDisplayMode, liveBroadcastEnabled,
// broadcastNewsScope).
class PetStore : public QObject {
    Q_OBJECT
public:
    // Runs the whole start-up load against `settings` (which must outlive the store).
    explicit PetStore(Settings &settings = Settings::shared(), PetStoreServices services = {}, QObject *parent = nullptr);
    ~PetStore() override;

    // ---- Published fields: portfolio, news and market ----
    const QList<Position> &positions() const { return m_positions; }
    void setPositions(QList<Position> value);
    bool notificationsEnabled() const { return m_notificationsEnabled; }
    void setNotificationsEnabled(bool value);
    const QImage &screenshot() const { return m_screenshot; } // null: none
    void setScreenshot(QImage value);
    const QList<Position> &importedPositions() const { return m_importedPositions; }
    void setImportedPositions(QList<Position> value);
    const QList<TradeRecord> &tradeRecords() const { return m_tradeRecords; }
    void setTradeRecords(QList<TradeRecord> value);
    bool isRecognizingScreenshot() const { return m_isRecognizingScreenshot; }
    void setIsRecognizingScreenshot(bool value);
    bool isResolvingImportedSymbols() const { return m_isResolvingImportedSymbols; }
    void setIsResolvingImportedSymbols(bool value);
    const std::optional<QString> &screenshotImportMessage() const { return m_screenshotImportMessage; }
    void setScreenshotImportMessage(std::optional<QString> value);
    bool showingEditor() const { return m_showingEditor; }
    void setShowingEditor(bool value);
    const QList<StockNews> &newsItems() const { return m_newsItems; }
    void setNewsItems(QList<StockNews> value);
    const QSet<QString> &hiddenNewsIDs() const { return m_hiddenNewsIDs; }
    void setHiddenNewsIDs(QSet<QString> value);
    bool isLoadingNews() const { return m_isLoadingNews; }
    void setIsLoadingNews(bool value);
    const std::optional<QString> &newsError() const { return m_newsError; }
    void setNewsError(std::optional<QString> value);
    const QList<MarketIndexSnapshot> &marketIndices() const { return m_marketIndices; }
    void setMarketIndices(QList<MarketIndexSnapshot> value);
    const PositionMarkets &positionMarkets() const { return m_positionMarkets; }
    void setPositionMarkets(PositionMarkets value);
    bool isLoadingMarket() const { return m_isLoadingMarket; }
    void setIsLoadingMarket(bool value);
    const std::optional<QDateTime> &marketUpdatedAt() const { return m_marketUpdatedAt; }
    void setMarketUpdatedAt(std::optional<QDateTime> value);
    const std::optional<QString> &marketError() const { return m_marketError; }
    void setMarketError(std::optional<QString> value);
    const RateTable &currencyRates() const { return m_currencyRates; }
    void setCurrencyRates(RateTable value);
    const std::optional<QDateTime> &currencyRateUpdatedAt() const { return m_currencyRateUpdatedAt; }
    void setCurrencyRateUpdatedAt(std::optional<QDateTime> value);
    const QList<StockSearchResult> &stockSearchResults() const { return m_stockSearchResults; }
    void setStockSearchResults(QList<StockSearchResult> value);
    bool isSearchingStocks() const { return m_isSearchingStocks; }
    void setIsSearchingStocks(bool value);
    const std::optional<QString> &stockSearchError() const { return m_stockSearchError; }
    void setStockSearchError(std::optional<QString> value);
    const QString &alpacaAPIKey() const { return m_alpacaAPIKey; }
    void setAlpacaAPIKey(QString value);
    const QString &alpacaAPISecret() const { return m_alpacaAPISecret; }
    void setAlpacaAPISecret(QString value);
    const QString &alpacaStatus() const { return m_alpacaStatus; }
    void setAlpacaStatus(QString value);
    const QList<WatchIndex> &watchIndices() const { return m_watchIndices; }
    void setWatchIndices(QList<WatchIndex> value);
    bool includeUSInReturn() const { return m_includeUSInReturn; }
    void setIncludeUSInReturn(bool value);

    // ---- Published fields: preferences, status ----
    const std::set<NewsProvider> &newsProviders() const { return m_newsProviders; }
    void setNewsProviders(std::set<NewsProvider> value);
    bool newsHoldingsOnly() const { return m_newsHoldingsOnly; }
    void setNewsHoldingsOnly(bool value);
    int newsPushIntervalMinutes() const { return m_newsPushIntervalMinutes; }
    void setNewsPushIntervalMinutes(int value);
    bool returnAnimationEnabled() const { return m_returnAnimationEnabled; }
    void setReturnAnimationEnabled(bool value);
    int returnAnimationIntervalSeconds() const { return m_returnAnimationIntervalSeconds; }
    void setReturnAnimationIntervalSeconds(int value);
    bool returnChangeBubbleEnabled() const { return m_returnChangeBubbleEnabled; }
    void setReturnChangeBubbleEnabled(bool value);
    ReturnBubbleMarket returnBubbleMarket() const { return m_returnBubbleMarket; }
    void setReturnBubbleMarket(ReturnBubbleMarket value);
    ReturnDisplayMode returnDisplayMode() const { return m_returnDisplayMode; }
    void assignReturnDisplayMode(ReturnDisplayMode value);
    const std::optional<QUuid> &returnDisplayPositionID() const { return m_returnDisplayPositionID; }
    void setReturnDisplayPositionID(std::optional<QUuid> value);
    PriceColorStyle priceColorStyle() const { return m_priceColorStyle; }
    void setPriceColorStyle(PriceColorStyle value);
    bool liveBroadcastEnabled() const { return m_liveBroadcastEnabled; }
    void assignLiveBroadcastEnabled(bool value);
    bool broadcastReturnsEnabled() const { return m_broadcastReturnsEnabled; }
    void setBroadcastReturnsEnabled(bool value);
    bool broadcastHeadphonesOnly() const { return m_broadcastHeadphonesOnly; }
    void setBroadcastHeadphonesOnly(bool value);
    BroadcastNewsScope broadcastNewsScope() const { return m_broadcastNewsScope; }
    void assignBroadcastNewsScope(BroadcastNewsScope value);
    const QString &broadcastOutputName() const { return m_broadcastOutputName; }
    void setBroadcastOutputName(QString value);
    bool isBroadcastHeadphoneOutput() const { return m_isBroadcastHeadphoneOutput; }
    void setIsBroadcastHeadphoneOutput(bool value);
    const PriceAlerts &priceAlerts() const { return m_priceAlerts; }
    void setPriceAlerts(PriceAlerts value);
    bool isPriceAlertAnimating() const { return m_isPriceAlertAnimating; }
    void setIsPriceAlertAnimating(bool value);
    const QUuid &priceAlertAnimationToken() const { return m_priceAlertAnimationToken; }
    void setPriceAlertAnimationToken(QUuid value);
    const std::optional<USExtendedSession> &selectedIntradaySession() const { return m_selectedIntradaySession; }
    void setSelectedIntradaySession(std::optional<USExtendedSession> value);
    bool isAppActive() const { return m_isAppActive; }
    void setIsAppActive(bool value);
    bool isPetWindowVisible() const { return m_isPetWindowVisible; }
    void setIsPetWindowVisible(bool value);
    bool isSystemAsleep() const { return m_isSystemAsleep; }
    void setIsSystemAsleep(bool value);
    bool areScreensAsleep() const { return m_areScreensAsleep; }
    void setAreScreensAsleep(bool value);

    // Why the last write of the settings or of a stored list failed, while it
    // still stands; none when everything the store holds is on disk.
    const std::optional<QString> &storageError() const { return m_storageError; }
    // Stored data that could not be read at start and where its copy went.
    const QStringList &dataRecoveryMessages() const { return m_dataRecoveryMessages; }

    // ---- Constants ----
    static constexpr QLatin1StringView bundledAlpacaAPIKey{""};
    static constexpr QLatin1StringView bundledAlpacaAPISecret{""};
    static const RateTable &defaultCurrencyRates();
    bool hasAlpacaCredentials() const;

    // ---- Positions and trade journal ----
    // The stored holdings with missing symbols filled in; none when absent or unreadable.
    static std::optional<QList<Position>> loadSavedPositions(const Settings &settings, const SettingKey &key);
    static QList<Position> normalizePositions(QList<Position> positions);
    // The three holdings of a first start, with fresh ids.
    static QList<Position> defaultPositions();
    static std::optional<QString> defaultSymbol(const QString &name);

    void persistPositions();
    void schedulePositionsSave();
    // Drops a pending delayed save and writes now; also flushes every other
    // pending settings write (the quit path goes through here).
    void save();
    void addStock(const StockSearchResult &result);
    void addManualPosition();
    void removePosition(const QUuid &id);
    void updatePosition(const Position &position);
    void addTradeRecord(const TradeRecord &record);
    void updateTradeRecord(const TradeRecord &record);
    void deleteTradeRecord(const TradeRecord &record);
    void persistTradeRecords();

    // ---- Watch list and preferences ----
    bool isWatchingIndex(const QString &symbol) const;
    void toggleWatchIndex(const WatchIndex &index);
    void addWatchIndex(const QString &symbol, const QString &name);
    void removeWatchIndex(const WatchIndex &index);
    void resetWatchIndices();
    void persistWatchIndices();
    void savePreferences();

    // ---- Displayed return ----
    PositionAccountingContext positionAccountingContext() const;
    std::optional<Position> selectedReturnDisplayPosition() const;
    std::optional<double> displayableReturn() const;
    double displayedReturn() const;
    QString returnDisplayLabel() const;
    bool isReturnBubbleMarketOpen() const;
    QString returnBubbleMarketStatusText() const;
    void setReturnDisplayMode(ReturnDisplayMode mode);
    void setReturnDisplayPosition(const QUuid &id);
    void reconcileReturnDisplaySelectionAfterPositionsChange();

    PositionCurrency currency(const Position &position) const;
    double exchangeRateToCNY(const Position &position) const;
    double currentNativeValue(const Position &position) const;
    double currentValue(const Position &position) const;
    std::optional<PositionAccounting::ProfitLoss> unrealizedProfitLoss(const Position &position) const;
    double todayChange(const Position &position) const;
    std::optional<double> displayableTodayChange(const Position &position) const;
    double totalReturn() const;
    std::optional<double> displayableTotalReturn() const;
    double totalPositionValue() const;
    QList<Position> returnPositions() const;
    double estimatedDayProfit() const;

    // ---- Lifecycle ----
    void startLifecycleObservation();
    void stopLifecycleObservation();
    bool isAppThrottled() const;
    void handleAppActivationChange(bool isActive);
    void refreshWindowVisibility();
    void handleSystemSleep();
    void handleSystemWake();

    // ---- Price alerts, audio route, notifications ----
    void prunePriceAlertsToCurrentPositions();
    void removePriceAlert(const QUuid &positionID);
    void persistPriceAlerts();
    void applyAudioOutputRoute(const AudioOutputRoute &route);
    void requestNotificationAuthorizationIfNeeded();

    // ---- Market and brokerage keys ----
    using MarketPollingCadence = ::MarketPollingCadence;
    // After a rate fetch in which every currency failed, rates are not asked
    // for again before this, so a dead rate service cannot hold up every
    // quote refresh by its time-out; the cached or default rates stay in use.
    static constexpr std::chrono::minutes kRateRetryAfterFailure{5};
    // The tick books are staged into the settings at most this often (the
    // document is large and every commit rewrites the file), and at once on
    // stop (system sleep) and save (quit).
    static constexpr std::chrono::minutes kTickBooksStageInterval{1};

    void loadAlpacaCredentialsIfNeeded();
    void saveAlpacaCredentials();
    void clearAlpacaCredentials();
    void startMarketPolling();
    // Cancels the loop and writes the tick books if they changed.
    void stopMarketPolling();
    void resumeMarketPollingAfterWake();
    bool hasLiveMarketSession() const;
    double nextMarketPollDelaySeconds() const;
    // True on success; false at once while a refresh is running, or when the quotes failed.
    QCoro::Task<bool> refreshMarketData(bool includeTrend = true);
    QCoro::Task<> refreshCurrencyRatesIfNeeded(QList<Position> positions);
    void persistCurrencyRates();
    // The batch quotes, re-priced by the brokerage overnight step and the US
    // fallbacks; only the batch step can fail.
    QCoro::Task<FetchResult<QuoteMap>> fetchQuotes(QStringList symbols);
    // The brokerage bars first for a US symbol in an extended session with
    // keys, else the minute-trend service.
    QCoro::Task<FetchResult<MinuteTrend>> fetchMinuteTrend(QString symbol);
    USExtendedSession preferredIntradaySession() const;
    void setIntradaySession(USExtendedSession session);
    void clearStockSearch();
    QCoro::Task<> searchStocks(QString query);

    // ---- Price alerts and broadcast metrics (filled in by the alerts work) ----
    void evaluatePriceAlerts(const PositionMarkets &snapshots);
    void observeBroadcastMetrics(const QDateTime &at);

    // ---- News ----
    void startNewsPolling();

    // Writes pending settings now; on failure the writes stay pending and
    // storageError() says so until a later commit succeeds.
    bool commitSettings();

signals:
    // Sent before any published field changes.
    void objectWillChange();

    void positionsChanged();
    void notificationsEnabledChanged();
    void screenshotChanged();
    void importedPositionsChanged();
    void tradeRecordsChanged();
    void isRecognizingScreenshotChanged();
    void isResolvingImportedSymbolsChanged();
    void screenshotImportMessageChanged();
    void showingEditorChanged();
    void newsItemsChanged();
    void hiddenNewsIDsChanged();
    void isLoadingNewsChanged();
    void newsErrorChanged();
    void marketIndicesChanged();
    void positionMarketsChanged();
    void isLoadingMarketChanged();
    void marketUpdatedAtChanged();
    void marketErrorChanged();
    void currencyRatesChanged();
    void currencyRateUpdatedAtChanged();
    void stockSearchResultsChanged();
    void isSearchingStocksChanged();
    void stockSearchErrorChanged();
    void alpacaAPIKeyChanged();
    void alpacaAPISecretChanged();
    void alpacaStatusChanged();
    void watchIndicesChanged();
    void includeUSInReturnChanged();
    void newsProvidersChanged();
    void newsHoldingsOnlyChanged();
    void newsPushIntervalMinutesChanged();
    void returnAnimationEnabledChanged();
    void returnAnimationIntervalSecondsChanged();
    void returnChangeBubbleEnabledChanged();
    void returnBubbleMarketChanged();
    void returnDisplayModeChanged();
    void returnDisplayPositionIDChanged();
    void priceColorStyleChanged();
    void liveBroadcastEnabledChanged();
    void broadcastReturnsEnabledChanged();
    void broadcastHeadphonesOnlyChanged();
    void broadcastNewsScopeChanged();
    void broadcastOutputNameChanged();
    void isBroadcastHeadphoneOutputChanged();
    void priceAlertsChanged();
    void isPriceAlertAnimatingChanged();
    void priceAlertAnimationTokenChanged();
    void selectedIntradaySessionChanged();
    void isAppActiveChanged();
    void isPetWindowVisibleChanged();
    void isSystemAsleepChanged();
    void areScreensAsleepChanged();
    void storageErrorChanged();
    void dataRecoveryMessagesChanged();

private:
    friend struct PetStoreTestAccess;

    // Problems a later successful write clears, each shown in storageError().
    enum class StorageProblem { settingsWrite, positionsEncoding, tradeRecordsEncoding, priceAlertsEncoding };

    template<typename T>
    void assignField(T &field, T value, void (PetStore::*changed)())
    {
        emit objectWillChange();
        field = std::move(value);
        emit(this->*changed)();
    }

    void restoreSettings();
    void restoreNewsProviders();
    void restoreBroadcastSwitches();
    void restoreBookkeeping();
    void restoreHoldings();
    void restoreTradeRecords();
    void restorePriceAlerts();
    void noteUnreadable(const SettingKey &key, const QString &what, const QString &whenOverwritten);

    void positionsDidChange();
    void notificationsEnabledDidChange();
    void tradeRecordsDidChange();
    void stopSpeechIf(bool condition);

    void setStorageProblem(StorageProblem problem, std::optional<QString> message);
    // Stores encode() under key and commits. A value that cannot be encoded
    // leaves the stored one in place and is reported under problem.
    void writeEncoded(const SettingKey &key, StorageProblem problem, const QString &unencodable,
                      const std::function<QByteArray()> &encode);
    void startMarketRefresh(bool includeTrend);

    // Bodies of the two polling loops; they end when the token is cancelled.
    QCoro::Task<> runMarketPolling(CancellationToken token);
    QCoro::Task<> runNewsPolling(CancellationToken token);

    MarketSources &marketSources();
    StockSearchService &stockSearch();
    AlpacaKeyPair alpacaKeys() const;
    QCoro::Task<QHash<QUuid, MinuteTrend>> fetchMinuteTrendsConcurrently(QList<Position> positions);
    // The overnight step of the quote fetch; returns the symbols it priced.
    QCoro::Task<QSet<QString>> repriceOvernightQuotes(QStringList symbols, QuoteMap *quotes, CancellationToken token);
    void setAlpacaConnectionStatus(QString status);
    void applyMarketRefreshFailure(const QList<WatchIndex> &indices);
    void pruneIntradaySeriesToCurrentPositions();
    // Stages and commits the tick books when they changed and the last write
    // is a minute old (or at once when forced).
    void saveIntradayBooks(const QDateTime &now, bool force);
    void flushIntradayBooks();

    Settings &m_settings;

    // Published fields.
    QList<Position> m_positions;
    bool m_notificationsEnabled = true;
    QImage m_screenshot;
    QList<Position> m_importedPositions;
    QList<TradeRecord> m_tradeRecords;
    bool m_isRecognizingScreenshot = false;
    bool m_isResolvingImportedSymbols = false;
    std::optional<QString> m_screenshotImportMessage;
    bool m_showingEditor = false;
    QList<StockNews> m_newsItems;
    QSet<QString> m_hiddenNewsIDs;
    bool m_isLoadingNews = false;
    std::optional<QString> m_newsError;
    QList<MarketIndexSnapshot> m_marketIndices;
    PositionMarkets m_positionMarkets;
    bool m_isLoadingMarket = false;
    std::optional<QDateTime> m_marketUpdatedAt;
    std::optional<QString> m_marketError;
    RateTable m_currencyRates;
    std::optional<QDateTime> m_currencyRateUpdatedAt;
    QList<StockSearchResult> m_stockSearchResults;
    bool m_isSearchingStocks = false;
    std::optional<QString> m_stockSearchError;
    QString m_alpacaAPIKey;
    QString m_alpacaAPISecret;
    QString m_alpacaStatus;
    QList<WatchIndex> m_watchIndices;
    bool m_includeUSInReturn = true;
    std::set<NewsProvider> m_newsProviders{NewsProvider::clsTelegraph, NewsProvider::jin10Flash};
    bool m_newsHoldingsOnly = false;
    int m_newsPushIntervalMinutes = 0;
    bool m_returnAnimationEnabled = true;
    int m_returnAnimationIntervalSeconds = 30;
    bool m_returnChangeBubbleEnabled = true;
    ReturnBubbleMarket m_returnBubbleMarket = ReturnBubbleMarket::mainlandChina;
    ReturnDisplayMode m_returnDisplayMode = ReturnDisplayMode::totalPortfolio;
    std::optional<QUuid> m_returnDisplayPositionID;
    PriceColorStyle m_priceColorStyle = PriceColorStyle::redUpGreenDown;
    bool m_liveBroadcastEnabled = true;
    bool m_broadcastReturnsEnabled = false;
    bool m_broadcastHeadphonesOnly = true;
    BroadcastNewsScope m_broadcastNewsScope = BroadcastNewsScope::importantEvents;
    QString m_broadcastOutputName;
    bool m_isBroadcastHeadphoneOutput = false;
    PriceAlerts m_priceAlerts;
    bool m_isPriceAlertAnimating = false;
    QUuid m_priceAlertAnimationToken = QUuid::createUuid();
    std::optional<USExtendedSession> m_selectedIntradaySession;
    bool m_isAppActive = true;
    bool m_isPetWindowVisible = true;
    bool m_isSystemAsleep = false;
    bool m_areScreensAsleep = false;
    std::optional<QString> m_storageError;
    QStringList m_dataRecoveryMessages;

    // Private state.
    std::unique_ptr<SpeechOutput> m_speaker;
    std::unique_ptr<AudioOutputMonitor> m_audioOutputMonitor;
    ApplicationEventSource *m_applicationEvents = nullptr;
    WorkspaceEventSource *m_workspaceEvents = nullptr;
    bool m_isRestoringPositions = true;
    QSet<QString> m_notifiedNewsIDs;
    QStringList m_notifiedNewsOrder;
    QSet<QString> m_broadcastedNewsIDs;
    QList<StockNews> m_latestJin10News;
    bool m_hasEstablishedJin10BroadcastBaseline = false;
    bool m_hasEstablishedNewsBaseline = false;
    int m_consecutiveNewsRefreshFailures = 0;
    int m_consecutiveMarketRefreshFailures = 0;
    IntradayBooks m_intradayBooks;
    int m_holdingNewsCursor = 0;
    bool m_lastSavedNewsHoldingsOnly = false;
    std::set<NewsProvider> m_lastSavedNewsProviders{NewsProvider::eastMoney};
    bool m_hasLoadedAlpacaCredentials = false;
    std::unique_ptr<Clock::Timer> m_positionsSaveTask;
    std::optional<CancellationSource> m_newsPollingTask;
    std::optional<CancellationSource> m_marketPollingTask;
    // Cancelled when the store goes: market work in flight then ends without touching it.
    CancellationSource m_marketLifetime;
    std::shared_ptr<MarketSources> m_marketSources;
    StockSearchService *m_stockSearch = nullptr;
    bool m_intradayBooksDirty = false;
    std::optional<QDateTime> m_intradayBooksStagedAt;
    // When a rate fetch in which every currency failed began.
    std::optional<QDateTime> m_currencyRatesFailedAt;
    // The last key save failed: the status keeps saying so until a save
    // succeeds or the keys are removed.
    bool m_alpacaSaveFailed = false;
    QList<QMetaObject::Connection> m_defaultCenterObservations;
    QList<QMetaObject::Connection> m_workspaceObservations;
    std::optional<QDate> m_broadcastObservationDay;
    std::optional<double> m_observedReturnPeak;
    std::optional<double> m_observedProfitPeak;

    // The stored holdings could not be read: neither they nor the alerts
    // tied to them are overwritten until the user edits the holdings.
    bool m_positionWritesHeld = false;
    // Set only while the start-up assigns an unreadable journal's empty list.
    bool m_skipTradeRecordsWriteBack = false;
    QMap<StorageProblem, QString> m_storageProblems;
};
