#include "Store/NewsAndAlerts.h"

#include "Foundation/Settings.h"
#include "Store/Preferences.h"
#include "Store/StoreStorage.h"

#include <QPointer>

namespace Keys = SettingsKeys;

NewsAndAlerts::NewsAndAlerts(StoreStorage &storage, const Preferences &preferences, const Holdings &holdings,
                             const AppSession &session, std::unique_ptr<SpeechOutput> speaker,
                             std::unique_ptr<AudioOutputMonitor> audioOutputMonitor, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_preferences(preferences)
    , m_holdings(holdings)
    , m_session(session)
    , m_speaker(std::move(speaker))
    , m_audioOutputMonitor(std::move(audioOutputMonitor))
{
    restoreBookkeeping();

    // Speech stops at once when the broadcast may no longer play.
    connect(&preferences, &Preferences::liveBroadcastEnabledChanged, this,
            [this] { stopSpeechIf(!m_preferences.liveBroadcastEnabled()); });
    connect(&preferences, &Preferences::broadcastHeadphonesOnlyChanged, this,
            [this] { stopSpeechIf(m_preferences.broadcastHeadphonesOnly() && !m_isBroadcastHeadphoneOutput); });
    connect(&preferences, &Preferences::notificationsEnabledChanged, this, [this] {
        if (m_preferences.notificationsEnabled())
            requestNotificationAuthorizationIfNeeded();
    });

    if (m_audioOutputMonitor) {
        applyAudioOutputRoute(m_audioOutputMonitor->currentRoute());
        QPointer<NewsAndAlerts> weak(this);
        m_audioOutputMonitor->onRouteChange = [weak](const AudioOutputRoute &route) {
            if (!weak)
                return;
            QMetaObject::invokeMethod(
                weak.data(), [weak, route] {
                    if (weak)
                        weak->applyAudioOutputRoute(route);
                },
                Qt::QueuedConnection);
        };
    }
    if (m_preferences.notificationsEnabled())
        requestNotificationAuthorizationIfNeeded();
}

NewsAndAlerts::~NewsAndAlerts()
{
    // The loop and a refresh in flight resume into nothing but their tokens.
    stopNewsPolling();
    if (m_audioOutputMonitor)
        m_audioOutputMonitor->onRouteChange = nullptr;
}

void NewsAndAlerts::restoreBookkeeping()
{
    const Settings &settings = m_storage.settings();
    m_hiddenNews = NewsBookkeeping::OrderedIDs(settings.readStringList(Keys::hiddenNews).value_or(QStringList()));
    setHiddenNewsIDs(m_hiddenNews.set());
    m_notifiedNews = NewsBookkeeping::OrderedIDs(settings.readStringList(Keys::notifiedNews).value_or(QStringList()));
    m_hasEstablishedNewsBaseline = settings.readBool(Keys::newsBaselineEstablished).value_or(false);
    m_lastSavedNewsHoldingsOnly = m_preferences.newsHoldingsOnly();
    m_lastSavedNewsProviders = m_preferences.newsProviders();
    m_lastSavedNewsPushInterval = m_preferences.newsPushIntervalMinutes();
    m_broadcastedNews =
        NewsBookkeeping::OrderedIDs(settings.readStringList(Keys::broadcastedNews).value_or(QStringList()));
}

// ---- Audio route and notifications ----

void NewsAndAlerts::applyAudioOutputRoute(const AudioOutputRoute &route)
{
    setBroadcastOutputName(route.name);
    setIsBroadcastHeadphoneOutput(route.isHeadphones);
    stopSpeechIf(m_preferences.broadcastHeadphonesOnly() && !route.isHeadphones);
}

void NewsAndAlerts::requestNotificationAuthorizationIfNeeded()
{
    // Desktop notification servers post for any client; there is no
    // permission to ask for on this platform.
}

void NewsAndAlerts::stopSpeechIf(bool condition)
{
    if (condition && m_speaker)
        m_speaker->stopImmediately();
}
