#pragma once

#include "Foundation/Enumerations.h"
#include "ViewModels/Compact/CompactHoverState.h"
#include "ViewModels/Dashboard/DashboardModel.h"
#include "ViewModels/Shared/MainViewSheets.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "ViewModels/Shared/TokenGuardedDelay.h"
#include "Models/PetMood.h"
#include "Models/PriceColorStyle.h"
#include "Pet/PetAnimationSettings.h"
#include "Pet/PetAppearance.h"
#include "Pet/ReturnSource.h"

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class PetDebugState;
class PetStore;
class ViewSettings;

// The tabs of the debug window's pet picker.
enum class PetCatalogTab { all, character, anime, cute };

template<>
struct EnumTraits<PetCatalogTab> {
    static constexpr std::array<EnumCase<PetCatalogTab>, 4> cases{{
        {PetCatalogTab::all, QLatin1StringView("all"), u"全部"},
        {PetCatalogTab::character, QLatin1StringView("character"), u"角色"},
        {PetCatalogTab::anime, QLatin1StringView("anime"), u"二次元"},
        {PetCatalogTab::cute, QLatin1StringView("cute"), u"萌宠"},
    }};
};

// What one copy of the main view shows and does, without any widget: the
// return the pet shows and how it is written and coloured, the chosen pet and
// its settings, the pet's identity, the hover state of the compact extras,
// the motion pulse, and the operations the toolbar and the debug panel call.
// The main window and the debug window each have one; they share the store,
// the debug state and the view settings, never their own state.
class MainViewModel final : public QObject {
    Q_OBJECT
public:
    using WindowOpener = std::function<void(const QString &id)>;
    using WindowCloser = std::function<void(const QString &id)>;
    // Posts and speaks the test notification for a return in percent.
    using TestAlert = std::function<void(double returnRate)>;

    static constexpr std::chrono::milliseconds motionPulseDuration{1100};

    // Colours of the compact pet and its cards.
    static QColor compactReturnBadgeGreen();
    static QColor popoverBackground();

    MainViewModel(PetStore &store, PetDebugState &debugState, ViewSettings &viewSettings, bool isDebugWindow,
                  WindowOpener openWindow = {}, QObject *parent = nullptr);

    PetStore &store() const { return m_store; }
    PetDebugState &debugState() const { return m_debugState; }
    ViewSettings &viewSettings() const { return m_viewSettings; }
    bool isDebugWindow() const { return m_isDebugWindow; }
    CompactHoverState &hover() { return m_hover; }
    const CompactHoverState &hover() const { return m_hover; }
    // This copy's sheets and dashboard state.
    MainViewSheets &sheets() { return m_sheets; }
    const MainViewSheets &sheets() const { return m_sheets; }
    DashboardModel &dashboard() { return m_dashboard; }
    const DashboardModel &dashboard() const { return m_dashboard; }

    // ---- The return the pet shows ----
    // The debug window's mock while it mocks, else the locked demo value,
    // else the store's; none without a live quote.
    std::optional<double> displayReturnValue() const;
    double displayReturn() const;
    // "+1.25%", or "--" without a value.
    QString displayReturnText() const;
    PetMood mood() const;
    // The accent of the debug window, the picker and the shop: the gain
    // colour from 0 up, else the loss colour, of the store's colour style.
    QColor moodColor() const;
    // Live, this copy's debugging mock, or the locked demonstration value.
    ReturnSource returnSource() const;
    // The mood of the portfolio's own total return (share poster).
    PetMood shareMood() const;
    QColor compactReturnBadgeColor() const;
    QString statusText() const;
    // The same for a given return (none: no value) and colour style.
    static QColor compactReturnBadgeColor(std::optional<double> shown, PriceColorStyle style);
    static QString statusText(std::optional<double> shown);

    // ---- Market colours under the user's style ----
    QColor gainColor() const;
    QColor lossColor() const;
    // Gain, loss and neutral (white at 46 %), built afresh on every read.
    MarketColorPalette marketPalette() const;

