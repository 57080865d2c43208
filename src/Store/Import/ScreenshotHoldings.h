#pragma once

#include "Models/Position.h"
#include "Store/Import/ScreenshotRows.h"

#include <QList>
#include <QStringList>

#include <optional>

// The holdings a table's rows show, read by what their columns hold.
namespace PositionScreenshotOCR {

// Why a row the page shows was left out of the holdings.
enum class UnreadCause {
    cutByEdge,  // the screenshot's edge cuts it
    unsureSign, // its change's sign is open
    unsure,     // its value or change is open, broken, missing, or disagrees with its other figures
};

// A row of the table that could not be read whole or for certain, with what
// was read of it.
struct UnreadRow {
    QString name;                 // as the screenshot shows it; empty when it shows none
    QString code;                 // a code or ticker the row shows, as printed ("600900", "00700", "AAPL")
    std::optional<double> value;  // what was read as its market value
    std::optional<double> change; // what was read as its change in percent (its sign maybe open)
    QString changeText;           // that change as printed ("-3.58%")
    QString figureText;           // the first figure the row shows, as printed
    UnreadCause cause = UnreadCause::unsure;
    QString changeColumn;         // the page's own word for the change's column ("盈亏%"); empty: "涨跌幅"

    // A row known by its name alone.
    static UnreadRow named(QString name, UnreadCause cause = UnreadCause::unsure);

    // What a note calls it: its name; else "涨跌幅 +0.44% 的一行" (by its
    // change, in the page's own word), "代码 600519 的一行" (by its code) or
    // "含 1,234.00 的一行" (by a figure); empty when it shows none of them.
    QString label() const;

    bool operator==(const UnreadRow &other) const = default;
};

// The labels of rows, in order.
QStringList labels(const QList<UnreadRow> &rows);

// Where the holdings list may go on beyond what the screenshot shows, so
// that it may hold stocks the screenshot does not show.
struct ListContinues {
    bool above = false;   // its first row is cut at the top
    bool below = false;   // its last row is cut at the bottom
    bool counted = false; // a count on the page says it has more rows than it shows

    bool any() const { return above || below || counted; }
    bool operator==(const ListContinues &other) const = default;
};

// A recognised fragment and what the reading made of it.
struct AccountedFragment {
    Fragment fragment;
    FragmentRole role = FragmentRole::Unaccounted;
};

// The holdings (each with the code or ticker its row shows in `symbol`, as
// printed, none where it shows none), the rows of the table that could not
// be read whole or for certain, whether the list goes on beyond the
// screenshot, and what every fragment became.
struct Table {
    QList<Position> positions;
    QList<UnreadRow> unreadRows;
    ListContinues listContinues;
    QList<AccountedFragment> fragments;
    // The holdings table's extent on the page, as the boxes measure it: from
    // its header (or first row) to its last row, across its columns. Empty
    // when the page shows no table.
    QRectF extent;
};

// The fragments the reading left unaccounted for that it should have
// understood: with a name or a figure, inside the holdings table's extent.
QList<Fragment> unaccounted(const Table &table);

// Each row's value is its market-value cell: under the header's value
// column, or labelled as such ("市值 6,692.00", beside it or over it); a
// value shown in yuan beside a price in HK$ or US$ is quantity × price in
// the holding's own currency where the program's rate (context) confirms
// it; the change is its day's change where the page has a column for it,
// else the row's first percentage. A page without a header is read by its rows' own layout: the
// first line with a percentage and money before it gives both, else money
// after the change or above a change that stands alone. Rows are named,
// not read, where that leaves more than one figure that could be the value
// and neither the other rows nor quantity × price tells which; where
// quantity × price is shown and the value is not their product; where the
// change has no sign on a page that signs its rises; where a bare count
// stands for the value among money values; and where a figure that counts
// was broken by the recogniser or is missing; where the picture's edge or
// the end of its decoded data cuts it. One holding a name: the first.
Table readHoldings(const TableLayout &layout, const PageContext &context = {});

} // namespace PositionScreenshotOCR
