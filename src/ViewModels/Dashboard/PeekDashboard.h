#pragma once

#include "ViewModels/Dashboard/PositionRow.h"
#include "Models/Position.h"

#include <QList>

// The small-window dashboard (below 820 × 540): a summary strip with the
// total value and today's return, and the position table at fixed narrower
// columns, with the extended-session picker beside "分时" while a US holding
// is held. No index cards, no status line, no trade records.
namespace PeekDashboard {

inline constexpr double minimumContentWidth = 360;
inline constexpr double narrowBelow = 430;
inline constexpr double summaryHeight = 66;
inline constexpr double summarySpacing = 12;
inline constexpr double summaryPadding = 14;
inline constexpr double headerHeight = 28;
inline constexpr double headerTitleSpacing = 8;
inline constexpr double emptyStateMinimumHeight = 92;

// The columns' widths are fixed, but for the chart's and the name's: when the
// window is narrower than the whole table, the chart gives way first (down to
// 200), then the name (down to 132), so a window of 700 shows every column
// whole; only a narrower one scrolls sideways.
inline constexpr double fullNameWidth = 150;
inline constexpr double fullChartWidth = 260;
inline constexpr double leastNameWidth = 132;
inline constexpr double leastChartWidth = 200;

struct Layout {
    double contentWidth = 0;
    double horizontalPadding = 0;
    double nameWidth = fullNameWidth;
    double chartWidth = fullChartWidth;
    // The columns plus both paddings, or the content width when wider.
    double tableWidth = 0;

    bool operator==(const Layout &other) const = default;
};
Layout layout(double offered);

PositionRow::Metrics rowMetrics(const Layout &layout);

// Some holding's symbol begins with "us" in any letter case.
bool hasUSPosition(const QList<Position> &positions);

QString emptyButtonTitle();

} // namespace PeekDashboard
