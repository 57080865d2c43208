#pragma once

#include <QObject>

// What the store watches to decide whether anybody can see the pet. Two
// sources, because they come from different places on Linux: activation and
// window visibility from the GUI toolkit, sleep and screen blanking from the
// session's system services (logind, the screensaver) over D-Bus.

class ApplicationEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The application has keyboard focus on one of its windows.
    virtual bool isActive() const = 0;
    // At least one window is shown, not minimised and not fully covered
    // (as far as the window system says).
    virtual bool isAnyWindowVisible() const = 0;

signals:
    void didBecomeActive();
    void didResignActive();
    // Some window was shown, hidden, minimised, restored or (un)covered.
    void windowOcclusionChanged();
};

class WorkspaceEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void willSleep();
    void didWake();
    void screensDidSleep();
    void screensDidWake();
};
