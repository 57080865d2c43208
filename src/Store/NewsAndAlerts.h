#pragma once

#include "Foundation/Cancellation.h"
#include "Models/News.h"
#include "Models/Position.h"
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

#include <memory>
#include <optional>
#include <set>

class Preferences;
class StoreStorage;

// News, price alerts and the spoken broadcast: the news list and what was
// hidden, notified and spoken, the price-alert animation, and the audio
// output the broadcast may use. Owns the speaker and the output monitor.
class NewsAndAlerts final : public QObject {
    Q_OBJECT
public:
    // Restores what was hidden, notified and spoken from the settings. Either
    // service may be null: nothing is spoken, or the output stays "detecting".
    NewsAndAlerts(StoreStorage &storage, const Preferences &preferences, std::unique_ptr<SpeechOutput> speaker,
                  std::unique_ptr<AudioOutputMonitor> audioOutputMonitor, QObject *parent = nullptr);
    ~NewsAndAlerts() override;

    TALLYPUP_PUBLISHED(QList<StockNews>, newsItems, setNewsItems);
    TALLYPUP_PUBLISHED(QSet<QString>, hiddenNewsIDs, setHiddenNewsIDs);
    TALLYPUP_PUBLISHED(bool, isLoadingNews, setIsLoadingNews) = false;
    TALLYPUP_PUBLISHED(std::optional<QString>, newsError, setNewsError);
    TALLYPUP_PUBLISHED(bool, isPriceAlertAnimating, setIsPriceAlertAnimating) = false;
    // A new token starts the pet's alert animation over.
    TALLYPUP_PUBLISHED(QUuid, priceAlertAnimationToken, setPriceAlertAnimationToken) = QUuid::createUuid();
    TALLYPUP_PUBLISHED(QString, broadcastOutputName, setBroadcastOutputName) = QStringLiteral("正在检测声音输出…");
    TALLYPUP_PUBLISHED(bool, isBroadcastHeadphoneOutput, setIsBroadcastHeadphoneOutput) = false;

public:
    // ---- News polling ----
    void startNewsPolling();
    // Ends the loop and starts a new one (a changed selection or interval).
    void restartNewsPolling();
    bool isNewsPolling() const { return m_newsPollingTask.has_value(); }
    // The preferences were saved: a changed holdings filter or source list
    // makes the next refresh a silent baseline, and new sources start empty.
    void noteSavedNewsSelection();
    bool hasEstablishedNewsBaseline() const { return m_hasEstablishedNewsBaseline; }
    // Ids already notified, oldest first.
    const QStringList &notifiedNewsOrder() const { return m_notifiedNewsOrder; }
    const QSet<QString> &broadcastedNewsIDs() const { return m_broadcastedNewsIDs; }

    // ---- Price alerts and the broadcast's metrics (filled in by the alerts work) ----
    void evaluatePriceAlerts(const PositionMarkets &snapshots);
    void observeBroadcastMetrics(const QDateTime &at);

    // ---- Audio route and notifications ----
    void applyAudioOutputRoute(const AudioOutputRoute &route);
    void requestNotificationAuthorizationIfNeeded();

private:
    friend struct StoreTestAccess;

    void restoreBookkeeping();
    void stopSpeechIf(bool condition);

    StoreStorage &m_storage;
    const Preferences &m_preferences;
    std::unique_ptr<SpeechOutput> m_speaker;
    std::unique_ptr<AudioOutputMonitor> m_audioOutputMonitor;
    std::optional<CancellationSource> m_newsPollingTask;
    QSet<QString> m_notifiedNewsIDs;
    QStringList m_notifiedNewsOrder;
    QSet<QString> m_broadcastedNewsIDs;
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
