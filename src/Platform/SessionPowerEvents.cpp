/*
 * Subscribes to D-Bus signals once, in the constructor, and turns the boolean each one carries
 * into one of a pair of workspace signals: true for going to sleep, false for coming back. Nothing
 * is polled and no sleep state is kept between signals.
 */
#include "Platform/SessionPowerEvents.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ScreenSaverService {
    QString service;
    QString path;
    QString interface;
};

} // namespace

SessionPowerEvents::SessionPowerEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject *parent)
    : WorkspaceEventSource(parent)
{
    if (systemBus.isConnected()) {
        // The slot signature is matched at run time by its text, so it must keep the single bool
        // that PrepareForSleep carries.
        m_watchingSleep = systemBus.connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                            u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this,
                                            SLOT(prepareForSleep(bool)));
    }
    if (sessionBus.isConnected()) {
        // Desktops publish the screensaver under different names; listening to
        // one that is absent costs nothing.
        const ScreenSaverService services[] = {
            {u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s},
            {u"org.freedesktop.ScreenSaver"_s, u"/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s},
            {u"org.gnome.ScreenSaver"_s, u"/org/gnome/ScreenSaver"_s, u"org.gnome.ScreenSaver"_s},
        };
        // These results are not kept, so isWatchingSleep() speaks only for the system bus.
        for (const ScreenSaverService &saver : services) {
            sessionBus.connect(saver.service, saver.path, saver.interface, u"ActiveChanged"_s, this,
                               SLOT(screenSaverActiveChanged(bool)));
        }
    }
}

// logind sends true before the system suspends and false after it resumes.
void SessionPowerEvents::prepareForSleep(bool start)
{
    if (start)
        emit willSleep();
    else
        emit didWake();
}

void SessionPowerEvents::screenSaverActiveChanged(bool active)
{
    if (active)
        emit screensDidSleep();
    else
        emit screensDidWake();
}
