#pragma once

#include "Store/Import/ScreenshotTokens.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A holdings table's header row: its columns, where they stand across the
// page and what their cells hold, on the upper and the lower line of a
// two-line cell ("名称/代码", "市值/数量").
namespace PositionScreenshotOCR {

enum class Column {
    None,
    Name,
    Code,
    Value,         // the holding's market value
    Quantity,      // shares held
    Available,     // shares that may be sold today
    Price,         // the last price
    Cost,          // the cost price
    Profit,        // the holding's profit or loss in money
    ProfitPercent, // the same in percent
    DayChange,     // the day's change in percent
    DayProfit,     // the day's profit or loss in money
    Other,         // a column of the apps' that no holding reads (仓位, 交易市场)
    Order,         // an order's or a trade's (委托价, 成交数量, 状态): the list is no holdings
};

// What one header word names: its column, whether its cells are percentages
// without a "%" of their own ("盈亏比例(%)"), and the unit its figures are
// printed in ("市值(万)" gives 10000).
struct ColumnName {
    Column column = Column::None;
    bool percent = false;
    double scale = 1;

    // Whether the column tells which security a row is.
    bool namesHolding() const { return column == Column::Name || column == Column::Code; }

    bool operator==(const ColumnName &other) const = default;
};

// One header word, simplified or traditional, with a unit or "%" in brackets
// after it; none when it names no column.
std::optional<ColumnName> columnNamed(QStringView word);

// A header cell: where it stands, and what the upper and the lower line of
// its column's cells hold ("A/B"; lower.column is None for one-line cells,
// and for a lower line the header names in a word it does not know).
struct HeaderCell {
    QString text;
    double left = 0;
    double right = 0;
    ColumnName upper;
    ColumnName lower;
    bool twoLines = false;

    // What a cell of this column holds on its row's upper line (place 0) or a line below.
    ColumnName at(qsizetype place) const { return place == 0 || !twoLines ? upper : lower; }
    // A name or a code on either line ("名称/代码", "代碼" under a misread "名").
    bool namesHolding() const { return upper.namesHolding() || lower.namesHolding(); }
};

struct Header {
    qsizetype line = 0; // its index among the lines it was found in
    // Left to right from its name or code column; a word it does not know is
    // a column that holds nothing the table reads.
    QList<HeaderCell> cells;

    // Where the table starts across the page: a menu left of it is no part of it.
    double left() const;
    // Where its last column ends.
    double right() const;
    // Whether its columns are a holdings table's: a value, quantity, cost or
    // profit column and none of an order's. A watchlist's (名称 · 最新价 ·
    // 涨跌幅) and an order list's (名称 · 委托价 · 数量 · 状态) are not.
    bool namesHoldings() const;
    // Whether another header names the same columns: the header repeated.
    bool sameColumns(const Header &other) const;
    // The cell whose column a run of text between left and right stands in:
    // the one it overlaps most, else the nearest within its own width; none
    // when it stands in no column.
    std::optional<qsizetype> cellAt(double left, double right) const;
    // The first cell whose upper or lower line holds the column.
    std::optional<qsizetype> cellOf(Column column) const;
};

// Every line that reads as a table's header, top to bottom: no money or
// percentage, a name or code column and at least one column of figures.
QList<Header> findHeaders(const QList<QList<Token>> &lines);

// The holdings table's header: the first that names holdings' columns.
std::optional<Header> findHeader(const QList<QList<Token>> &lines);

} // namespace PositionScreenshotOCR
