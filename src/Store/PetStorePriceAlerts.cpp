// Price alerts: saving a holding's band, and what a market refresh does when
// a price leaves one.
#include "Store/PetStore.h"

#include "Foundation/Numbers.h"
#include "News/PriceAlerting.h"
#include "Store/AnonymousUsageAnalytics.h"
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
    PriceAlerting::Evaluation evaluation =
        PriceAlerting::evaluate(m_holdings->positions(), m_holdings->priceAlerts(), snapshots);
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
    const QString body = PriceAlerting::body(currentPrice, rule, boundary);
    if (m_preferences->liveBroadcastEnabled())
        m_news->playSpeech(PriceAlerting::spokenText(position.name, body));
    sendSystemNotification(PriceAlerting::identifier(position.id, boundary, QUuid::createUuid()),
                           PriceAlerting::title(position.name), body, QString(PriceAlerting::kThread));
}

QString PetStore::formattedAlertPrice(double price)
{
    return PriceAlerting::formattedAlertPrice(price);
}
