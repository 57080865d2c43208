#pragma once

#include "ViewModels/Dashboard/DashboardFrame.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>

class MainViewModel;

// The expanded dashboard's own view state and actions for one copy of the
// main view: the selected tab (market whenever the view is made, never
// stored), the texts and colours of the top bar, and what each top-bar
// button does. Sheets open through the view's MainViewSheets; the two window
// actions (collapse, pin) are handed in by the window.
class DashboardModel final : public QObject {
    Q_OBJECT
public:
    struct WindowActions {
        std::function<void()> collapseToCompactPet;
        // Stores the pin and re-applies the window presentation.
        std::function<void(bool staysOnTop)> setStaysOnTop;
    };

    explicit DashboardModel(MainViewModel &view, QObject *parent = nullptr);

    void setWindowActions(WindowActions actions) { m_windowActions = std::move(actions); }

    DashboardTab selectedDashboardTab() const { return m_selectedDashboardTab; }
    // Clicking the selected tab again changes nothing.
    void setSelectedDashboardTab(DashboardTab tab);

    bool isPinned() const;
    QString title(bool peek) const;
    std::optional<QString> subtitle(bool peek) const;
    QList<TopBarButton> topBarButtons(bool peek) const;
    // The pet's mood colour under the user's colour style.
    QColor moodColor() const;
    // The add-stock button's gradient, top to bottom.
    std::pair<QColor, QColor> addStockGradient() const;
    // What could not be read or written, one line each; empty when all is well.
    QString storageNotice() const;

    void perform(TopBarAction action);
    // Pins or unpins the expanded window; pinning brings it to the front.
    void toggleExpandedWindowPriority();

signals:
    void selectedDashboardTabChanged(DashboardTab tab);
    // Anything the top bar shows: mood, count, colours, pin.
    void topBarChanged();
    void storageNoticeChanged();

private:
    MainViewModel &m_view;
    DashboardTab m_selectedDashboardTab = DashboardTab::market;
    WindowActions m_windowActions;
};
