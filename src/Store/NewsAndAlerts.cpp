#include "Store/NewsAndAlerts.h"

#include "Foundation/Settings.h"
#include "Store/Preferences.h"
#include "Store/StoreStorage.h"

#include <QPointer>

#include <algorithm>

namespace Keys = SettingsKeys;

NewsAndAlerts::NewsAndAlerts(StoreStorage &storage, const Preferences &preferences, const Holdings &holdings,
                             const AppSession &session, std::unique_ptr<SpeechOutput> speaker,
                             AudioOutputMonitorFactory makeAudioOutputMonitor, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_preferences(preferences)
    , m_holdings(holdings)
    , m_session(session)
    , m_speaker(std::move(speaker))
    , m_makeAudioOutputMonitor(std::move(makeAudioOutputMonitor))
{
    restoreBookkeeping();
    setIsSpeechMissing(m_speaker && !m_speaker->isInstalled());

    // Speech stops at once when the broadcast may no longer play.
    connect(&preferences, &Preferences::liveBroadcastEnabledChanged, this,
            [this] { stopSpeechIf(!m_preferences.liveBroadcastEnabled()); });
    connect(&preferences, &Preferences::broadcastHeadphonesOnlyChanged, this, [this] {
        updateAudioRouteWatch();
        stopSpeechIf(m_preferences.broadcastHeadphonesOnly() && !m_isBroadcastHeadphoneOutput);
    });
    connect(&preferences, &Preferences::notificationsEnabledChanged, this, [this] {
        if (m_preferences.notificationsEnabled())
            requestNotificationAuthorizationIfNeeded();
    });

    updateAudioRouteWatch();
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

void NewsAndAlerts::requestAudioRoute()
{
    ++m_audioRouteRequests;
    updateAudioRouteWatch();
}

void NewsAndAlerts::releaseAudioRoute()
{
    Q_ASSERT(m_audioRouteRequests > 0);
    m_audioRouteRequests = std::max(0, m_audioRouteRequests - 1);
    updateAudioRouteWatch();
}

void NewsAndAlerts::updateAudioRouteWatch()
{
    // The monitor pulls in the sound server's client library and keeps a
    // connection to it; a pet that has said nothing yet needs neither, nor a
    // user who lets the broadcast play anywhere, unless the settings show the output.
    const bool wanted = (m_preferences.broadcastHeadphonesOnly() && m_speechWanted) || m_audioRouteRequests > 0;
    if (wanted && !m_audioOutputMonitor && m_makeAudioOutputMonitor) {
        m_audioOutputMonitor = m_makeAudioOutputMonitor();
        if (!m_audioOutputMonitor)
            return;
        // Whoever asked for the watch stops speech where the rule says so.
        const AudioOutputRoute route = m_audioOutputMonitor->currentRoute();
        setBroadcastOutputName(route.name);
        setIsBroadcastHeadphoneOutput(route.isHeadphones);
        QPointer<NewsAndAlerts> weak(this);
        const quint64 watch = m_audioRouteWatch;
        m_audioOutputMonitor->onRouteChange = [weak, watch](const AudioOutputRoute &changed) {
            if (!weak)
                return;
            QMetaObject::invokeMethod(
                weak.data(), [weak, watch, changed] {
                    if (weak && weak->m_audioRouteWatch == watch)
                        weak->applyAudioOutputRoute(changed);
                },
                Qt::QueuedConnection);
        };
    } else if (!wanted && m_audioOutputMonitor) {
        m_audioOutputMonitor->onRouteChange = nullptr;
        m_audioOutputMonitor.reset();
        ++m_audioRouteWatch;
        setBroadcastOutputName(kDetectingOutputName);
        setIsBroadcastHeadphoneOutput(false);
    }
}

bool NewsAndAlerts::outputAllowsSpeech()
{
    if (!m_preferences.broadcastHeadphonesOnly())
        return true;
    if (!m_speechWanted) {
        m_speechWanted = true;
        updateAudioRouteWatch();
    }
    return m_isBroadcastHeadphoneOutput;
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
