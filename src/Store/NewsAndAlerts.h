#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Clock.h"
#include "Foundation/Http.h"
#include "Foundation/SettingsKeys.h"
#include "Models/News.h"
#include "Models/Position.h"
#include "News/HoldingNews.h"
#include "News/LiveBroadcast.h"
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
#include <functional>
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

    static inline const QString kDetectingOutputName = QStringLiteral("正在检测声音输出…");
    static inline const QString kSpeechMissingMessage = QStringLiteral("语音组件未安装，无法播报");

    // Restores what was hidden, notified and spoken from the settings. Either
    // service may be null: nothing is spoken, or the output stays "detecting".
    // The output is watched only while someone asks for it (requestAudioRoute)
    // or, with headphones-only on, from the first time something is to be spoken.
    NewsAndAlerts(StoreStorage &storage, const Preferences &preferences, const Holdings &holdings,
                  const AppSession &session, std::unique_ptr<SpeechOutput> speaker,
                  AudioOutputMonitorFactory makeAudioOutputMonitor, QObject *parent = nullptr);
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
    // Back to "detecting" whenever the route stops being watched.
    TALLYPUP_PUBLISHED(QString, broadcastOutputName, setBroadcastOutputName) = kDetectingOutputName;
    TALLYPUP_PUBLISHED(bool, isBroadcastHeadphoneOutput, setIsBroadcastHeadphoneOutput) = false;
    // The speaker says nothing can be spoken on this system.
    TALLYPUP_PUBLISHED(bool, isSpeechMissing, setIsSpeechMissing) = false;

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
    // True when the sources, the filter or the interval changed since the
    // last save: the loop then needs to start over.
    bool noteSavedNewsSelection();
    // The news the user has not hidden, in order.
    QList<StockNews> visibleNews() const;
    // The two steps of a refresh that change the bookkeeping, in the order it
    // takes them. The flash items of the merged list, before any filter: the
    // first ones seen since start (or since Jin10 was off) are never spoken.
    void applyJin10Split(const QList<StockNews> &jin10, bool jin10Enabled);
    // A refresh that delivered: publishes the nine newest and hands on the
    // fresh ones, or, first after a new selection, records them all as known.
    void applyRefreshSuccess(const QList<StockNews> &working);
    // The flash items of the latest refresh that delivered any.
    const QList<StockNews> &latestJin10News() const { return m_latestJin10News; }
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

    // ---- Delivery of new items (NewsAndAlertsDelivery.cpp) ----
    // Posts one notification for new items; they count as notified once the
    // desktop showed it. With a chosen interval, at most one news
    // notification is posted per interval: items found sooner stay fresh and
    // go with the next refresh after it.
    void sendNewsNotification(const QList<StockNews> &items);
    // The desktop showed the news notification of these items.
    void newsNotificationShown(const QList<StockNews> &items);
    // Starts (or starts over) the pet's 3-second alert animation.
    void triggerPriceAlertAnimation();
    static constexpr std::chrono::seconds kPriceAlertAnimation{3};

    // ---- Speech and the spoken broadcast (NewsAndAlertsBroadcast.cpp) ----
    // The day's figures the returns sentences speak of.
    struct DayFigures {
        double totalReturn = 0;
        double estimatedDayProfit = 0;
    };
    void setDayFiguresSource(std::function<DayFigures()> source) { m_dayFigures = std::move(source); }
    // Speaks text in Mandarin at the broadcast's pace. Refused (false, and
    // whatever is being said stops) while only headphones may play and the
    // output is not headphones; refused while speaking unless interrupting.
    // ended (only for speech that started) tells whether it was heard to its end.
    bool playSpeech(const QString &text, bool interruptingCurrent = true, SpeechOutput::Ended ended = {});
    // Speaks the pending flash items of the latest refresh, oldest first, in
    // one utterance, when the broadcast is on. They count as spoken once the
    // utterance was heard to its end; cut off, they stay pending.
    void broadcastLatestNewsIfNeeded();
    QList<StockNews> broadcastEligibleNews(const QList<StockNews> &items) const;
    QList<StockNews> pendingBroadcastNews(const QList<StockNews> &items) const;
    // force speaks while the broadcast is off and marks nothing; the
    // headphones rule applies either way.
    void speakLiveBroadcast(bool force = false, const QList<StockNews> &items = {});
    QString liveBroadcastMessage(const QList<StockNews> &items) const;
    // The first eligible flash item of the latest refresh, or the message
    // without news; spoken now, marked nothing.
    void previewLiveBroadcast();
    // Records every flash item of the latest refresh as spoken (switching the
    // broadcast on or changing its scope reads out only what comes next).
    void markLatestJin10NewsAsBroadcasted();
    // A market refresh succeeded at `at`: the day's peaks rise, or start
    // over on a new local day.
    void observeBroadcastMetrics(const QDateTime &at);
    double observedProfitDrawdown() const;
    double observedReturnDrawdown() const;
    const LiveBroadcast::DayPeaks &broadcastDayPeaks() const { return m_dayPeaks; }

    // ---- Audio route and notifications ----
    void applyAudioOutputRoute(const AudioOutputRoute &route);
    // A view that shows the output asks for the route while it is shown and
    // lets go when it is not; each request is released once.
    void requestAudioRoute();
    void releaseAudioRoute();
    bool isWatchingAudioRoute() const { return m_audioOutputMonitor != nullptr; }
    void requestNotificationAuthorizationIfNeeded();

signals:
    // Fresh items for one desktop notification; whoever posts it marks them
    // notified once the desktop showed it.
    void newsNotificationRequested(const QList<StockNews> &items);

private:
    friend struct StoreTestAccess;

    void restoreBookkeeping();
    // Starts or stops watching the route as headphones-only, speech and the requests say.
    void updateAudioRouteWatch();
    // Whether the headphones rule lets speech play now; with the rule on, the
    // first call starts watching the route, so the answer is the real one.
    bool outputAllowsSpeech();
    void stopSpeechIf(bool condition);
    QCoro::Task<> runNewsPolling(CancellationToken token);
    // Drops the refresh in flight, if any: it will change nothing when it resumes.
    void cancelRefreshInFlight();
    void applyRefreshFailure();
    void writeStringList(const SettingKey &key, const QStringList &values);

    StoreStorage &m_storage;
    const Preferences &m_preferences;
    const Holdings &m_holdings;
    const AppSession &m_session;
    std::unique_ptr<SpeechOutput> m_speaker;
    AudioOutputMonitorFactory m_makeAudioOutputMonitor;
    std::unique_ptr<AudioOutputMonitor> m_audioOutputMonitor;
    int m_audioRouteRequests = 0;
    // Something was to be spoken: until then the rule has nothing to guard.
    bool m_speechWanted = false;
    // Changes whenever a monitor goes, so a report it queued is dropped.
    quint64 m_audioRouteWatch = 0;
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
    int m_lastSavedNewsPushInterval = 0;
    // When the news notification now on its way, and the last one the
    // desktop showed, were sent.
    std::optional<QDateTime> m_newsNotificationSentAt;
    std::optional<QDateTime> m_lastNewsNotificationAt;
    std::unique_ptr<Clock::Timer> m_priceAlertAnimationTask;
    std::function<DayFigures()> m_dayFigures;
    LiveBroadcast::DayPeaks m_dayPeaks;
    // The flash ids the utterance now being spoken will mark, and which
    // utterance of the broadcast is the latest.
    QSet<QString> m_speakingBroadcastIDs;
    quint64 m_broadcastUtterance = 0;
};
