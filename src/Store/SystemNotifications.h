#pragma once

#include "Models/News.h"
#include "Store/Services/Notifications.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class Preferences;

// Every desktop notification of the program goes through here: the user's
// switch decides first, then whether there is a desktop to show it. Owns the
// notification service.
class SystemNotifications final : public QObject {
    Q_OBJECT
public:
    // True when the desktop accepted the notification; false when switched
    // off, without a notification server, or refused.
    using Completion = std::function<void(bool)>;

    // service may be null: every post then reports false.
    SystemNotifications(const Preferences &preferences, std::unique_ptr<NotificationService> service,
                        QObject *parent = nullptr);
    ~SystemNotifications() override;

    // Posts at once when notifications are on. completion runs on the GUI
    // thread: at once when switched off or without a service, else when the
    // desktop has answered.
    void send(const SystemNotification &notification, Completion completion = {});
    // The aggregated notification for fresh news; newsNotificationShown
    // follows once the desktop accepted it.
    void sendNewsNotification(const QList<StockNews> &items);

signals:
    // The desktop showed the notification of these items: they count as
    // notified from now on. Items of a post that failed never appear here, so
    // the next refresh finds them fresh again.
    void newsNotificationShown(const QList<StockNews> &items);

private:
    const Preferences &m_preferences;
    std::unique_ptr<NotificationService> m_service;
};
