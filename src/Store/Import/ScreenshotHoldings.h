#pragma once

#include "Models/Position.h"
#include "Store/Import/ScreenshotRows.h"

#include <QList>
#include <QStringList>

// The holdings a table's rows show, read by what their columns hold.
namespace PositionScreenshotOCR {

// The holdings, and the rows of the table that could not be read whole or
// for certain: by name as the screenshot shows it, or, when it shows none,
// as "涨跌幅 +0.44% 的一行" (by its change), "代码 600519 的一行" (by its
// code) or "含 1,234.00 的一行" (by a figure).
struct Table {
    QList<Position> positions;
    QStringList unreadRows;
};

// Each row's value is its market-value cell: under the header's value
// column, or labelled as such ("市值 6,692.00"); the change is its day's
// change where the page has a column for it, else the row's first
// percentage. A page without a header is read by its rows' own layout: the
// first line with a percentage and money before it gives both, else money
// after the change or above a change that stands alone. Rows are named,
// not read, where that leaves more than one figure that could be the value
// and neither the other rows nor quantity × price tells which; where
// quantity × price is shown and the value is not their product; where the
// change has no sign on a page that signs its rises; where a bare count
// stands for the value among money values; and where a figure that counts
// was broken by the recogniser or is missing. One holding a name: the first.
Table readHoldings(const TableLayout &layout);

} // namespace PositionScreenshotOCR
