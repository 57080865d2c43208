#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Foundation/SettingsKeys.h"
#include "Models/News.h"
#include "Models/Position.h"
#include "News/HoldingNews.h"
#include "News/NewsBookkeeping.h"
#include "Store/Published.h"
#include "Store/Services/AudioOutput.h"

#include <QDate>
#include <QDateTime>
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
#include <set>

class AppSession;
class Holdings;
class Preferences;
class StoreStorage;

// News, price alerts and the spoken broadcast: the news loop and its refresh,
// the news list and what was hidden, notified and spoken, the price-alert
// animation, and the audio output the broadcast may use. Owns the speaker
// and the output monitor.
class NewsAndAlerts final : public QObject {
    Q_OBJECT
public:
    static inline const QString kNewsUnavailableMessage = QStringLiteral("资讯暂时不可用，稍后自动重试");

    // Restores what was hidden, notified and spoken from the settings. Either
    // service may be null: nothing is spoken, or the output stays "detecting".
    NewsAndAlerts(StoreStorage &storage, const Preferences &preferences, const Holdings &holdings,
                  const AppSession &session, std::unique_ptr<SpeechOutput> speaker,
                  std::unique_ptr<AudioOutputMonitor> audioOutputMonitor, QObject *parent = nullptr);
    ~NewsAndAlerts() override;

    // At most nine, newest first; replaced by every successful refresh.
    TALLYPUP_PUBLISHED(QList<StockNews>, newsItems, setNewsItems);
    TALLYPUP_PUBLISHED(QSet<QString>, hiddenNewsIDs, setHiddenNewsIDs);
    TALLYPUP_PUBLISHED(bool, isLoadingNews, setIsLoadingNews) = false;
    // Set only when a whole refresh failed; cleared when the next one starts.
    TALLYPUP_PUBLISHED(std::optional<QString>, newsError, setNewsError);
    TALLYPUP_PUBLISHED(bool, isPriceAlertAnimating, setIsPriceAlertAnimating) = false;
    // A new token starts the pet's alert animation over.
    TALLYPUP_PUBLISHED(QUuid, priceAlertAnimationToken, setPriceAlertAnimationToken) = QUuid::createUuid();
    TALLYPUP_PUBLISHED(QString, broadcastOutputName, setBroadcastOutputName) = QStringLiteral("正在检测声音输出…");
    TALLYPUP_PUBLISHED(bool, isBroadcastHeadphoneOutput, setIsBroadcastHeadphoneOutput) = false;

public:
    // ---- News polling (NewsRefresh.cpp) ----
    // Starts the loop unless it runs or the system sleeps: a refresh at once,
    // then one per interval, longer after failures.
    void startNewsPolling();
    // Ends the loop and drops the refresh in flight: its answers are discarded
    // and it changes nothing (system sleep, a restart).
    void stopNewsPolling();
    // A changed selection or interval: the loop starts over with a refresh at once.
    void restartNewsPolling();
    bool isNewsPolling() const { return m_newsPollingTask.has_value(); }
    int consecutiveNewsRefreshFailures() const { return m_consecutiveNewsRefreshFailures; }
    // The wait after the refresh that just ended.
    std::chrono::minutes nextNewsPollWait() const;
    // Asks every enabled source at once, merges, filters, publishes the nine
    // newest and hands new items on. Returns at once while a refresh runs.
    QCoro::Task<> refreshNews();
    // The preferences were saved: a changed holdings filter or source list
    // makes the next refresh a silent baseline, and new sources start empty.
    void noteSavedNewsSelection();
    // The news the user has not hidden, in order.
    QList<StockNews> visibleNews() const;
    // The three largest holdings by stored value (the share poster).
    QList<Position> topPositions() const;

