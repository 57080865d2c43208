/*
 * Flattens the store's holdings into display rows, one per position and in the store's order. The
 * price is looked up by position id among the market snapshots, while change, tag and chart come
 * from their own helpers; tag and chart share one `now`, so a row describes a single moment.
 */
#include "MainView/MarketPreview.h"

#include "Store/PetStore.h"

namespace MarketPreview {

QList<Row> rows(const PetStore &store, const MarketColorPalette &palette, bool compact, const QDateTime &now)
{
    QList<Row> out;
    const PositionMarkets &markets = store.market().positionMarkets();
    for (const Position &position : store.holdings().positions()) {
        Row row;
        row.id = position.id;
        row.name = position.name;
        const auto snapshot = markets.constFind(position.id);
        if (snapshot != markets.cend())
            row.price = snapshot->currentPrice;
        row.priceText = row.price ? MarketFormatting::price(*row.price) : MarketFormatting::missing.toString();
        row.change = store.displayableTodayChange(position);
        // The flag, text and colour derive from the same optional, so they agree on whether a
        // change exists.
        row.hasDisplayableChange = row.change.has_value();
        row.changeText = MarketFormatting::percent(row.change);
        row.changeColor = palette.color(row.change);
        row.tag = SessionTag::marketSessionTag(position.symbol, compact, now);
        row.chart = IntradayChart::forPosition(store, position, palette, now);
        out.append(row);
    }
    return out;
}

} // namespace MarketPreview
