#pragma once

#include "Models/News.h"
#include "Models/Position.h"
#include "Models/PositionAccounting.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// Which return the pet shows and what it is called, from the display choice
// and the holdings alone. A choice of a holding that is no longer held reads
// as the total.
namespace ReturnDisplay {

std::optional<Position> selectedPosition(const QList<Position> &positions, const std::optional<QUuid> &positionID);

// What the pet shows: the chosen holding's day change (none until it has a
// live change; no fall-back to the total), else the holdings' return.
std::optional<double> displayableReturn(ReturnDisplayMode mode, const std::optional<QUuid> &positionID,
                                        const PositionAccountingContext &context);
double displayedReturn(ReturnDisplayMode mode, const std::optional<QUuid> &positionID,
                       const PositionAccountingContext &context);
// The chosen holding's name, else "总收益".
QString label(ReturnDisplayMode mode, const std::optional<QUuid> &positionID, const QList<Position> &positions);

// The return-change bubble shows only while the chosen market trades its
// regular session; the status reads e.g. "A股 · 午间休市".
bool isBubbleMarketOpen(ReturnBubbleMarket market, const QDateTime &instant);
QString bubbleMarketStatusText(ReturnBubbleMarket market, const QDateTime &instant);

} // namespace ReturnDisplay
