/*
 * Puts notifications behind the user's switch and an optional service, and hands each outcome to a
 * completion. News takes the same path: sendNewsNotification() builds the content, send() posts
 * it, and the signal follows only a positive answer.
 */
#include "Store/SystemNotifications.h"

#include "Store/NotificationContent.h"
#include "Store/Preferences.h"
#include "Store/StoreLog.h"

#include <QPointer>

SystemNotifications::SystemNotifications(const Preferences &preferences, std::unique_ptr<NotificationService> service,
                                         QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_service(std::move(service))
{
}

SystemNotifications::~SystemNotifications() = default;

void SystemNotifications::send(const SystemNotification &notification, Completion completion)
{
    if (!m_preferences.notificationsEnabled() || !m_service) {
        if (m_service)
            qCDebug(lcStore) << "notification" << notification.identifier << "not posted: notifications are off";
        if (completion)
            completion(false);
        return;
    }
    // The answer may come after the caller's notification is gone, so the callback holds its own
    // copy of the identifier.
    m_service->post(notification, [identifier = notification.identifier, completion = std::move(completion)](bool posted) {
        if (!posted)
            qCDebug(lcStore) << "notification" << identifier << "was not shown";
        if (completion)
            completion(posted);
    });
}

void SystemNotifications::sendNewsNotification(const QList<StockNews> &items)
{
    if (!m_preferences.notificationsEnabled() || items.isEmpty())
        return;
    // The QPointer turns null once this object is destroyed, so a late answer then emits nothing.
    QPointer<SystemNotifications> self(this);
    send(NotificationContent::news(items, m_preferences.newsHoldingsOnly()), [self, items](bool posted) {
        if (posted && self)
            emit self->newsNotificationShown(items);
    });
}
