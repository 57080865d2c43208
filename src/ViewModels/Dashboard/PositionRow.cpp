/*
 * Holds the geometry of the position table and builds the content of its rows. full() and peek()
 * supply the metrics of the two table sizes, and columnLefts() is the one place that adds up the
 * columns, with contentWidth() and tableBand() following from it. row() joins a holding with its
 * quote, its alert rule and the store's figures, then hands the results to the text, colour and
 * button helpers. rows() does this for each holding in the store's order.
 */
#include "ViewModels/Dashboard/PositionRow.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shared/Palette.h"
#include "Market/MarketSessionResolver.h"
#include "Store/PetStore.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using Palette::faded;
using Palette::white;

namespace PositionRow {

Metrics full(double nameWidth, double chartWidth)
{
    Metrics m;
    m.nameWidth = nameWidth;
    m.chartWidth = chartWidth;
    m.codeColor = white(0.38);
    // The titles follow the order of the columns, and row() reads numbers 2, 3 and 5 by position
    // for its accessible name, so a title that moves must move there too.
    m.titles = {u"名称 / 代码"_s, u"当日分时"_s, u"最新价"_s, u"当日涨跌"_s, u"操作"_s, u"持仓金额"_s};
    return m;
}

Metrics peek(double horizontalPadding)
{
    Metrics m;
    m.compact = true;
    m.nameWidth = 150;
    m.chartWidth = 260;
    m.priceWidth = 66;
    m.changeWidth = 74;
    m.actionWidth = 76;
    m.positionValueWidth = 84;
    m.columnSpacing = 6;
    m.horizontalPadding = horizontalPadding;
    m.height = 76;
    m.chartHeight = 58;
    m.nameSpacing = 3;
    m.nameFontSize = 11;
    m.codeFontSize = 8;
    m.codeColor = white(0.4);
    m.valueFontSize = 10;
    m.titles = {u"股票"_s, u"分时"_s, u"最新"_s, u"涨跌"_s, u"操作"_s, u"仓位资金"_s};
    return m;
}

double columnWidth(const Metrics &metrics, Column column)
{
    switch (column) {
    case Column::name: return metrics.nameWidth;
    case Column::chart: return metrics.chartWidth;
    case Column::price: return metrics.priceWidth;
    case Column::change: return metrics.changeWidth;
    case Column::actions: return metrics.actionWidth;
    case Column::value: return metrics.positionValueWidth;
    }
    // Reached only by a value that is none of the enumerators.
    return 0;
}

double contentWidth(const Metrics &metrics)
{
    // The last column's left edge already includes the left padding and the gaps, so only its own
    // width and the right padding are added.
    const auto lefts = columnLefts(metrics);
    return lefts.back() + metrics.positionValueWidth + metrics.horizontalPadding;
}

std::array<double, columnCount> columnLefts(const Metrics &metrics)
{
    std::array<double, columnCount> out{};
    double x = metrics.horizontalPadding;
    // Column(i) relies on the enumerators running from 0 in display order. peek(14) gives 14, 170,
    // 436, 508, 588 and 670; with the last column's 84 and the padding, contentWidth() is 768.
    for (int i = 0; i < columnCount; ++i) {
        out[size_t(i)] = x;
        x += columnWidth(metrics, Column(i)) + metrics.columnSpacing;
    }
    return out;
}

Band tableBand(double outerWidth, double contentWidth)
{
    Band band;
    band.width = int(std::ceil(contentWidth));
    // The outer width is raised to at least the band's, so a table wider than the window starts at
    // 0 instead of at a negative left edge.
    const int outer = int(std::ceil(std::max(outerWidth, double(band.width))));
    // A content width of 960 in 1000 starts at 20; in 1001 the half of 41 rounds up to 21.
    band.left = int(std::round((outer - band.width) / 2.0));
    return band;
}

ButtonMetrics buttonMetrics(bool compact)
{
    return compact ? ButtonMetrics{24, 7, 6, 10} : ButtonMetrics{28, 8, 8, 11};
}

ActionButton editButton()
{
    ActionButton b;
    b.symbol = u"pencil"_s;
    b.symbolColor = white(0.68);
    b.fill = white(0.055);
    b.outline = white(0.1);
    b.tooltip = u"编辑持仓信息"_s;
    b.accessibleName = b.tooltip;
    return b;
}

ActionButton priceAlertButton(bool hasPrice, bool alertEnabled)
{
    ActionButton b;
    const QColor orange = Palette::systemOrange();
    if (alertEnabled) {
        b.symbol = u"bell.fill"_s;
        b.symbolColor = orange;
        b.fill = faded(orange, 0.16);
        b.outline = faded(orange, 0.55);
        b.accessibleName = u"已开启价格监控"_s;
    } else {
        b.symbol = u"bell"_s;
        b.symbolColor = white(0.72);
        b.fill = white(0.07);
        b.outline = white(0.12);
        b.accessibleName = u"设置价格监控"_s;
    }
    // An alert that is already on keeps its orange bell without a price, but the button is
    // disabled and dimmed.
    b.enabled = hasPrice;
    b.opacity = hasPrice ? 1 : 0.42;
    // The missing price is tested first, so its tooltip wins even when an alert is on.
    b.tooltip = !hasPrice ? u"等待最新价后可设置监控"_s : alertEnabled ? u"修改价格监控"_s : u"设置价格监控"_s;
    return b;
}

QString codeText(const std::optional<QString> &symbol)
{
    return symbol ? symbol->toUpper() : u"未设置代码"_s;
}

QString priceText(std::optional<double> price)
{
    return price ? MarketFormatting::price(*price) : MarketFormatting::missing.toString();
}

bool hasPrice(std::optional<double> price)
{
    // Stricter than priceText(): a price of 0 is still written out, but it does not enable the
    // alert button.
    return price && std::isfinite(*price) && *price > 0;
}

Row row(const PetStore &store, const Position &position, const MarketColorPalette &palette, const Metrics &metrics,
        const QDateTime &now)
{
    Row r;
    r.id = position.id;
    r.position = position;
    r.name = position.name;
    r.code = codeText(position.symbol);
    r.tag = SessionTag::marketSessionTag(position.symbol, metrics.compact, now);
    r.chart = IntradayChart::forPosition(store, position, palette, now);

    const PositionMarkets &markets = store.market().positionMarkets();
    const auto snapshot = markets.constFind(position.id);
    // The iterator may be dereferenced only when the holding has an entry. Without one, the price
    // and the change value both stay empty.
    const bool hasSnapshot = snapshot != markets.cend();
    r.price = hasSnapshot ? MarketFormatting::finite(snapshot->currentPrice) : std::nullopt;
    r.changeValue = hasSnapshot ? MarketFormatting::finite(snapshot->changePercent) : std::nullopt;
    // The shown change comes from the store, not from the snapshot's percentage kept in
    // changeValue. The text, the colour and the hasChange flag all use this one value, so they
    // agree.
    const std::optional<double> dayChange = MarketFormatting::finite(store.displayableTodayChange(position));
    const QColor rowColour = palette.color(dayChange);

    r.priceText = priceText(r.price);
    // The price takes the change colour only when both the price and the change are known;
    // otherwise it stays neutral.
    const QColor priceBase = r.price && dayChange ? rowColour : palette.neutral;
    r.priceStyle = metrics.compact ? AnimatedMarketValue::peekPrice(metrics.priceWidth, priceBase, palette.gain, palette.loss)
                                   : AnimatedMarketValue::marketPrice(metrics.priceWidth, priceBase, palette.gain, palette.loss);
    r.changeText = MarketFormatting::percent(dayChange);
    const bool hasChange = dayChange.has_value();
    r.changeStyle = metrics.compact
                        ? AnimatedMarketValue::peekChange(metrics.changeWidth, rowColour, palette.gain, palette.loss, hasChange)
                        : AnimatedMarketValue::marketChange(metrics.changeWidth, rowColour, palette.gain, palette.loss,
                                                            hasChange);

    const PriceAlerts &alerts = store.holdings().priceAlerts();
    const auto rule = alerts.constFind(position.id);
    r.edit = editButton();
    // A holding without a rule counts as having its alert off, and the end test must come before
    // the rule is read.
    r.alert = priceAlertButton(hasPrice(r.price), rule != alerts.cend() && rule->isEnabled);
    r.valueText = MarketFormatting::currency(store.currentValue(position));

    const QStringList &t = metrics.titles;
    // value() gives an empty string for an index past the end, so metrics with fewer titles lose a
    // word here rather than fail.
    r.accessibleName = r.name + u' ' + r.code + u"，"_s + t.value(2) + u' ' + r.priceText + u"，"_s + t.value(3) + u' ' +
                       r.changeText + u"，"_s + r.tag.text + u"，"_s + t.value(5) + u' ' + r.valueText;
    return r;
}

QList<Row> rows(const PetStore &store, const MarketColorPalette &palette, const Metrics &metrics, const QDateTime &now)
{
    QList<Row> out;
    // Each row gets the same `now`, so session tags and charts across the table describe one
    // moment.
    for (const Position &position : store.holdings().positions())
        out.append(row(store, position, palette, metrics, now));
    return out;
}

} // namespace PositionRow
