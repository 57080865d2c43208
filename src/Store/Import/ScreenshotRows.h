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
    Name,    // a security's name: a row starts here
    Ticker,  // a ticker alone ("AAPL", "US BEKE"): a row's other line, or a row of its own
    Code,    // a code alone ("600519", "SH 603658"): a row's other line
    Label,   // one of the app's labels, maybe with figures ("市值 6,692.00", "当日盈亏 -1,234.56")
    Total,   // a totals row or the count under a table ("合计", "共 23 条记录")
    Misread, // text that names nothing beside a change: a row whose name was misread
    Figures, // figures with no name
    Empty,   // nothing the table reads
};

// A line as the table reads it.
struct TableLine {
    LineKind kind = LineKind::Empty;
    QString name;             // Name and Ticker lines: as the exchange writes it
    QList<Token> nameCell;    // the words and codes of its name cell
    QList<Token> tokens;      // the rest, left to right
    double top = 0;           // normalised, larger is higher up
    double bottom = 0;
    double textHeight = 0;
};

struct TableRow {
    QString name;          // empty when the row shows none (cut off above it)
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
};

// The lines read as a table: the header where the page has one, the kind
// of each line, and the rows. A row starts at a name; a ticker is a row's
// other line where it stands closer to a name than that name's row to the
// next; the other lines join the row they stand closest to, and none that
// stands further from every row than rows stand apart.
TableLayout tableLayout(const QList<VisualLine> &lines);

} // namespace PositionScreenshotOCR
