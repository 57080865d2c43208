#pragma once

#include "ViewModels/Shared/MarketFormatting.h"
#include "Models/TradeRecord.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The trade-record tab: an action bar with "添加交易记录", a header of
// twelve columns and one row per record of the journal (newest first), each
// with its edit button; an empty state when there is none. These are the
// column rules, the cell texts and colours; the widgets only paint them.
namespace TradeRecordTable {

inline constexpr double columnSpacing = 12;
inline constexpr double horizontalPadding = 28;
inline constexpr double actionBarHeight = 48;
inline constexpr double headerHeight = 42;
inline constexpr double rowHeight = 58;
inline constexpr double editButtonWidth = 56;
inline constexpr double editButtonHeight = 28;
// Entry and exit reasons show at most this many lines.
inline constexpr int reasonLines = 2;

struct Column {
    QString title;
    // 0: takes all the width the others leave.
    double width = 0;
    bool centred = false;
    // The narrowest it gets when the window is narrower than the whole table.
    double leastWidth = width;
};
// 日期, 类型, 种类, 名称 / 代码, 入场理由, 出场理由, 买入价, 卖出价, 数量, 参考盈亏, 备注, 操作.
QList<Column> columns();
inline constexpr int noteColumn = 10;
inline constexpr int actionColumn = 11;
// The note column never gets narrower than this.
inline constexpr double minimumNoteWidth = 80;
// The gaps give way last, down to this.
inline constexpr double leastColumnSpacing = 8;
// Each column's left edge and width in a row of that width. The note takes
// what the others leave; when that is less than its minimum, the other
// columns give way first, each down to its least width, in the order of
// giveWayOrder(), and then the gaps.
QList<std::pair<double, double>> columnSpans(double rowWidth);
// The columns that narrow, in the order they do: those with the most room
// to spare in their text first, the name last.
QList<int> giveWayOrder();
// With every column and gap at its narrowest and the note at its minimum:
// a narrower window scrolls the table sideways.
double leastTableWidth();

// "yyyy-MM-dd" in the local time zone; "--" for a date that is not valid.
QString tradeRecordDate(const QDateTime &date);
// Spot when the record names none.
TradeRecordCategory tradeCategory(const TradeRecord &record);
// tradeActionGreen for spot, the standard orange for futures.
QColor tradeCategoryColor(TradeRecordCategory category);
// The trimmed non-empty entries joined with "、"; "--" when none remain.
QString tradeReasonText(const std::optional<QStringList> &reasons);
// White at 0.28 for "--", else at 0.64.
QColor tradeReasonColor(const std::optional<QStringList> &reasons);
// "--" without a value, else the price cut to four decimals.
QString optionalPrice(std::optional<double> value);
// Whole numbers without decimals ("100"), others with two ("12.50").
QString quantity(double value);
// "--" without a value, else the signed amount in the symbol's market currency ("+1.5K USD").
QString optionalProfit(std::optional<double> value, const QString &symbol);
// White at 0.32 without a value, gain from 0 up, loss below.
QColor profitColor(std::optional<double> value, const MarketColorPalette &palette);

struct Cell {
    QString text;
    QColor color;

    bool operator==(const Cell &other) const = default;
};

struct Row {
    QUuid id;
    // What the edit button hands to the editor.
    TradeRecord record;
    Cell date;
    Cell type;
    Cell category;
    QString name;
    // Upper-cased; empty when the record has none (the cell shows the name alone).
    QString symbol;
    Cell entryReasons;
    Cell exitReasons;
    Cell buyPrice;
    Cell sellPrice;
    Cell quantity;
    Cell profit;
    Cell note;
    // Every column title with its text: "日期 2026-03-10，类型 买入，…".
    QString accessibleName;

    bool operator==(const Row &other) const = default;
};
Row row(const TradeRecord &record, const MarketColorPalette &palette);

// The row's default text colour.
QColor rowTextColor();

QString newRecordTitle();
QString editTitle();
QString editTooltip();
QString emptyTitle();
QString emptyDetail();

} // namespace TradeRecordTable
