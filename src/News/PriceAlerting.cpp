/*
 * Decides which price bands have just been left and builds the alert texts. evaluate works on a
 * copy of the rules and compares each band's zone with the zone remembered in triggeredBoundary,
 * so the caller must store the returned rules when changed is set, or the same crossing is
 * reported again. The text functions are plain formatting and share no state.
 */
#include "News/PriceAlerting.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Numbers.h"

using namespace Qt::Literals::StringLiterals;

namespace PriceAlerting {

std::optional<double> comparablePrice(const PositionMarketSnapshot &snapshot)
{
    if (!snapshot.currentPrice || !Numbers::isSane(*snapshot.currentPrice) || *snapshot.currentPrice <= 0)
        return std::nullopt;
    return snapshot.currentPrice;
}

Evaluation evaluate(const QList<Position> &positions, const PriceAlerts &rules, const PositionMarkets &snapshots)
{
    Evaluation evaluation{rules, false, {}};
    for (const Position &position : positions) {
        const auto rule = evaluation.rules.find(position.id);
        if (rule == evaluation.rules.end() || !rule->isEnabled)
            continue;
        const auto snapshot = snapshots.constFind(position.id);
        if (snapshot == snapshots.cend())
            continue;
        const auto price = comparablePrice(*snapshot);
        if (!price)
            continue;
        const std::optional<PriceAlertBoundary> zone = rule->side(*price);
        // An unchanged zone is quiet. With an upper zone from 12, prices 11, 12.5, 12.8, 11 report
        // one crossing, at 12.5; the last price only clears the boundary. A jump straight from one
        // zone to the other reports again.
        if (zone == rule->triggeredBoundary)
            continue;
        // Set before the rule is copied into the crossing, which therefore carries the new
        // boundary.
        rule->triggeredBoundary = zone;
        evaluation.changed = true;
        if (zone)
            evaluation.crossings.append({position, *price, *rule, *zone});
    }
    return evaluation;
}

QString formattedAlertPrice(double price)
{
    // The unrounded price picks the precision, so 9.9996 still gets three decimals.
    if (price >= 1000)
        return Numbers::fixed(price, 1);
    if (price >= 10)
        return Numbers::fixed(price, 2);
    return Numbers::fixed(price, 3);
}

QString body(double price, const PriceAlertRule &rule, PriceAlertBoundary boundary)
{
    const bool upper = boundary == PriceAlertBoundary::upper;
    const double target = upper ? rule.upperPrice : rule.lowerPrice;
    return u"最新价 "_s + formattedAlertPrice(price) + u"，已"_s + (upper ? u"上穿"_s : u"下穿"_s) + u"目标价 "_s +
           formattedAlertPrice(target) + u"。宠物正在奔跑提醒你。"_s;
}

QString title(const QString &positionName)
{
    return positionName + u" · 价格监控"_s;
}

QString spokenText(const QString &positionName, const QString &body)
{
    return u"价格监控提醒。"_s + positionName + u"，"_s + body;
}

QString identifier(const QUuid &positionID, PriceAlertBoundary boundary, const QUuid &fresh)
{
    // The fresh id keeps repeated alerts for the same holding and side distinct.
    return QString(kThread) + u'-' + Identifiers::uuidText(positionID) + u'-' + Enum::rawValue(boundary) + u'-' +
           Identifiers::uuidText(fresh);
}

} // namespace PriceAlerting
