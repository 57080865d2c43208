#pragma once

#include "Views/Dashboard/DashboardPlace.h"
#include "Views/Dashboard/MarketSummaryParts.h"

class BrokerageHintButton;
class FittedLabel;
class IconButton;
class MainViewModel;
class MarketEmptyState;
class MarketIndexStrip;
class PositionTableView;
class ReturnLockIndicator;

// The market tab (marketDashboard): the summary strip (total value, today's
// return, the status line with the update time, the refresh button), the
// index cards and the position table. Driven by the store: each refresh
// updates only the parts whose data it changed, and each cell repaints only
// when its text or colour did. Works only while shown.
class MarketDashboardView final : public DashboardPlace {
    Q_OBJECT
public:
    enum Part { summaryPart = 1, statusPart = 2, indicesPart = 4, rowsPart = 8, allParts = 15 };

    explicit MarketDashboardView(MainViewModel &view, QWidget *parent = nullptr);

    FittedLabel *totalValueLabel() const { return m_figures.totalValue; }
    FittedLabel *returnLabel() const { return m_figures.todayReturn; }
    ReturnLockIndicator *returnLock() const { return m_figures.lock; }
    FittedLabel *statusLabel() const { return m_status; }
    BrokerageHintButton *brokerageHint() const { return m_hint; }
    FittedLabel *updateLabel() const { return m_update; }
    IconButton *refreshButton() const { return m_refresh; }
    MarketIndexStrip *indexStrip() const { return m_indices; }
    PositionTableView *table() const { return m_table; }
    MarketEmptyState *emptyState() const { return m_empty; }

private:
    void apply(int parts) override;
    void relayout() override;

    QWidget *m_summary;
    SummaryFigures m_figures;
    FittedLabel *m_status;
    BrokerageHintButton *m_hint;
    FittedLabel *m_update;
    IconButton *m_refresh;
    MarketIndexStrip *m_indices;
    MarketEmptyState *m_empty;
    PositionTableView *m_table;
};
