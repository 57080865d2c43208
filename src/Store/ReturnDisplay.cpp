/*
 * Turns the display choice, a holding's ID and the list of holdings into the figure and the
 * caption to show. The figure and the caption both go through shownPosition, so for the same
 * arguments they speak of the same holding or both of the total. The bubble functions likewise
 * share one session lookup, so the open test and the status text agree for a given instant. No
 * state is kept here.
 */
#include "Store/ReturnDisplay.h"

#include "Market/MarketSessionResolver.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ReturnDisplay {

namespace {

// Empty means "show the total", whether the mode asks for it, no ID is set or the ID is not in the
// list.
std::optional<Position> shownPosition(ReturnDisplayMode mode, const std::optional<QUuid> &positionID,
                                      const QList<Position> &positions)
{
    // An ID left over from an earlier choice is ignored in the other modes.
    if (mode != ReturnDisplayMode::selectedPosition)
        return std::nullopt;
    return selectedPosition(positions, positionID);
}

MarketSessionBadge bubbleMarketBadge(ReturnBubbleMarket market, const QDateTime &instant)
{
    return MarketSessionResolver::session(ReturnBubbleMarkets::sessionProbeSymbol(market), instant);
}

} // namespace

std::optional<Position> selectedPosition(const QList<Position> &positions, const std::optional<QUuid> &positionID)
{
    if (!positionID)
        return std::nullopt;
    const auto it = std::find_if(positions.cbegin(), positions.cend(),
                                 [&](const Position &position) { return position.id == *positionID; });
    if (it == positions.cend())
        return std::nullopt;
    return *it;
}

std::optional<double> displayableReturn(ReturnDisplayMode mode, const std::optional<QUuid> &positionID,
                                        const PositionAccountingContext &context)
{
    // The test is whether the holding was found, not whether it has a change.
    if (const auto shown = shownPosition(mode, positionID, context.positions))
        return PositionAccounting::displayableTodayChange(*shown, context);
    return PositionAccounting::displayableTotalReturn(context);
}

double displayedReturn(ReturnDisplayMode mode, const std::optional<QUuid> &positionID,
                       const PositionAccountingContext &context)
{
    if (const auto shown = shownPosition(mode, positionID, context.positions))
        return PositionAccounting::todayChange(*shown, context);
    return PositionAccounting::totalReturn(context);
}

QString label(ReturnDisplayMode mode, const std::optional<QUuid> &positionID, const QList<Position> &positions)
{
    if (const auto shown = shownPosition(mode, positionID, positions))
        return shown->name;
    return u"总收益"_s;
}

bool isBubbleMarketOpen(ReturnBubbleMarket market, const QDateTime &instant)
{
    // Phases other than regular count as closed, so a midday break gives false.
    return bubbleMarketBadge(market, instant).phase == MarketSessionPhase::regular;
}

QString bubbleMarketStatusText(ReturnBubbleMarket market, const QDateTime &instant)
{
    return Enum::label(market) + u" · "_s + bubbleMarketBadge(market, instant).label();
}

} // namespace ReturnDisplay
