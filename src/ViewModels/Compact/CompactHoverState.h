#pragma once

#include "ViewModels/Shared/TokenGuardedDelay.h"

#include <QObject>

#include <chrono>

class ViewSettings;

// Which of the compact pet's extras are up, from where the pointer is: the
// toolbar (while the pet, the toolbar or the news card is hovered, or the
// news card is open), the positions card (while the pet, the window or the
// card is hovered, unless the news card is open) and the first-hover guide
// (once ever, for three seconds). Every delayed hide is token-guarded, so a
// new entry within the delay cancels it. One instance per copy of the main view.
class CompactHoverState final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds toolbarHideDelay{200};
    static constexpr std::chrono::milliseconds positionsHideDelay{450};
    static constexpr std::chrono::milliseconds guideDuration{3000};

    explicit CompactHoverState(ViewSettings &settings, QObject *parent = nullptr);

    // The pointer entered or left the pet's square (also drives the guide).
    void updateCompactPetHover(bool hovering);
    // The pointer entered or left the compact window as a whole.
    void updateCompactPopoverHostHover(bool hovering);
    // The pointer entered or left the positions card.
    void updateCompactPositionsHover(bool hovering);
    void updateCompactNewsHover(bool hovering);
    void updateCompactToolbarHover(bool hovering);
    void updateCompactInteractionGuideHover(bool hovering);

    void showCompactToolbar();
    void scheduleCompactToolbarDismissal();
    void scheduleCompactPositionsDismissal();

    // A window drag from the empty area: the guide steps aside meanwhile.
    void setDraggingCompactWindow(bool dragging);
    // The pet's window is being dragged, by the pet or by its empty area. The
    // positions card, a popover of the pet, closes meanwhile and opens again
    // by the hover rules once the drag has ended.
    void setMovingCompactWindow(bool moving);

    // The positions card is presented; false from any cause (a delayed hide,
    // a toolbar button, the card closing itself) also clears its hover.
    void setHoveringCompact(bool presented);
    // The news card is open.
    void setShowingNews(bool showing);

    bool compactPetHovering() const { return m_petHovering; }
    bool compactPopoverHostHovering() const { return m_hostHovering; }
    bool compactPositionsHovering() const { return m_positionsHovering; }
    bool compactToolbarHovering() const { return m_toolbarHovering; }
    bool compactNewsHovering() const { return m_newsHovering; }
    bool hoveringCompact() const { return m_hoveringCompact; }
    bool showingNews() const { return m_showingNews; }
    bool compactToolbarVisible() const { return m_toolbarVisible; }
    bool compactGuideHovering() const { return m_guideHovering; }
    bool draggingCompactWindow() const { return m_dragging; }
    bool movingCompactWindow() const { return m_moving; }
    // A card of the pet is open (the positions or the news card).
    bool showsCard() const { return m_hoveringCompact || m_showingNews; }

    // The toolbar layer is present: always-visible setting or hover.
    bool showsCompactToolbar() const;
    // The guide layer is present: shown and no window drag running.
    bool showsInteractionGuide() const { return m_guideHovering && !m_dragging; }

signals:
    void changed();

private:
    template<typename T>
    void assign(T &field, T value);
    // The toolbar layer fills the window: while it is present, being over the
    // window is being over the toolbar.
    void syncToolbarHover();
    // The hover rules open the positions card: not over the news card, not while the window moves.
    void presentPositionsFromHover(bool evenWithNews);

    ViewSettings &m_settings;
    bool m_petHovering = false;
    bool m_hostHovering = false;
    bool m_positionsHovering = false;
    bool m_toolbarHovering = false;
    bool m_newsHovering = false;
    bool m_hoveringCompact = false;
    bool m_showingNews = false;
    bool m_toolbarVisible = false;
    bool m_guideHovering = false;
    bool m_dragging = false;
    bool m_moving = false;
    TokenGuardedDelay m_toolbarDismissal;
    TokenGuardedDelay m_positionsDismissal;
    TokenGuardedDelay m_guideDismissal;
};
