/*
 * Registers the accessibility roles of the dashboard's views by name, once per process however
 * often install() is called.
 */
#include "Views/Dashboard/DashboardAccessibility.h"

#include "Views/Kit/KitAccessibility.h"

using namespace Qt::Literals::StringLiterals;

namespace DashboardAccessibility {

void install()
{
    // A static local is initialised on the first call only, so later calls add nothing. The names
    // are plain strings: the compiler won't notice when a class is renamed.
    static const bool installed = [] {
        KitAccessibility::addRoles({
            {u"DashboardView"_s, QAccessible::Pane},
            {u"DashboardTopBar"_s, QAccessible::ToolBar},
            {u"InteractivePositionSparklineView"_s, QAccessible::Chart},
            {u"AnimatedMarketValueView"_s, QAccessible::StaticText},
            {u"PositionRowView"_s, QAccessible::Row},
            {u"TradeRecordRowView"_s, QAccessible::Row},
            {u"MarketIndexStrip"_s, QAccessible::List},
            {u"MarketIndexCardView"_s, QAccessible::ListItem},
        });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace DashboardAccessibility