    // ---- Holdings search ----
    QStringList holdingKeywords() const;
    // The next window of searches; moves the cursor on.
    QList<HoldingNews::HoldingNewsQuery> nextHoldingNewsQueries(int limit = HoldingNews::kQueriesPerRefresh);
    // The next window's articles, in the order their searches finished; a
    // failed search gives nothing.
    QCoro::Task<QList<StockNews>> fetchCurrentHoldingNews(CancellationToken token = {});

    // ---- What the user hid, was told and heard (NewsBookkeeping.cpp) ----
    static QStringList notificationKeys(const StockNews &item);
    bool isNewsNotified(const StockNews &item) const;
    // Records the items' keys as notified (the last 600 are kept) and stores them.
    void markNewsAsNotified(const QList<StockNews> &items);
    void hideNews(const StockNews &item);
    // Hides every item of the list, visible or not.
    void hideAllNews();
    // Stores the 100 most recently hidden ids.
    void persistHiddenNews();
    // Records flash ids as spoken and stores the 200 most recent.
    void markNewsAsBroadcasted(const QStringList &ids);
    bool hasEstablishedNewsBaseline() const { return m_hasEstablishedNewsBaseline; }
    // Keys already notified, oldest first.
    const QStringList &notifiedNewsOrder() const { return m_notifiedNews.order(); }
    const QSet<QString> &broadcastedNewsIDs() const { return m_broadcastedNews.set(); }

    // ---- Delivery of new items (NewsDeliveryPlaceholders.cpp) ----
    // Posts one notification for new items and marks them notified once posted.
    void sendNewsNotification(const QList<StockNews> &items);
    // Speaks the pending flash items of the latest refresh when the broadcast is on.
    void broadcastLatestNewsIfNeeded();

    // ---- Price alerts and the broadcast's metrics (filled in by the alerts work) ----
    void evaluatePriceAlerts(const PositionMarkets &snapshots);
    void observeBroadcastMetrics(const QDateTime &at);

    // ---- Audio route and notifications ----
    void applyAudioOutputRoute(const AudioOutputRoute &route);
    void requestNotificationAuthorizationIfNeeded();

signals:
    // Fresh items for one desktop notification; whoever posts it marks them
    // notified once the desktop showed it.
    void newsNotificationRequested(const QList<StockNews> &items);

private:
    friend struct StoreTestAccess;

    void restoreBookkeeping();
    void stopSpeechIf(bool condition);
    QCoro::Task<> runNewsPolling(CancellationToken token);
    // Drops the refresh in flight, if any: it will change nothing when it resumes.
    void cancelRefreshInFlight();
    void applyJin10Split(const QList<StockNews> &jin10, bool jin10Enabled);
    void applyRefreshSuccess(const QList<StockNews> &working);
    void applyRefreshFailure();
    void writeStringList(const SettingKey &key, const QStringList &values);

    StoreStorage &m_storage;
    const Preferences &m_preferences;
    const Holdings &m_holdings;
    const AppSession &m_session;
    std::unique_ptr<SpeechOutput> m_speaker;
    std::unique_ptr<AudioOutputMonitor> m_audioOutputMonitor;
    HttpClient m_http;
    std::optional<CancellationSource> m_newsPollingTask;
    std::shared_ptr<CancellationSource> m_refreshInFlight;
    NewsBookkeeping::OrderedIDs m_hiddenNews;
    NewsBookkeeping::OrderedIDs m_notifiedNews;
    NewsBookkeeping::OrderedIDs m_broadcastedNews;
    QList<StockNews> m_latestJin10News;
    bool m_hasEstablishedJin10BroadcastBaseline = false;
    bool m_hasEstablishedNewsBaseline = false;
    int m_consecutiveNewsRefreshFailures = 0;
    int m_holdingNewsCursor = 0;
    bool m_lastSavedNewsHoldingsOnly = false;
    std::set<NewsProvider> m_lastSavedNewsProviders{NewsProvider::eastMoney};
    std::optional<QDate> m_broadcastObservationDay;
    std::optional<double> m_observedReturnPeak;
    std::optional<double> m_observedProfitPeak;
};
