#include "Store/AppSession.h"

#include "Store/Services/LifecycleEvents.h"

AppSession::AppSession(ApplicationEventSource *applicationEvents, WorkspaceEventSource *workspaceEvents, QObject *parent)
    : QObject(parent)
    , m_applicationEvents(applicationEvents)
    , m_workspaceEvents(workspaceEvents)
{
}

void AppSession::startLifecycleObservation()
{
    if (isObserving())
        return;
    if (m_applicationEvents) {
        m_applicationObservations = {
            connect(m_applicationEvents, &ApplicationEventSource::didBecomeActive, this,
                    [this] { handleAppActivationChange(true); }),
            connect(m_applicationEvents, &ApplicationEventSource::didResignActive, this,
                    [this] { handleAppActivationChange(false); }),
            connect(m_applicationEvents, &ApplicationEventSource::windowOcclusionChanged, this,
                    &AppSession::refreshWindowVisibility),
        };
    }
    if (m_workspaceEvents) {
        m_workspaceObservations = {
            connect(m_workspaceEvents, &WorkspaceEventSource::willSleep, this, &AppSession::handleSystemSleep),
            connect(m_workspaceEvents, &WorkspaceEventSource::didWake, this, &AppSession::handleSystemWake),
            connect(m_workspaceEvents, &WorkspaceEventSource::screensDidSleep, this, [this] { setAreScreensAsleep(true); }),
            connect(m_workspaceEvents, &WorkspaceEventSource::screensDidWake, this, [this] { setAreScreensAsleep(false); }),
        };
    }
    if (m_applicationEvents)
        setIsAppActive(m_applicationEvents->isActive());
    refreshWindowVisibility();
}

void AppSession::stopLifecycleObservation()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_applicationObservations))
        disconnect(connection);
    for (const QMetaObject::Connection &connection : std::as_const(m_workspaceObservations))
        disconnect(connection);
    m_applicationObservations.clear();
    m_workspaceObservations.clear();
}

bool AppSession::isAppThrottled() const
{
    if (m_isSystemAsleep)
        return true;
    if (m_areScreensAsleep)
        return true;
    return !m_isAppActive && !m_isPetWindowVisible;
}

void AppSession::handleAppActivationChange(bool isActive)
{
    setIsAppActive(isActive);
    refreshWindowVisibility();
}

void AppSession::refreshWindowVisibility()
{
    if (!m_applicationEvents)
        return;
    setIsPetWindowVisible(m_applicationEvents->isAnyWindowVisible());
}

void AppSession::handleSystemSleep()
{
    if (m_isSystemAsleep)
        return;
    setIsSystemAsleep(true);
    emit systemWillSleep();
}

void AppSession::handleSystemWake()
{
    // A wake without an observed sleep changes nothing.
    if (!m_isSystemAsleep)
        return;
    setIsSystemAsleep(false);
    emit systemDidWake();
}
