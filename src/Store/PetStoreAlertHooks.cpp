// The market refresh's two calls into the price-alert and broadcast work.
// Until that work lands they do nothing: no rule is evaluated and no peak kept.
#include "Store/PetStore.h"

void PetStore::evaluatePriceAlerts(const PositionMarkets &snapshots)
{
    Q_UNUSED(snapshots);
}

void PetStore::observeBroadcastMetrics(const QDateTime &at)
{
    Q_UNUSED(at);
}
