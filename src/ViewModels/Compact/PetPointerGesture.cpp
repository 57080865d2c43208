/*
 * Tells click, double click and drag apart from presses, moves and releases. WindowDragTracker
 * decides whether a press became a drag; PetPointerGesture reads that at the release, then reports
 * the drag, starts the single-click wait or closes.
 */
#include "ViewModels/Compact/PetPointerGesture.h"

#include "Store/AnonymousUsageAnalytics.h"

#include <cmath>

using AnonymousUsageAnalytics::EventName;

void WindowDragTracker::press(QPoint pointer, std::optional<QPoint> windowOrigin)
{
    m_pressedAt = pointer;
    m_originAtPress = windowOrigin;
    m_didDrag = false;
}

std::optional<QPoint> WindowDragTracker::moveTo(QPoint pointer)
{
    // Without a window origin no distance is measured, so the press can't become a drag and its
    // release counts as a click.
    if (!m_pressedAt || !m_originAtPress)
        return std::nullopt;
    const QPoint delta = pointer - *m_pressedAt;
    // Once a drag, always a drag until the release, even back within the threshold.
    if (std::hypot(double(delta.x()), double(delta.y())) >= dragThreshold)
        m_didDrag = true;
    if (!m_didDrag)
        return std::nullopt;
    // Counted from the press, so steps don't add up errors. Pressed at (100,100) with the origin
    // at (40,50), a pointer at (102,102) has moved 2.83 px and gives none; (103,100) gives
    // (43,50).
    return *m_originAtPress + delta;
}

void WindowDragTracker::reset()
{
    m_pressedAt.reset();
    m_originAtPress.reset();
    m_didDrag = false;
}

PetPointerGesture::PetPointerGesture(std::function<void()> onClick, std::function<void()> onClose, Settings &settings)
    : m_onClick(std::move(onClick))
    , m_onClose(std::move(onClose))
    , m_settings(settings)
{
}

void PetPointerGesture::press(int clickCount, QPoint pointer, std::optional<QPoint> windowOrigin)
{
    m_clickCount = clickCount;
    // Cancelled at the press, not the release, so the dashboard stays shut even if this second
    // press turns into a drag.
    if (clickCount > 1)
        cancelPendingSingleClick();
    m_drag.press(pointer, windowOrigin);
}

PetPointerGesture::Release PetPointerGesture::release()
{
    if (!m_drag.isPressed())
        return Release::none;
    Release outcome;
    if (m_drag.didDrag()) {
        AnonymousUsageAnalytics::report(EventName::petDragged, {}, std::nullopt, m_settings);
        outcome = Release::drag;
    } else if (m_clickCount < 2) {
        m_pendingSingleClick = Clock::current().schedule(singleClickDelay, [this] {
            // The handle is this very timer; keep the callback alive until it returns.
            auto running = std::move(m_pendingSingleClick);
            AnonymousUsageAnalytics::report(EventName::holdingsOpened, {}, std::nullopt, m_settings);
            // The click may take this gesture's view away.
            const auto onClick = m_onClick;
            onClick();
        });
        outcome = Release::singleClickPending;
    } else {
        cancelPendingSingleClick();
        outcome = Release::close;
    }
    // The press is cleared before onClose runs, and after that call only local values are used.
    m_drag.reset();
    m_clickCount = 0;
    if (outcome == Release::close) {
        const auto onClose = m_onClose;
        onClose();
    }
    return outcome;
}

void PetPointerGesture::close()
{
    m_onClose();
}
