#pragma once

#include "Views/Dashboard/DashboardPlace.h"
#include "Views/Dashboard/MarketSummaryParts.h"

class FittedLabel;
class IntradaySessionPickerView;
class MainViewModel;
class PillButton;
class PositionTableView;
class ReturnLockIndicator;

// The small-window dashboard (peekMarketDashboard): a summary strip with the
// total value and today's return, and the position table at its fixed
// narrower columns, scrolling sideways with a visible scroll bar; the
// extended-session picker sits beside "分时" while a US holding is held.
// Driven by the store like the market tab, and only while shown.
class PeekMarketDashboardView final : public DashboardPlace {
    Q_OBJECT
public:
    enum Part { summaryPart = 1, rowsPart = 2, allParts = 3 };

    explicit PeekMarketDashboardView(MainViewModel &view, QWidget *parent = nullptr);

    FittedLabel *totalValueLabel() const { return m_figures.totalValue; }
    FittedLabel *returnLabel() const { return m_figures.todayReturn; }
    ReturnLockIndicator *returnLock() const { return m_figures.lock; }
    IntradaySessionPickerView *sessionPicker() const { return m_picker; }
    PositionTableView *table() const { return m_table; }
    PillButton *emptyButton() const { return m_emptyButton; }

private:
    void apply(int parts) override;
    void relayout() override;
    void paintOver(QPainter &painter, const QRegion &region) override;

    QWidget *m_summary;
    SummaryFigures m_figures;
    IntradaySessionPickerView *m_picker;
    PillButton *m_emptyButton;
    PositionTableView *m_table;
};
