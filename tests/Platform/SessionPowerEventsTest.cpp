/*
 * Checks that sleep signals from logind and screensaver signals come out as workspace events, with
 * named connections to a private bus playing the services and the program. Each test registers the
 * service name on the sending connection, builds SessionPowerEvents, attaches its spies and only
 * then emits, waiting on the spies because delivery goes through the event loop.
 */
#include "Platform/SessionPowerEvents.h"

#include "support/PrivateBus.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

bool emitSignal(QDBusConnection &bus, const QString &path, const QString &interface, const QString &name, bool value)
{
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message << value;
    return bus.send(message);
}

} // namespace

TEST_F(PrivateBus, logindSleepAndWakeAreReportedFromLogindOnly)
{
    QDBusConnection app = connect(u"app"_s);
    QDBusConnection logind = connect(u"logind"_s);
    QDBusConnection impostor = connect(u"impostor"_s);
    ASSERT_TRUE(app.isConnected() && logind.isConnected() && impostor.isConnected());
    ASSERT_TRUE(logind.registerService(u"org.freedesktop.login1"_s));

    SessionPowerEvents events(app, app);
    EXPECT_TRUE(events.isWatchingSleep());
    QSignalSpy sleeps(&events, &WorkspaceEventSource::willSleep);
    QSignalSpy wakes(&events, &WorkspaceEventSource::didWake);

    const QString path = u"/org/freedesktop/login1"_s;
    const QString interface = u"org.freedesktop.login1.Manager"_s;
    // The impostor sends the same path, interface and member but does not own the service name. It
    // goes first, so if its signal were accepted the sleep count below would come to 2 instead of
    // 1.
    ASSERT_TRUE(emitSignal(impostor, path, interface, u"PrepareForSleep"_s, true));
    ASSERT_TRUE(emitSignal(logind, path, interface, u"PrepareForSleep"_s, true));
    ASSERT_TRUE(sleeps.wait(3000));
    ASSERT_TRUE(emitSignal(logind, path, interface, u"PrepareForSleep"_s, false));
    ASSERT_TRUE(wakes.wait(3000));
    EXPECT_EQ(sleeps.count(), 1);
    EXPECT_EQ(wakes.count(), 1);
}

TEST_F(PrivateBus, theScreensaverStandsForTheScreensSleeping)
{
    QDBusConnection app = connect(u"app"_s);
    QDBusConnection saver = connect(u"saver"_s);
    ASSERT_TRUE(saver.registerService(u"org.gnome.ScreenSaver"_s));

    // A QDBusConnection made from a name that was never connected is a disconnected one. Sleep
    // cannot be watched then, but the screensaver on the second connection must still get through.
    SessionPowerEvents events(QDBusConnection(u"no-system-bus"_s), app);
    EXPECT_FALSE(events.isWatchingSleep());
    QSignalSpy asleep(&events, &WorkspaceEventSource::screensDidSleep);
    QSignalSpy awake(&events, &WorkspaceEventSource::screensDidWake);

    ASSERT_TRUE(emitSignal(saver, u"/org/gnome/ScreenSaver"_s, u"org.gnome.ScreenSaver"_s, u"ActiveChanged"_s, true));
    ASSERT_TRUE(asleep.wait(3000));
    ASSERT_TRUE(emitSignal(saver, u"/org/gnome/ScreenSaver"_s, u"org.gnome.ScreenSaver"_s, u"ActiveChanged"_s, false));
    ASSERT_TRUE(awake.wait(3000));
}
