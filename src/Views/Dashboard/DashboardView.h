#pragma once

#include "Views/Dashboard/DashboardSlots.h"

#include <QPixmap>
#include <QPointer>
#include <QWindow>
#include <QWidget>

#include <optional>

class DashboardTabStrip;
class DashboardTopBar;
class MainViewModel;
class QLabel;
class QPainter;

// The expanded window's content (expandedView): a dark rounded panel with
// the top bar and, below it, either the tab strip and the selected tab's
// place, or (below 820 × 540) the small-window dashboard. The layout is
// chosen again at every resize; the selected tab survives the switch.
// Dragging the panel's empty area moves the window. Anything the store
// could not read or write shows in an amber line under the bars.
class DashboardView final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardView(MainViewModel &model, DashboardSlots places = DashboardSlots::defaults(),
                           QWidget *parent = nullptr);

    bool usesPeekLayout() const { return m_peek; }
    // While the window grows to `size`, only the panel shows: the layout of
    // a size passed on the way (the small window's, growing to the full one)
    // would flash by. The layout for that size follows once the window
    // system reports the window at it, or at stopGrowing() wherever the
    // window has stopped.
    void growTo(QSize size);
    void stopGrowing();
    bool isGrowing() const { return m_growingTo.has_value(); }
    DashboardTopBar *topBar() const { return m_topBar; }
    DashboardTabStrip *tabStrip() const { return m_tabs; }
    // What fills the space below the bars now; a place is built when it is
    // first shown (or asked for here), not with the window.
    QWidget *content();
    QLabel *storageNotice() const { return m_notice; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Place { market, trades, peek };

    void relayout();
    void present();
    void watchWindow();
    // Ends the growth once the window is at its size; whether it did.
    bool settleGrowth();
    QWidget *place(Place which);
    void paintPanel(QPainter &painter) const;

    MainViewModel &m_model;
    DashboardSlots m_slots;
    DashboardTopBar *m_topBar;
    DashboardTabStrip *m_tabs;
    QLabel *m_notice;
    QWidget *m_places[3] = {};
    QWidget *m_content = nullptr;
    Place m_current = Place::market;
    int m_contentTop = 0;
    bool m_peek = false;
    std::optional<QSize> m_growingTo;
    // The window whose reported sizes end the growth, and the last it reported.
    QPointer<QWindow> m_watched;
    std::optional<QSize> m_reported;
    // The panel as last drawn, and the bars it was drawn for.
    QPixmap m_panel;
    QRect m_panelBar;
    QRect m_panelTabs;
};
