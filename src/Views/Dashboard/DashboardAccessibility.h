#pragma once

// How screen readers see the dashboard's own painted views: the panel as a
// pane, the top bar as a tool bar, each intraday chart as a chart (its name says the holding, last
// price, day change and phase; its description how to use it), the pulsing
// figures as static text, a holding's or a trade's line as a table row
// (named with every text it shows), the index strip as a list of cards. Called by the
// dashboard's constructor; once is enough.
namespace DashboardAccessibility {

void install();

} // namespace DashboardAccessibility
