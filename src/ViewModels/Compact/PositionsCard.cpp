/*
 * Builds the compact card's rows from the store and sizes the list around them. rows() sorts a
 * copy of the holdings, then joins each one to its market snapshot by id. The height and
 * scroll-hint functions need only the count, so a caller can ask them without building rows.
 */
#include "ViewModels/Compact/PositionsCard.h"

#include "Foundation/Numbers.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "Store/PetStore.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace PositionsCard {

QList<Row> rows(const PetStore &store)
{
    QList<Position> sorted = store.holdings().positions();
    // Stable, so holdings of equal value keep the store's own order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Position &a, const Position &b) { return a.value > b.value; });
    QList<Row> out;
    out.reserve(sorted.size());
    for (const Position &position : std::as_const(sorted)) {
        Row row;
        row.id = position.id;
        row.name = position.name;
        row.change = store.displayableTodayChange(position);
        if (const auto it = store.market().positionMarkets().constFind(position.id); it != store.market().positionMarkets().cend())
            row.price = it->currentPrice;
        row.changeText = MarketFormatting::percent(row.change);
        row.accessibleText = row.name;
        if (row.price)
            row.accessibleText += u"，现价 "_s + Numbers::decimal(*row.price, 3, 2);
        row.accessibleText += u"，今日 "_s + row.changeText;
        out.append(row);
    }
    return out;
}

int visibleRowCount(qsizetype positions)
{
    // 0 holdings give 1 row, 2 give 2 and 10 give 3, so listHeight() runs from 24 to 72.
    return int(std::clamp<qsizetype>(positions, 1, maximumVisibleRows));
}

int listHeight(qsizetype positions)
{
    return visibleRowCount(positions) * rowHeight;
}

bool showsScrollHint(qsizetype positions)
{
    return positions > maximumVisibleRows;
}

} // namespace PositionsCard
