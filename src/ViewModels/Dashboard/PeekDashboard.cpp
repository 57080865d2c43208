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
    out.tableWidth = std::max(PositionRow::contentWidth(rowMetrics(out)), out.contentWidth);
    return out;
}

PositionRow::Metrics rowMetrics(const Layout &layout)
{
    return PositionRow::peek(layout.horizontalPadding);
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