    // ---- The pet ----
    // The stored choice when it is selectable, otherwise the drawn mascot.
    PetAppearance selectedAppearance() const;
    PetAnimationSettings selectedAnimationSettings() const;
    // Running while a price alert animates, else the debug panel's preview.
    std::optional<PetAnimationAction> activePetPreviewAction() const;
    // A new identity starts the pet's animation over.
    QString activePetViewID() const;
    bool shouldShowReturnChangeBubble() const;
    QSize compactWindowSize() const;
    // The selectable pets of a tab, in catalogue order; imported pets only under "全部".
    static QList<PetAppearance> filteredPetAppearances(PetCatalogTab tab);

    // ---- The pet picker ----
    // Not kept: every new view starts on "全部".
    PetCatalogTab selectedPetCatalogTab() const { return m_selectedPetCatalogTab; }
    void setSelectedPetCatalogTab(PetCatalogTab tab);
    // The pets of the selected tab, in catalogue order.
    QList<PetAppearance> filteredPetAppearances() const;
    // The one way a pet is chosen (picker and shop): stores the choice,
    // reports "pet_select", drops a previewed action the new pet cannot play
    // and makes the pet pulse. Choosing the chosen pet does all of it again.
    void selectAppearance(const PetAppearance &pet);

    // ---- What screen readers and tooltips say ----
    // "上涨宠物，总收益 +1.25%".
    QString compactAccessibilityLabel() const;
    static QString compactHelpText();
    // The pet's name with its mood and return, for the pet window; while a price
    // alert runs, that; else a previewed action.
    QString windowAccessibleDescription() const;

    // ---- Compact extras ----
    bool showsCompactToolbar() const { return m_hover.showsCompactToolbar(); }
    // Items waiting in the news card, capped at 9 for the badge; 0 hides it.
    int newsBadgeCount() const;

    // ---- View state ----
    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);
    bool alertPulse() const { return m_alertPulse; }
    // The pet plays its alert reaction until 1.1 s after the last call.
    void triggerPetMotion();

    // ---- Operations ----
    // Starts mocking at the current total return unless already mocking, then opens the debug window.
    void openDebugPanel();
    void openPreferences();
    // The toolbar's news button: closes the positions card and opens or closes the news card.
    void toggleNews();
    // The debug window going away ends mocking and any previewed action.
    void resetDebugState();
    // Ends debugging, then closes the debug window.
    void closeDebugPanel();
    void setWindowCloser(WindowCloser closeWindow) { m_closeWindow = std::move(closeWindow); }
    // The debug panel's test alert: the store speaks and posts it unless a sender is set instead.
    void setTestAlert(TestAlert alert) { m_testAlert = std::move(alert); }
    void testAlert(double returnRate) const;

    // The debug panel's controls.
    void setAppearanceScale(double scale);
    void setSpeedMultiplier(double factor);
    // Also switches mocking on, even for the same value.
    void setMockReturn(double percent);

signals:
    // Anything the pet, its badge or its accessible text shows.
    void petChanged();
    // The compact size changed with the chosen pet's scale.
    void compactWindowSizeChanged(QSize size);
    void positionsChanged();
    void newsChanged();
    void expandedChanged(bool expanded);
    void selectedPetCatalogTabChanged();

private:
    void noteScale();
    // Re-reads whether the bubble's market is open at each whole minute
    // (sessions open and close on them), refresh or none; not while throttled.
    void watchBubbleMarket();

    PetStore &m_store;
    PetDebugState &m_debugState;
    ViewSettings &m_viewSettings;
    bool m_isDebugWindow;
    WindowOpener m_openWindow;
    WindowCloser m_closeWindow;
    TestAlert m_testAlert;
    PetCatalogTab m_selectedPetCatalogTab = PetCatalogTab::all;
    CompactHoverState m_hover;
    bool m_isExpanded = false;
    bool m_alertPulse = false;
    TokenGuardedDelay m_motion;
    bool m_bubbleMarketOpen = false;
    std::unique_ptr<Clock::Timer> m_bubbleMarketCheck;
    QSize m_compactWindowSize;
    MainViewSheets m_sheets;
    DashboardModel m_dashboard;
};
