#pragma once

#include <QWidget>

#include <functional>

class MainViewModel;

// What fills the dashboard below its bars, one entry per place: the market
// tab and the trade-record tab of the full layout, and the small-window
// dashboard. Each entry builds its view once, for one copy of the main view,
// when the place is first shown. A real view replaces its stand-in here and
// nowhere else.
struct DashboardSlots {
    using Factory = std::function<QWidget *(MainViewModel &model, QWidget *parent)>;

    Factory marketDashboard;
    Factory tradeRecordsDashboard;
    Factory peekMarketDashboard;

    static DashboardSlots defaults();
};
