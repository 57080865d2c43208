#pragma once

#include "Store/Services/Notifications.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QStringList>

#include <chrono>
#include <deque>
#include <map>
#include <optional>

// Desktop notifications through the freedesktop notification server
// (org.freedesktop.Notifications) on the session bus.
//
// Posts go out one at a time, in order. The server's capabilities are asked
// once, before the first post (again only while no server has answered).
// A notification with a web link offers the "default" action (a click on the
// bubble) and an explicit "打开" button, for servers that show no default
// action; either one, on one of our notifications, is reported as activated
// with the notification's user info. The server's number of each
// notification still on screen is kept, so a newer notification with the
// same identifier replaces the older one; one of another identifier never
// does. Hints: desktop-entry,
// category, urgency (0 low, 1 normal), x-tallypup-identifier (the store's
// identifier), and the freedesktop default sound name when the server plays sounds. Without a server a post fails at once
// and reports false.
class DesktopNotifications final : public NotificationService {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCallTimeout{5000};

    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~DesktopNotifications() override;

    void post(const SystemNotification &notification, Posted posted = {}) override;

private slots:
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private:
    struct Pending {
        SystemNotification notification;
        Posted posted;
    };
    struct Shown {
        QString identifier;
        QVariantMap userInfo;
    };

    QCoro::Task<> deliverQueue();
    QCoro::Task<bool> deliver(SystemNotification notification);
    QCoro::Task<bool> ensureCapabilities();
    void forget(uint id);

    QDBusConnection m_bus;
    std::optional<QStringList> m_capabilities;
    std::deque<Pending> m_queue;
    bool m_delivering = false;
    // Our notifications the server may still show, by the server's number.
    std::map<uint, Shown> m_shown;
    std::map<QString, uint> m_idByIdentifier;
};
