/*
 * Puts a notification service on the given bus and logs what clients ask of it. Calls from the bus
 * arrive in the public slots, which append to calls and, for Notify, to notifications. m_open
 * holds the numbers still showing and decides whether a replacement keeps its number. The test
 * plays the user through invokeAction() and close(), which send signals back over the same bus.
 */
#include "fakes/FakeNotificationServer.h"

#include <QDBusMessage>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;

} // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // The object comes first, so a client that sees the name appear finds the object already
    // there. If it fails, the name is not requested.
    m_registered = m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots)
        && m_bus.registerService(u"org.freedesktop.Notifications"_s);
}

FakeNotificationServer::~FakeNotificationServer()
{
    m_bus.unregisterService(u"org.freedesktop.Notifications"_s);
    m_bus.unregisterObject(kPath);
}

QStringList FakeNotificationServer::GetCapabilities()
{
    calls.append(u"GetCapabilities"_s);
    return capabilities;
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                    const QString &summary, const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int expireTimeout)
{
    calls.append(u"Notify"_s);
    Received call{appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, 0};
    if (refuses) {
        // A refused call is still recorded, with id 0.
        notifications.append(call);
        // The error goes out as the reply, so the 0 returned below does not reach the caller.
        sendErrorReply(QDBusError::AccessDenied, u"notifications are blocked"_s);
        return 0;
    }
    // Only a number still open is reused. After a first answer of 1, replacing 1 gives 1 again,
    // while replacing an unknown 7 gives 2.
    call.id = replacesId != 0 && m_open.contains(replacesId) ? replacesId : m_nextId++;
    if (!m_open.contains(call.id))
        m_open.append(call.id);
    notifications.append(call);
    return call.id;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    calls.append(u"CloseNotification"_s);
    close(id, 3);
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    calls.append(u"GetServerInformation"_s);
    vendor = u"Tallypup tests"_s;
    version = u"1"_s;
    specVersion = u"1.2"_s;
    return u"fake-notifications"_s;
}

bool FakeNotificationServer::invokeAction(uint id, const QString &actionKey)
{
    return emitSignal(u"ActionInvoked"_s, {id, actionKey});
}

bool FakeNotificationServer::close(uint id, uint reason)
{
    // The signal is sent even when the id was not open.
    m_open.removeAll(id);
    return emitSignal(u"NotificationClosed"_s, {id, reason});
}

bool FakeNotificationServer::emitSignal(const QString &name, const QVariantList &arguments)
{
    // Built by hand because the class declares no Qt signals to export.
    QDBusMessage message = QDBusMessage::createSignal(kPath, kInterface, name);
    message.setArguments(arguments);
    return m_bus.send(message);
}
