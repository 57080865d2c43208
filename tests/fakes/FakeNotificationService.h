#pragma once

#include "Store/Services/Notifications.h"

#include <QList>

// Records every notification handed over and answers each, later, with
// `accepts`. click() plays the user clicking a notification.
class FakeNotificationService final : public NotificationService {
    Q_OBJECT
public:
    using NotificationService::NotificationService;

    void post(const SystemNotification &notification, Posted posted = {}) override;
    void click(const QVariantMap &userInfo) { emit activated(userInfo); }

    QList<SystemNotification> posts;
    bool accepts = true;
};
