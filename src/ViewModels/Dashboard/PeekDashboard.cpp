/*
 * Fits the position table into the small window by narrowing the chart and then the name, and
 * shares the rule for showing the session picker with IntradaySessionPicker.
 */
#include "ViewModels/Dashboard/PeekDashboard.h"

#include "ViewModels/Dashboard/IntradaySessionPicker.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace PeekDashboard {

Layout layout(double offered)
{
    Layout out;
    out.contentWidth = std::max(minimumContentWidth, offered);
    out.horizontalPadding = out.contentWidth < narrowBelow ? 10 : 14;
    // The padding must be set by now, because rowMetrics() reads it along with the full column
    // widths. With 700 offered the table needs 768, so it is 68 short: the chart gives 60 and ends
    // at 200, the name gives 8 and ends at 142.
    double shortBy = std::max(0.0, PositionRow::contentWidth(rowMetrics(out)) - out.contentWidth);
    const double chartGives = std::min(shortBy, fullChartWidth - leastChartWidth);
    out.chartWidth -= chartGives;
    shortBy -= chartGives;
    out.nameWidth -= std::min(shortBy, fullNameWidth - leastNameWidth);
    // Measured again after the cuts. With 400 offered both columns are at their least and the
    // table still needs 682, so it scrolls.
    out.tableWidth = std::max(PositionRow::contentWidth(rowMetrics(out)), out.contentWidth);
    return out;
}

PositionRow::Metrics rowMetrics(const Layout &layout)
{
    PositionRow::Metrics metrics = PositionRow::peek(layout.horizontalPadding);
    metrics.nameWidth = layout.nameWidth;
    metrics.chartWidth = layout.chartWidth;
    return metrics;
}

bool hasUSPosition(const QList<Position> &positions)
{
    return IntradaySessionPicker::showsFor(positions);
}

QString emptyButtonTitle()
{
    return u"搜索并添加股票"_s;
}

} // namespace PeekDashboard
