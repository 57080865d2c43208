#pragma once

#include "Store/Import/ScreenshotHeader.h"
#include "Store/Import/ScreenshotTokens.h"

#include <QList>
#include <QString>

#include <optional>

// A holdings page's lines grouped into the rows of its table: each row's
// name and its lines, the upper one first, with the figures they hold.
namespace PositionScreenshotOCR {

// Left of this, as a fraction of the image's width, a page without a header
// has its names; a line whose text starts further right names nothing.
inline constexpr double kNameColumnLimit = 0.42;

// What a line of the page is to the table, by what stands in its name cell.
enum class LineKind {
    Name,      // a security's name: a row starts here
    Ticker,    // a ticker alone ("AAPL", "US BEKE"): a row's other line, or a row of its own
    Code,      // a code alone ("600519", "SH 603658"): a row's other line
    Label,     // one of the app's labels, maybe with figures ("市值 6,692.00", "当日盈亏 -1,234.56")
    Total,     // a totals row, the count under a table, a section's bar or subtotal ("合计", "共 23 条记录",
               // "港股 6只", "港股市值 HK$…"): it ends a row and belongs to none
    Misread,   // text that names nothing beside a change: a row whose name was misread
    Figures,   // figures with no name
    Header,    // the holdings table's header, or the same repeated down the page
    OtherList, // another list's header or line: a watchlist's, an order list's, an index strip's
    Empty,     // nothing the table reads
};

// What became of a recognised fragment in the table reading.
enum class FragmentRole {
    Unaccounted, // nothing the reading understood
    Page,        // the page's own: bars, menus, buttons, account figures above the table, a tab bar
    Header,      // a header of the holdings table
    Label,       // a label, a totals row, a section's bar or subtotal, a title without figures
    Holding,     // a cell of a row read as a holding
    Unread,      // a cell of a row named as not read whole
    OtherList,   // another list's: a watchlist beside it, an order list, an index strip
};

// A line as the table reads it.
struct TableLine {
    LineKind kind = LineKind::Empty;
    QString name;             // Name and Ticker lines: as the exchange writes it
    QString ticker;           // a ticker it shows in a column of codes
    QList<Token> nameCell;    // the words and codes of its name cell
    QList<Token> tokens;      // the rest, left to right
    double top = 0;           // normalised, larger is higher up
    double bottom = 0;
    double textHeight = 0;
    QList<Fragment> fragments;  // left to right, as the tokens' runs count them
    QList<FragmentRole> roles;  // what each became
};

struct TableRow {
    QString name;          // empty when the row shows none (cut off above it)
    QString code;          // the code or ticker it shows, as printed ("600519", "00700", "AAPL"; a market after the
                           // digits, ".SH", left off); empty: none
    QList<qsizetype> lines; // indices into TableLayout::lines, top to bottom
    qsizetype head = 0;    // which of them holds the name
    bool atEdge = false;   // it touches the screenshot's top or bottom edge
};

struct TableLayout {
    std::optional<Header> header;
    QList<TableLine> lines; // the page's lines, those left of the table's header trimmed away
    QList<TableRow> rows;   // top to bottom
    // Lines of figures of no row, under the table's header, between rows or
    // at the screenshot's edge, each group standing tight together: a row
    // whose name went unread or was cut off.
    QList<QList<qsizetype>> orphans;
    // The fragments of another list standing beside the holdings table.
    QList<Fragment> besideTable;
};

// The lines read as a table: the header where the page has one, the kind
// of each line, and the rows. The holdings table is the one whose header
// names holdings' columns; another list standing beside it is read apart by
// its columns' extent, one under it ends it. A row starts at a name; a
// ticker is a row's other line where it stands closer to a name than that
// name's row to the next; the other lines join the row they stand closest
// to, and none that stands further from every row than rows stand apart,
// nor one above the first row's first line.
TableLayout tableLayout(const QList<VisualLine> &lines);

} // namespace PositionScreenshotOCR
