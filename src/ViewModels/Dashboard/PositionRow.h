#pragma once

#include "ViewModels/Dashboard/AnimatedMarketValue.h"
#include "ViewModels/Dashboard/IntradayChart.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "ViewModels/Dashboard/SessionTag.h"
#include "Models/Position.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>

class PetStore;

// One holding's row of the position tables (the market tab's and the small
// window's): name, code and session tag; the intraday chart; the latest
// price and the day change as pulsing cells; the edit and price-alert
// buttons; the holding's value in yuan. The two tables differ only in their
// metrics. Built afresh from the store at every refresh; the widget keeps
// its cells and hands them the new texts, so only what changed repaints.
namespace PositionRow {

// The six columns, left to right.
enum class Column { name, chart, price, change, actions, value };
inline constexpr int columnCount = 6;

struct Metrics {
    bool compact = false;
    double nameWidth = 150;
    double chartWidth = 260;
    double priceWidth = 72;
    double changeWidth = 78;
    double actionWidth = 82;
    double positionValueWidth = 88;
    double columnSpacing = 8;
    double horizontalPadding = 16;
    double height = 82;
    double chartHeight = 64;
    double nameSpacing = 4;
    double nameFontSize = 13;
    double codeFontSize = 9;
    QColor codeColor;
    double valueFontSize = 12;
    // The header's six titles, in column order.
    QStringList titles;

    bool operator==(const Metrics &other) const = default;
};

// The market tab's rows: 82 high, the name and chart widths as the tab computes them.
Metrics full(double nameWidth, double chartWidth);
// The small window's rows: fixed narrower columns, 76 high.
Metrics peek(double horizontalPadding);

double columnWidth(const Metrics &metrics, Column column);
// Both paddings, six columns and five gaps.
double contentWidth(const Metrics &metrics);
// Each column's left edge within the row.
std::array<double, columnCount> columnLefts(const Metrics &metrics);

// Where a table of this content width sits, centred in an outer width, in
// whole pixels: its left edge and its width (the content's, rounded up). Its
// header band, its rows and their dividers keep to these two edges.
struct Band {
    int left = 0;
    int width = 0;

    int right() const { return left + width; }
    bool operator==(const Band &other) const = default;
};
Band tableBand(double outerWidth, double contentWidth);

// The edit and price-alert buttons: square plates, regular or compact.
struct ButtonMetrics {
    double side;
    double cornerRadius;
    double spacing;
    double symbolSize;
};
ButtonMetrics buttonMetrics(bool compact);

struct ActionButton {
    QString symbol;
    QColor symbolColor;
    QColor fill;
    QColor outline;
    QString tooltip;
    QString accessibleName;
    bool enabled = true;
    double opacity = 1;

    bool operator==(const ActionButton &other) const = default;
};
// "编辑持仓信息", always enabled.
ActionButton editButton();
// Orange "bell.fill" while the holding's alert is on, else a white "bell";
// disabled at 0.42 opacity until the holding has a price above 0.
ActionButton priceAlertButton(bool hasPrice, bool alertEnabled);

struct Row {
    QUuid id;
    // What the buttons hand to the sheets.
    Position position;
    QString name;
    // The symbol upper-cased, or "未设置代码".
    QString code;
    SessionTag::Look tag;
    IntradayChart::Input chart;
    QString priceText;
    std::optional<double> price;
    AnimatedMarketValue::Style priceStyle;
    QString changeText;
    // The snapshot's change in percent: what makes the change cell pulse.
    std::optional<double> changeValue;
    AnimatedMarketValue::Style changeStyle;
    ActionButton edit;
    ActionButton alert;
    QString valueText;
    // "<name> <code>，<price title> <price>，<change title> <change>，<phase>，<value title> <value>".
    QString accessibleName;

    bool operator==(const Row &other) const = default;
};

// The symbol upper-cased, or "未设置代码" without one.
QString codeText(const std::optional<QString> &symbol);
// The snapshot's price cut to four decimals, or "--".
QString priceText(std::optional<double> price);
// A live price above 0: the price alert needs one to start from.
bool hasPrice(std::optional<double> price);

Row row(const PetStore &store, const Position &position, const MarketColorPalette &palette, const Metrics &metrics,
        const QDateTime &now);
// Every holding's row, in the store's order.
QList<Row> rows(const PetStore &store, const MarketColorPalette &palette, const Metrics &metrics, const QDateTime &now);

} // namespace PositionRow
