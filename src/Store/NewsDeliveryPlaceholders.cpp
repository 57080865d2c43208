// Placeholder: the spoken-broadcast work replaces this file.
#include "Store/NewsAndAlerts.h"

void NewsAndAlerts::sendNewsNotification(const QList<StockNews> &items)
{
    if (!items.isEmpty())
        emit newsNotificationRequested(items);
}

void NewsAndAlerts::broadcastLatestNewsIfNeeded()
{
    // Speaks nothing and marks nothing spoken.
}
