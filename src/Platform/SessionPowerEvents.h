#pragma once

#include "Store/Services/LifecycleEvents.h"

#include <QDBusConnection>

// System sleep and screen blanking as the Linux session announces them:
// logind's PrepareForSleep on the system bus, and the screensaver's
// ActiveChanged (freedesktop and GNOME flavours) on the session bus. A bus
// that is not there, or a service that never speaks, simply reports nothing.
class SessionPowerEvents final : public WorkspaceEventSource {
    Q_OBJECT
public:
    SessionPowerEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent = nullptr);

    // Whether the sleep signal could be subscribed to.
    bool isWatchingSleep() const { return m_watchingSleep; }

private slots:
    void prepareForSleep(bool start);
    void screenSaverActiveChanged(bool active);

private:
    bool m_watchingSleep = false;
};
