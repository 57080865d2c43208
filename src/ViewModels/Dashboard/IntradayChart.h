#pragma once

#include "ViewModels/Shared/MarketFormatting.h"
#include "Models/Position.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class PetStore;

// The small intraday chart of each position row: the day's trend as a line
// with a dot on the latest value, a hover read-out (time, price, change
// against the previous close, running average) and a click that opens the
// holding's community page. Everything here is pure: the widget measures,
// hands in its size, the pointer and the clock, and paints what comes back.
namespace IntradayChart {

inline constexpr double minimumRelativeSpan = 0.002;
inline constexpr double panelCornerRadius = 9;
inline constexpr double bandCornerRadius = 4;
inline constexpr double lineWidth = 2;
inline constexpr double dotDiameter = 7;
inline constexpr double hoverDotDiameter = 8;
// Room above the day's high, below its low and right of the latest value for
// the widest mark drawn on a point (the hover dot with its ring, which the
// last-value dot and the line's half width fit within), so a line that ends
// at the high or the low, and its end dot, are not cut by the chart's edge.
inline constexpr double plotInset = hoverDotDiameter / 2 + lineWidth / 2;
inline constexpr double readoutHeight = 22;
inline constexpr double readoutPadding = 8;
inline constexpr double readoutSpacing = 6;
// The not-yet-recorded band shows its text only when wider than this.
inline constexpr double bandTextMinimumWidth = 46;
// The time-window label's distance from the chart's side and from its top or bottom.
inline constexpr double labelSideInset = 6;
inline constexpr double labelEndInset = 3;
// The least room between the label's plate and the line (beyond its half width) or the end dot.
inline constexpr double labelClearance = 2;

// What a row hands its chart.
struct Input {
    QList<double> values;
    QStringList times;
    QList<double> xPositions;
    QString windowLabel;
    QColor color;
    std::optional<QString> symbol;
    bool isOvernight = false;
    bool isLive = false;
    std::optional<QUrl> destination;
    std::optional<double> currentPrice;
    std::optional<double> dayChangePercent;
    QColor gainColor;
    QColor lossColor;
    // For screen readers: the holding's name and its trading phase.
    QString name;
    QString sessionLabel;

    bool operator==(const Input &other) const = default;
};

// The hover read-out for one value.
struct HoverSummary {
    QString time;
    QString price;
    QString change;
    QString average;
    QColor tint;

    bool operator==(const HoverSummary &other) const = default;
};

// A live trend of at least two finite values.
bool hasChartableData(const Input &input);
// "延长时段分时累积中…" overnight, else "暂无分时数据".
QString emptyStateText(const Input &input);
// The window label, else "first–last" of the times when both are set and differ.
std::optional<QString> timeRangeLabel(const Input &input);

// One point per value (origin top left, y down), inside the plot's inset at
// the top, the bottom and the right; empty below two values.
QList<QPointF> normalizedPoints(const QList<double> &values, const QList<double> &xPositions, QSizeF size);
// Where the time-window label's plate (of `plate` size) goes: the first of the
// corners top right, bottom right, top left and bottom left whose plate keeps
// clear of the line and its end dot; when none does, the one the line crosses
// least. Without points, the top-right corner.
QRectF timeWindowPlace(const QList<QPointF> &points, QSizeF plate, QSizeF size);
// The point nearest the pointer's x (the lower index on a tie).
std::optional<qsizetype> hoveredIndex(const QList<QPointF> &points, std::optional<QPointF> pointer);
// The read-out sits at the bottom when the hovered point is in the upper half.
double readoutCentreY(QPointF hovered, QSizeF size);

HoverSummary hoverSummary(const Input &input, qsizetype index, const QDateTime &now);
// The value's own time label, else one spread over the trading minutes so
// far today in the market's zone (the whole day's at the weekend).
QString intradayTime(const Input &input, qsizetype index, qsizetype count, const QDateTime &now);
// Trading minutes of the symbol's market elapsed at `now` (its own zone).
int elapsedTradingMinutes(const std::optional<QString> &symbol, bool isOvernight, const QDateTime &now);

// "<name> 分时，最新 <price>，今日 <change>，<phase>".
QString accessibleName(const Input &input);
// "悬停查看分时数据，点击打开雪球", or "暂无可打开的股票代码" without a link.
QString accessibilityHint(const Input &input);

// What a position row hands its chart: the snapshot's trend (two zeros
// without one), the row's change colour, the session and the link.
Input forPosition(const PetStore &store, const Position &position, const MarketColorPalette &palette,
                  const QDateTime &now);

} // namespace IntradayChart
