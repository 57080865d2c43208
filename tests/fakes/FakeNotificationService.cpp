/*
 * Records each notification and answers through the event loop, with accepts read at post time.
 */
#include "fakes/FakeNotificationService.h"

void FakeNotificationService::post(const SystemNotification &notification, Posted posted)
{
    posts.append(notification);
    if (posted)
        QMetaObject::invokeMethod(this, [posted, accepted = accepts] { posted(accepted); }, Qt::QueuedConnection);
}
