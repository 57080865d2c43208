// Placeholders: the notifications and spoken-broadcast work replaces this file.
#include "Store/NewsAndAlerts.h"

void NewsAndAlerts::sendNewsNotification(const QList<StockNews> &items)
{
    // Posts nothing and, as nothing was shown, marks nothing notified.
    Q_UNUSED(items);
}

void NewsAndAlerts::broadcastLatestNewsIfNeeded()
{
    // Speaks nothing and marks nothing spoken.
}
