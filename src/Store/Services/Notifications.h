#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// How much a notification may interrupt: news waits its turn, alerts do not.
enum class NotificationUrgency { low, normal };

// One desktop notification as the store hands it over.
struct SystemNotification {
    // The store's own name for it (the desktop assigns its own number). A
    // newer notification with the same identifier takes the older one's place
    // on screen; any other identifier stands beside it.
    QString identifier;
    QString title;
    QString body;
    // Notifications of one thread belong together.
    QString threadIdentifier;
    // "link": the article a click opens.
    QVariantMap userInfo;
    NotificationUrgency urgency = NotificationUrgency::normal;
    // What kind of event it is, for the desktop's per-kind settings.
    QString category;

    bool operator==(const SystemNotification &other) const = default;
};

// Posts desktop notifications and reports clicks on them. Lives on the GUI thread.
class NotificationService : public QObject {
    Q_OBJECT
public:
    // True when the desktop accepted the notification; false when there is no
    // notification server or it refused.
    using Posted = std::function<void(bool)>;

    using QObject::QObject;

    // Hands the notification over. posted runs once, on the GUI thread,
    // always later than this call.
    virtual void post(const SystemNotification &notification, Posted posted = {}) = 0;

signals:
    // The user clicked one of our notifications (or its open button); carries
    // the notification's user info.
    void activated(const QVariantMap &userInfo);
};
