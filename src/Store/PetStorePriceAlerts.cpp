// Price alerts: saving a holding's band, and what a market refresh does when
// a price leaves one.
#include "Store/PetStore.h"

#include "Foundation/Numbers.h"
#include "News/PriceAlerting.h"
#include "Store/AnonymousUsageAnalytics.h"
#include "Store/NotificationContent.h"
#include "Store/StoreLog.h"

#include <algorithm>

std::optional<PriceAlertRule> PetStore::priceAlert(const QUuid &positionID) const
{
    const PriceAlerts &rules = m_holdings->priceAlerts();
    const auto rule = rules.constFind(positionID);
    return rule == rules.cend() ? std::nullopt : std::optional(*rule);
}

void PetStore::setPriceAlert(QUuid positionID, double lowerPrice, double upperPrice, bool isEnabled)
{
    const QList<Position> &held = m_holdings->positions();
    if (std::none_of(held.cbegin(), held.cend(), [&](const Position &p) { return p.id == positionID; })) {
        // The holding went while its editor was open: a rule of its own would be an orphan.
        qCDebug(lcStore) << "price alert for a position no longer held not saved";
        return;
    }
    if (!Numbers::isSane(lowerPrice) || !Numbers::isSane(upperPrice)) {
        qCDebug(lcStore) << "price alert with an unusable price not saved";
        return;
    }
    PriceAlerts rules = m_holdings->priceAlerts();
    // A fresh rule is armed: a price already beyond a bound fires at the next refresh.
    rules.insert(positionID, PriceAlertRule::make(positionID, lowerPrice, upperPrice, isEnabled));
    m_holdings->editPriceAlerts(std::move(rules));
    AnonymousUsageAnalytics::report(AnonymousUsageAnalytics::EventName::priceAlertSaved, {}, std::nullopt,
                                    m_storage->settings());
    if (m_preferences->notificationsEnabled())
        m_news->requestNotificationAuthorizationIfNeeded();
}

void PetStore::removePriceAlert(QUuid positionID)
{
    m_holdings->removePriceAlert(positionID);
}

void PetStore::evaluatePriceAlerts(const PositionMarkets &snapshots)
{
    // A holding whose code is being retyped is quoted by whatever the code
    // says meanwhile: its band waits until the code is the one it was set for.
    QList<Position> watched = m_holdings->positions();
    watched.removeIf([&](const Position &position) {
        const auto before = m_codesBeforeEdit.constFind(position.id);
        return before != m_codesBeforeEdit.cend() && *before != heldSymbol(position.id);
    });
    PriceAlerting::Evaluation evaluation = PriceAlerting::evaluate(watched, m_holdings->priceAlerts(), snapshots);
    if (!evaluation.changed)
        return;
    m_holdings->setPriceAlerts(std::move(evaluation.rules));
    for (const PriceAlerting::Crossing &crossing : std::as_const(evaluation.crossings)) {
        sendPriceAlertNotification(crossing.position, crossing.price, crossing.rule, crossing.boundary);
        m_news->triggerPriceAlertAnimation();
    }
    // Coming back inside a band re-arms it silently; that is stored too.
    m_holdings->persistPriceAlerts();
}

void PetStore::sendPriceAlertNotification(const Position &position, double currentPrice, const PriceAlertRule &rule,
                                          PriceAlertBoundary boundary)
{
    const NotificationContent::PriceAlertDelivery delivery = NotificationContent::priceAlert(
        position, currentPrice, rule, boundary, m_preferences->liveBroadcastEnabled(), QUuid::createUuid());
    if (delivery.spoken)
        m_news->playSpeech(*delivery.spoken);
    m_notifications->send(delivery.notification);
}

QString PetStore::formattedAlertPrice(double price)
{
    return PriceAlerting::formattedAlertPrice(price);
}
