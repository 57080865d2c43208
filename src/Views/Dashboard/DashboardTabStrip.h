#pragma once

#include "ViewModels/Dashboard/DashboardFrame.h"

#include <QHash>
#include <QWidget>

class DashboardModel;
class PillButton;

// The tab strip of the full layout (its tint is painted by the panel): one pill per tab (title after its icon,
// tooltip the title, a page tab to screen readers), the selected one tinted
// green. A click selects its tab; clicking the selected one changes nothing.
class DashboardTabStrip final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardTabStrip(DashboardModel &model, QWidget *parent = nullptr);

    PillButton *tab(DashboardTab tab) const { return m_tabs.value(tab); }

private:
    void refresh();

    DashboardModel &m_model;
    QHash<DashboardTab, PillButton *> m_tabs;
};
