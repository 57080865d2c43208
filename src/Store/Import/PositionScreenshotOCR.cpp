#include "Store/Import/PositionScreenshotOCR.h"

#include "Store/Import/ScreenshotRows.h"

namespace PositionScreenshotOCR {

Table readTable(const QList<VisualLine> &lines) { return readHoldings(tableLayout(lines)); }

Table table(const QList<Fragment> &fragments) { return readTable(makeLines(fragments)); }

QList<Position> parsePositions(const QList<VisualLine> &lines) { return readTable(lines).positions; }

QList<Position> positions(const QList<Fragment> &fragments) { return parsePositions(makeLines(fragments)); }

} // namespace PositionScreenshotOCR
