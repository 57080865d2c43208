#pragma once

#include "Store/Published.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

class ApplicationEventSource;
class WorkspaceEventSource;

// Whether anybody can see the pet: activation, window visibility, system
// sleep and screen blanking, and whether the program is throttled because
// of them. Reports sleep and wake so the market loop can stop and start.
class AppSession final : public QObject {
    Q_OBJECT
public:
    // Either source may be null: nothing is observed from that side then.
    AppSession(ApplicationEventSource *applicationEvents, WorkspaceEventSource *workspaceEvents,
               QObject *parent = nullptr);

    TALLYPUP_PUBLISHED(bool, isAppActive, setIsAppActive) = true;
    TALLYPUP_PUBLISHED(bool, isPetWindowVisible, setIsPetWindowVisible) = true;
    TALLYPUP_PUBLISHED(bool, isSystemAsleep, setIsSystemAsleep) = false;
    TALLYPUP_PUBLISHED(bool, areScreensAsleep, setAreScreensAsleep) = false;
    // The holdings editor is open.
    TALLYPUP_PUBLISHED(bool, showingEditor, setShowingEditor) = false;

public:
    void startLifecycleObservation();
    void stopLifecycleObservation();
    bool isObserving() const { return !m_applicationObservations.isEmpty() || !m_workspaceObservations.isEmpty(); }
    // Asleep, blanked, or neither active nor visible.
    bool isAppThrottled() const;
    void handleAppActivationChange(bool isActive);
    void refreshWindowVisibility();
    void handleSystemSleep();
    void handleSystemWake();

signals:
    // After the asleep flag is set, once per sleep.
    void systemWillSleep();
    // After the asleep flag is cleared, only after an observed sleep.
    void systemDidWake();

private:
    friend struct StoreTestAccess;

    ApplicationEventSource *m_applicationEvents;
    WorkspaceEventSource *m_workspaceEvents;
    QList<QMetaObject::Connection> m_applicationObservations;
    QList<QMetaObject::Connection> m_workspaceObservations;
};
