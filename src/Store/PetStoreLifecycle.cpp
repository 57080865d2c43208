/*
 * Turns application and workspace events into the flags that set the pace of market polling.
 * Activation, occlusion and screen events only change flags, which isAppThrottled combines when
 * the polling loop asks for its next delay; system sleep and wake also stop and restart the loop
 * itself. Starting connects the signals first and then reads the present state once.
 */
#include "Store/PetStore.h"

#include "Store/Services/LifecycleEvents.h"

void PetStore::startLifecycleObservation()
{
    // Connecting again while either list holds connections would deliver each event twice.
    if (!m_defaultCenterObservations.isEmpty() || !m_workspaceObservations.isEmpty())
        return;
    if (m_applicationEvents) {
        m_defaultCenterObservations = {
            connect(m_applicationEvents, &ApplicationEventSource::didBecomeActive, this,
                    [this] { handleAppActivationChange(true); }),
            connect(m_applicationEvents, &ApplicationEventSource::didResignActive, this,
                    [this] { handleAppActivationChange(false); }),
            connect(m_applicationEvents, &ApplicationEventSource::windowOcclusionChanged, this,
                    &PetStore::refreshWindowVisibility),
        };
    }
    if (m_workspaceEvents) {
        m_workspaceObservations = {
            connect(m_workspaceEvents, &WorkspaceEventSource::willSleep, this, &PetStore::handleSystemSleep),
            connect(m_workspaceEvents, &WorkspaceEventSource::didWake, this, &PetStore::handleSystemWake),
            connect(m_workspaceEvents, &WorkspaceEventSource::screensDidSleep, this, [this] { setAreScreensAsleep(true); }),
            connect(m_workspaceEvents, &WorkspaceEventSource::screensDidWake, this, [this] { setAreScreensAsleep(false); }),
        };
    }
    // Seeds the flag from the present state, which no signal has delivered yet.
    if (m_applicationEvents)
        setIsAppActive(m_applicationEvents->isActive());
    refreshWindowVisibility();
}

void PetStore::stopLifecycleObservation()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_defaultCenterObservations))
        disconnect(connection);
    for (const QMetaObject::Connection &connection : std::as_const(m_workspaceObservations))
        disconnect(connection);
    m_defaultCenterObservations.clear();
    m_workspaceObservations.clear();
}

bool PetStore::isAppThrottled() const
{
    if (m_isSystemAsleep)
        return true;
    if (m_areScreensAsleep)
        return true;
    // With the system and screens awake, an inactive app is still not throttled while a pet window
    // is visible; both flags must be false.
    return !m_isAppActive && !m_isPetWindowVisible;
}

void PetStore::handleAppActivationChange(bool isActive)
{
    setIsAppActive(isActive);
    refreshWindowVisibility();
}

void PetStore::refreshWindowVisibility()
{
    if (!m_applicationEvents)
        return;
    const bool visible = m_applicationEvents->isAnyWindowVisible();
    if (visible != m_isPetWindowVisible)
        setIsPetWindowVisible(visible);
}

void PetStore::handleSystemSleep()
{
    // A repeated sleep notice must not stop polling and flush the tick books again.
    if (m_isSystemAsleep)
        return;
    setIsSystemAsleep(true);
    stopMarketPolling();
}

void PetStore::handleSystemWake()
{
    // A wake without an observed sleep changes nothing.
    if (!m_isSystemAsleep)
        return;
    setIsSystemAsleep(false);
    resumeMarketPollingAfterWake();
}
