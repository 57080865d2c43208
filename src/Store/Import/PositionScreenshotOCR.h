#pragma once

#include "Models/Position.h"
#include "Store/Import/ScreenshotHoldings.h"
#include "Store/Import/ScreenshotLines.h"
#include "Store/Import/ScreenshotNames.h"
#include "Store/Import/ScreenshotText.h"
#include "Store/Import/ScreenshotTokens.h"

#include <QList>

// Turns the text a recogniser read from a broker app's holdings screenshot
// into holdings: name, market value as shown and day change in percent, the
// code the row shows. Pure: it sees only text fragments and where they stand, so it is
// tested on fragment fixtures without any recogniser. One step a file:
// fragments to visual lines (ScreenshotLines), a line's text to words,
// figures and codes (ScreenshotTokens), the table's header and its columns
// (ScreenshotHeader), lines to rows (ScreenshotRows), rows to holdings
// (ScreenshotHoldings); ScreenshotNames says what a cell of text is.
namespace PositionScreenshotOCR {

// The lines read as a table (tableLayout, then readHoldings).
Table readTable(const QList<VisualLine> &lines, const PageContext &context = {});

// makeLines, then readTable.
Table table(const QList<Fragment> &fragments, const PageContext &context = {});

// The holdings named in the lines, top to bottom, one per distinct name.
QList<Position> parsePositions(const QList<VisualLine> &lines);

// makeLines, then parsePositions.
QList<Position> positions(const QList<Fragment> &fragments);

} // namespace PositionScreenshotOCR
