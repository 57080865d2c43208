/*
 * Fills the three factories by position, so the lambdas must keep the order in which the struct
 * declares its fields; they share one signature, and a swap would still compile.
 */
#include "Views/Dashboard/DashboardSlots.h"

#include "Views/Dashboard/MarketDashboardView.h"
#include "Views/Dashboard/PeekMarketDashboardView.h"
#include "Views/Dashboard/TradeRecordsDashboardView.h"

DashboardSlots DashboardSlots::defaults()
{
    return {
        [](MainViewModel &model, QWidget *parent) { return new MarketDashboardView(model, parent); },
        [](MainViewModel &model, QWidget *parent) { return new TradeRecordsDashboardView(model, parent); },
        [](MainViewModel &model, QWidget *parent) { return new PeekMarketDashboardView(model, parent); },
    };
}
