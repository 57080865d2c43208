/*
 * Posts notifications to the desktop's server over D-Bus, one at a time, and reports for each
 * whether the server accepted it. A post joins a queue, and a single coroutine empties it, asking
 * for the server's capabilities before the first message. Two maps remember what is on screen:
 * server id to content, for clicks, and identifier to server id, so that a repeated identifier
 * replaces its old bubble. Each wait may outlast the object, so a guarded pointer is checked
 * before any member is touched again.
 */
#include "Platform/DesktopNotifications.h"

#include "Foundation/AppIdentity.h"
#include "News/WebLinks.h"
#include "Platform/PlatformLog.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
const QString kDefaultAction = u"default"_s;
const QString kOpenAction = u"open"_s;

// NoReply is also what Qt reports when a call times out, so a server that is merely too slow is
// treated as gone. Other errors refuse one notification and leave the remembered state alone.
bool serverIsGone(const QDBusMessage &reply)
{
    const QString error = reply.errorName();
    return error == u"org.freedesktop.DBus.Error.ServiceUnknown" || error == u"org.freedesktop.DBus.Error.NoReply"
        || error == u"org.freedesktop.DBus.Error.Disconnected";
}

// A news title can carry direction controls (a right-to-left override
// turns the rest of the bubble backwards); the desktop gets the text without
// them. Marks, embeddings, overrides and isolates, and the Arabic letter mark.
QString withoutBidiControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // All of these characters fit in one UTF-16 unit, so testing unit by unit is enough.
        // Surrogate halves match none of the ranges, and pairs such as emoji stay whole.
        const bool control = u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)
            || u == 0x061C;
        if (!control)
            out.append(c);
    }
    return out;
}

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject *parent)
    : NotificationService(parent)
    , m_bus(std::move(bus))
{
    // Without a bus the object remains usable: deliver() tests the connection again and each post
    // is answered with false.
    if (!m_bus.isConnected())
        return;
    // Signals only from whoever owns the server's name, not from any client.
    m_bus.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this, SLOT(actionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this, SLOT(notificationClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::post(const SystemNotification &notification, Posted posted)
{
    m_queue.push_back({notification, std::move(posted)});
    // One coroutine runs at a time. A post made while it waits is picked up by its loop, which
    // keeps the order and stops two deliveries from changing the maps at once.
    if (m_delivering)
        return;
    m_delivering = true;
    // The answer always comes later than the post, even without a bus.
    QMetaObject::invokeMethod(this, [this] { deliverQueue(); }, Qt::QueuedConnection);
}

QCoro::Task<> DesktopNotifications::deliverQueue()
{
    const QPointer<DesktopNotifications> self(this);
    while (!m_queue.empty()) {
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        const bool shown = co_await deliver(next.notification);
        if (!self)
            co_return;
        if (next.posted)
            next.posted(shown);
        // The callback may have deleted this object, so the check is repeated before the loop
        // reads the queue again.
        if (!self)
            co_return;
    }
    // Cleared only once the queue is empty, with no wait in between, so a later post starts a new
    // run.
    m_delivering = false;
}

QCoro::Task<bool> DesktopNotifications::ensureCapabilities()
{
    // Asked once and then kept until the server is found gone. A failed question stores nothing,
    // so the next notification asks again.
    if (m_capabilities)
        co_return true;
    const QPointer<DesktopNotifications> self(this);
    const QDBusPendingCall pending = m_bus.asyncCall(
        QDBusMessage::createMethodCall(kService, kPath, kInterface, u"GetCapabilities"_s), int(kCallTimeout.count()));
    const QDBusMessage reply = co_await pending;
    if (!self)
        co_return false;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        qCDebug(lcPlatform) << "no notification server:" << reply.errorName() << reply.errorMessage();
        co_return false;
    }
    m_capabilities = reply.arguments().constFirst().toStringList();
    co_return true;
}

// The notification is taken by value so that the coroutine owns its copy across the waits.
QCoro::Task<bool> DesktopNotifications::deliver(SystemNotification notification)
{
    if (!m_bus.isConnected()) {
        qCDebug(lcPlatform) << "notification not posted: no session bus";
        co_return false;
    }
    const QPointer<DesktopNotifications> self(this);
    if (!co_await ensureCapabilities() || !self)
        co_return false;
    const QStringList &capabilities = *m_capabilities;

    QStringList actions;
    const bool hasLink = WebLinks::openableLink(notification.userInfo.value(u"link"_s)).has_value();
    // The list alternates keys and labels, so these four strings are two actions: "default" for a
    // click on the bubble itself and "open" for a button. actionInvoked() treats both alike.
    if (hasLink && capabilities.contains(u"actions"_s))
        actions = {kDefaultAction, u"打开"_s, kOpenAction, u"打开"_s};

    QVariantMap hints;
    // The installed desktop entry: the server takes the icon and the user's settings for us from it.
    hints.insert(u"desktop-entry"_s, QString(AppIdentity::desktopId));
    // The program's own name for it ("stock-news-…", "price-alert-…"), for
    // whoever watches the bus; the server's number says nothing of the kind.
    hints.insert(u"x-tallypup-identifier"_s, notification.identifier);
    if (!notification.category.isEmpty())
        hints.insert(u"category"_s, notification.category);
    // The notification specification wants a byte here, hence the uchar; a plain int would travel
    // as another D-Bus type.
    hints.insert(u"urgency"_s, QVariant::fromValue<uchar>(notification.urgency == NotificationUrgency::low ? 0 : 1));
    if (capabilities.contains(u"sound"_s))
        hints.insert(u"sound-name"_s, u"message-new-instant"_s);

    // Zero asks the server for a new bubble; any other id asks it to replace that one.
    uint replaces = 0;
    if (!notification.identifier.isEmpty()) {
        const auto previous = m_idByIdentifier.find(notification.identifier);
        if (previous != m_idByIdentifier.end())
            replaces = previous->second;
    }
    // Servers that read markup would otherwise swallow "<" and "&" in a title of the news.
    const QString plainBody = withoutBidiControls(notification.body);
    // Escaped only for servers that parse markup, where "A<B" travels as "A&lt;B"; others would
    // show the escapes literally.
    const QString body = capabilities.contains(u"body-markup"_s) ? plainBody.toHtmlEscaped() : plainBody;

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    // The order and types must match Notify's signature, so `replaces` stays a uint and the final
    // -1, which leaves the display time to the server, an int.
    call << u"豆丁伙伴"_s << replaces << QString(AppIdentity::desktopId) << withoutBidiControls(notification.title) << body
         << actions << hints << -1;
    const QDBusPendingCall pending = m_bus.asyncCall(call, int(kCallTimeout.count()));
    const QDBusMessage reply = co_await pending;
    if (!self)
        co_return false;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcPlatform) << "notification" << notification.identifier << "refused:" << reply.errorName()
                            << reply.errorMessage();
        if (serverIsGone(reply)) {
            // A server that comes back is a new one: ask again, replace nothing of the old one.
            m_capabilities.reset();
            m_shown.clear();
            m_idByIdentifier.clear();
        }
        co_return false;
    }
    // A reply without a usable number reads as 0. The notification still counts as shown, but it
    // is not remembered, so it can be neither clicked nor replaced later.
    const uint id = reply.arguments().value(0).toUInt();
    // The server may answer with a different id from the one to be replaced; the old entry is then
    // dropped, so the maps keep no stale bubble.
    if (replaces != 0 && id != replaces)
        forget(replaces);
    if (id != 0) {
        m_shown[id] = {notification.identifier, notification.userInfo};
        if (!notification.identifier.isEmpty())
            m_idByIdentifier[notification.identifier] = id;
    }
    co_return true;
}

void DesktopNotifications::actionInvoked(uint id, const QString &actionKey)
{
    // The signal can concern another program's notification, so ids that were not recorded here
    // are ignored. The entry stays after a click and goes when the server reports the bubble
    // closed.
    const auto shown = m_shown.find(id);
    if (shown == m_shown.end() || (actionKey != kDefaultAction && actionKey != kOpenAction))
        return;
    emit activated(shown->second.userInfo);
}

void DesktopNotifications::notificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // Once forgotten, a later post with the same identifier finds no id and opens a new bubble.
    forget(id);
}

void DesktopNotifications::forget(uint id)
{
    const auto shown = m_shown.find(id);
    if (shown == m_shown.end())
        return;
    const auto key = m_idByIdentifier.find(shown->second.identifier);
    // The identifier is released only if it still points at this id: closing 7 leaves the entry
    // alone when the identifier already belongs to 9. Notifications with an empty identifier were
    // never entered in this map.
    if (key != m_idByIdentifier.end() && key->second == id)
        m_idByIdentifier.erase(key);
    m_shown.erase(shown);
}
