#include "Store/PetStore.h"

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

void PetStore::prunePriceAlertsToCurrentPositions()
{
    QSet<QUuid> held;
    for (const Position &position : std::as_const(m_positions))
        held.insert(position.id);
    PriceAlerts kept = m_priceAlerts;
    const qsizetype removed = kept.removeIf([&](const auto &entry) { return !held.contains(entry.key()); });
    if (removed == 0)
        return;
    setPriceAlerts(std::move(kept));
    persistPriceAlerts();
}

void PetStore::removePriceAlert(const QUuid &positionID)
{
    PriceAlerts alerts = m_priceAlerts;
    alerts.remove(positionID);
    setPriceAlerts(std::move(alerts));
    persistPriceAlerts();
}

void PetStore::persistPriceAlerts()
{
    // The rules belong to holdings that could not be read; keep them stored.
    if (m_positionWritesHeld)
        return;
    writeEncoded(Keys::priceAlerts, StorageProblem::priceAlertsEncoding,
                 u"价格提醒里有无效的数字，这次没能保存；已保存的提醒保持不变。"_s,
                 [this] { return PriceAlertRules::encode(m_priceAlerts); });
}

void PetStore::applyAudioOutputRoute(const AudioOutputRoute &route)
{
    setBroadcastOutputName(route.name);
    setIsBroadcastHeadphoneOutput(route.isHeadphones);
    stopSpeechIf(m_broadcastHeadphonesOnly && !route.isHeadphones);
}

void PetStore::requestNotificationAuthorizationIfNeeded()
{
    // Desktop notification servers post for any client; there is no
    // permission to ask for on this platform.
}
