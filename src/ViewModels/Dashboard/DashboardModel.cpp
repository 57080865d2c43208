/*
 * Joins the pure DashboardFrame rules to the live state of the main view. Each getter reads the
 * store or settings afresh and passes the result through, so the selected tab and the window
 * callbacks are the only state kept here. Changes come in through the connections made in the
 * constructor and go out as two broad signals, after which a listener calls the getters again.
 * perform() sends button presses the other way, to sheets, store, view or window.
 */
#include "ViewModels/Dashboard/DashboardModel.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MainViewSheets.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Store/PetStore.h"

// The view is held by reference and must outlive this model.
DashboardModel::DashboardModel(MainViewModel &view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    connect(&view, &MainViewModel::petChanged, this, &DashboardModel::topBarChanged);
    connect(&view, &MainViewModel::positionsChanged, this, &DashboardModel::topBarChanged);
    connect(&view.viewSettings(), &ViewSettings::expandedWindowStaysOnTopChanged, this, &DashboardModel::topBarChanged);
    connect(&view.store().storage(), &StoreStorage::storageErrorChanged, this, &DashboardModel::storageNoticeChanged);
    connect(&view.store().storage(), &StoreStorage::dataRecoveryMessagesChanged, this,
            &DashboardModel::storageNoticeChanged);
}

void DashboardModel::setSelectedDashboardTab(DashboardTab tab)
{
    if (tab == m_selectedDashboardTab)
        return;
    // Stored before either signal, so a listener that calls title() or subtitle() already gets the
    // new tab's text.
    m_selectedDashboardTab = tab;
    emit selectedDashboardTabChanged(tab);
    // The title and subtitle depend on the tab, so the top bar has to be read again too.
    emit topBarChanged();
}

bool DashboardModel::isPinned() const
{
    return m_view.viewSettings().expandedWindowStaysOnTop();
}

QString DashboardModel::title(bool peek) const
{
    return DashboardFrame::title(peek, m_selectedDashboardTab);
}

std::optional<QString> DashboardModel::subtitle(bool peek) const
{
    return DashboardFrame::subtitle(peek, m_selectedDashboardTab, m_view.store().holdings().positions().size());
}

QList<TopBarButton> DashboardModel::topBarButtons(bool peek) const
{
    return DashboardFrame::topBarButtons(peek, isPinned());
}

QColor DashboardModel::moodColor() const
{
    return PriceColors::color(m_view.store().preferences().priceColorStyle(), m_view.mood());
}

std::pair<QColor, QColor> DashboardModel::addStockGradient() const
{
    const PriceColorStyle style = m_view.store().preferences().priceColorStyle();
    return {PriceColors::gainColor(style), PriceColors::gainAccentEndColor(style)};
}

QString DashboardModel::storageNotice() const
{
    const StoreStorage &storage = m_view.store().storage();
    QStringList lines = storage.dataRecoveryMessages();
    // The current storage error, if there is one, goes below the recovery messages.
    if (const auto &error = storage.storageError())
        lines.append(*error);
    return lines.join(u'\n');
}

void DashboardModel::perform(TopBarAction action)
{
    MainViewSheets &sheets = m_view.sheets();
    switch (action) {
    case TopBarAction::addStock: sheets.openPositionEditor(); break;
    // Nobody waits for it; while a refresh runs the store ignores another.
    case TopBarAction::refresh: m_view.store().market().startMarketRefresh(true); break;
    case TopBarAction::share: sheets.openShareCard(); break;
    case TopBarAction::indexSettings: sheets.setShowingIndexSettings(true); break;
    case TopBarAction::preferences: m_view.openPreferences(); break;
    case TopBarAction::petStore: sheets.setShowingPetStore(true); break;
    case TopBarAction::extendedSession: sheets.setShowingAlpacaSettings(true); break;
    case TopBarAction::debug: m_view.openDebugPanel(); break;
    case TopBarAction::pin: toggleExpandedWindowPriority(); break;
    case TopBarAction::collapse:
        // Without a window callback the button does nothing: there is no fallback here, unlike for
        // the pin.
        if (m_windowActions.collapseToCompactPet)
            m_windowActions.collapseToCompactPet();
        break;
    }
}

void DashboardModel::toggleExpandedWindowPriority()
{
    // Taken from the stored setting and not from a copy, so a pin changed elsewhere is still
    // toggled the right way.
    const bool pinned = !isPinned();
    // The window's callback must store the pin itself, as nothing is written here when it is set.
    // Without one only the setting changes, and the constructor's connection passes that on to the
    // top bar.
    if (m_windowActions.setStaysOnTop)
        m_windowActions.setStaysOnTop(pinned);
    else
        m_view.viewSettings().setExpandedWindowStaysOnTop(pinned);
}
