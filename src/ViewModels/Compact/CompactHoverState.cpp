/*
 * Turns pointer entries and leaves into what the compact pet shows. An entry cancels the pending
 * hide first, while a leave only starts a delay, and the flags read when it runs out decide
 * whether to hide. Toolbar hover can also be derived: syncToolbarHover() compares window hover and
 * toolbar presence with the stored flag. One call may emit changed() several times, so its slots
 * can see a transition half done.
 */
#include "ViewModels/Compact/CompactHoverState.h"

#include "ViewModels/Shared/ViewSettings.h"

CompactHoverState::CompactHoverState(ViewSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // The setting alters showsCompactToolbar() without touching a field here, so toolbar hover is
    // worked out again and changed() is emitted in any case.
    connect(&settings, &ViewSettings::compactToolbarAlwaysVisibleChanged, this, [this] {
        syncToolbarHover();
        emit changed();
    });
}

template<typename T>
void CompactHoverState::assign(T &field, T value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

bool CompactHoverState::showsCompactToolbar() const
{
    return m_settings.compactToolbarAlwaysVisible() || m_toolbarVisible;
}

void CompactHoverState::updateCompactPetHover(bool hovering)
{
    assign(m_petHovering, hovering);
    if (!hovering) {
        assign(m_guideHovering, false);
        scheduleCompactToolbarDismissal();
        scheduleCompactPositionsDismissal();
    } else {
        showCompactToolbar();
        m_positionsDismissal.renew();
        presentPositionsFromHover(false);
    }
    updateCompactInteractionGuideHover(hovering);
}

void CompactHoverState::updateCompactPopoverHostHover(bool hovering)
{
    assign(m_hostHovering, hovering);
    if (!hovering) {
        scheduleCompactPositionsDismissal();
    } else {
        m_positionsDismissal.renew();
        presentPositionsFromHover(false);
    }
    syncToolbarHover();
}

void CompactHoverState::updateCompactPositionsHover(bool hovering)
{
    assign(m_positionsHovering, hovering);
    if (hovering) {
        m_positionsDismissal.renew();
        presentPositionsFromHover(true);
    } else {
        scheduleCompactPositionsDismissal();
    }
}

void CompactHoverState::scheduleCompactPositionsDismissal()
{
    // Leaving the pet while still over the window starts this delay too, yet the card stays,
    // because m_hostHovering is still true when the 450 ms are over.
    m_positionsDismissal.schedule(positionsHideDelay, [this] {
        if (m_petHovering || m_hostHovering || m_positionsHovering)
            return;
        setHoveringCompact(false);
    });
}

void CompactHoverState::setHoveringCompact(bool presented)
{
    if (m_hoveringCompact == presented)
        return;
    m_hoveringCompact = presented;
    // A hover flag left true after the card closes would stop later delayed hides.
    if (!presented)
        m_positionsHovering = false;
    emit changed();
}

void CompactHoverState::showCompactToolbar()
{
    m_toolbarDismissal.renew();
    assign(m_toolbarVisible, true);
    // The toolbar may have appeared under a pointer already over the window. The sync then calls
    // updateCompactToolbarHover(true), which comes back here; the second pass ends it, as
    // m_toolbarHovering is set by then.
    syncToolbarHover();
}

void CompactHoverState::scheduleCompactToolbarDismissal()
{
    m_toolbarDismissal.schedule(toolbarHideDelay, [this] {
        if (m_petHovering || m_toolbarHovering || m_newsHovering || m_showingNews)
            return;
        assign(m_toolbarVisible, false);
        syncToolbarHover();
    });
}

void CompactHoverState::updateCompactToolbarHover(bool hovering)
{
    assign(m_toolbarHovering, hovering);
    if (hovering)
        showCompactToolbar();
    else
        scheduleCompactToolbarDismissal();
}

void CompactHoverState::updateCompactNewsHover(bool hovering)
{
    assign(m_newsHovering, hovering);
    if (hovering)
        showCompactToolbar();
    else if (!m_showingNews)
        scheduleCompactToolbarDismissal();
}

void CompactHoverState::setShowingNews(bool showing)
{
    if (m_showingNews == showing)
        return;
    assign(m_showingNews, showing);
    if (showing) {
        showCompactToolbar();
    } else {
        // Left true, this flag would keep the toolbar up when the 200 ms end.
        assign(m_newsHovering, false);
        scheduleCompactToolbarDismissal();
    }
}

void CompactHoverState::updateCompactInteractionGuideHover(bool hovering)
{
    if (!hovering) {
        m_guideDismissal.renew();
        assign(m_guideHovering, false);
        return;
    }
    if (m_settings.compactInteractionGuideShown())
        return;
    // Stored before the guide appears, so a further entry returns above and does not restart the
    // three seconds.
    m_settings.setCompactInteractionGuideShown(true);
    m_guideDismissal.schedule(guideDuration, [this] { assign(m_guideHovering, false); });
    assign(m_guideHovering, true);
}

void CompactHoverState::setDraggingCompactWindow(bool dragging)
{
    assign(m_dragging, dragging);
}

void CompactHoverState::setMovingCompactWindow(bool moving)
{
    if (m_moving == moving)
        return;
    // m_moving has to change first: presentPositionsFromHover() refuses while it is true.
    assign(m_moving, moving);
    if (moving) {
        m_positionsDismissal.renew();
        setHoveringCompact(false);
    } else if (m_petHovering || m_hostHovering) {
        m_positionsDismissal.renew();
        presentPositionsFromHover(false);
    }
}

// The positions card's own hover passes true, so it keeps its card up beside open news; pet and
// window hover pass false.
void CompactHoverState::presentPositionsFromHover(bool evenWithNews)
{
    if (m_moving || (m_showingNews && !evenWithNews))
        return;
    setHoveringCompact(true);
}

void CompactHoverState::syncToolbarHover()
{
    const bool overToolbar = m_hostHovering && showsCompactToolbar();
    if (overToolbar != m_toolbarHovering)
        updateCompactToolbarHover(overToolbar);
}
