/*
 * Chains the reading steps from fragments to lines to holdings: each entry point joins where its
 * input already stands, and all end in readTable, the shorter ones with the default page context.
 */
#include "Store/Import/PositionScreenshotOCR.h"

#include "Store/Import/ScreenshotRows.h"

namespace PositionScreenshotOCR {

Table readTable(const QList<VisualLine> &lines, const PageContext &context)
{
    return readHoldings(tableLayout(lines), context);
}

Table table(const QList<Fragment> &fragments, const PageContext &context) { return readTable(makeLines(fragments), context); }

QList<Position> parsePositions(const QList<VisualLine> &lines) { return readTable(lines).positions; }

QList<Position> positions(const QList<Fragment> &fragments) { return parsePositions(makeLines(fragments)); }

} // namespace PositionScreenshotOCR
