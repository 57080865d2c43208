#pragma once

#include "Foundation/Clock.h"

#include <QPoint>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Settings;

// A press that may become a window drag: once the pointer has moved 3 px from
// where it was pressed, the window follows the pointer's whole movement from
// its origin at the press. Screen coordinates throughout.
class WindowDragTracker {
public:
    static constexpr double dragThreshold = 3.0;

    // windowOrigin: none when there is no window to move.
    void press(QPoint pointer, std::optional<QPoint> windowOrigin);
    // The origin the window should take now; none until the press is a drag.
    std::optional<QPoint> moveTo(QPoint pointer);
    void reset();

    bool isPressed() const { return m_pressedAt.has_value(); }
    bool didDrag() const { return m_didDrag; }
    // Where the pointer was pressed; none outside a press.
    std::optional<QPoint> pressedAt() const { return m_pressedAt; }

private:
    std::optional<QPoint> m_pressedAt;
    std::optional<QPoint> m_originAtPress;
    bool m_didDrag = false;
};

// The compact pet's own gestures: a click opens the dashboard, a double click
// quits, a drag moves the window. The single click waits 0.32 s after its
// release, so that the second press of a double click can cancel it; the wait
// is fixed, not the desktop's double-click interval.
class PetPointerGesture {
public:
    static constexpr std::chrono::milliseconds singleClickDelay{320};

    enum class Release { none, drag, singleClickPending, close };

    // onClick and onClose run on the GUI thread; a drag and a performed click
    // are reported to the usage events through `settings`.
    PetPointerGesture(std::function<void()> onClick, std::function<void()> onClose, Settings &settings);

    // clickCount 2 or more: the second press of a double click.
    void press(int clickCount, QPoint pointer, std::optional<QPoint> windowOrigin);
    std::optional<QPoint> moveTo(QPoint pointer) { return m_drag.moveTo(pointer); }
    Release release();
    // The context menu's item: quits, without a usage event.
    void close();

    const WindowDragTracker &drag() const { return m_drag; }
    bool hasPendingSingleClick() const { return m_pendingSingleClick != nullptr; }

private:
    void cancelPendingSingleClick() { m_pendingSingleClick.reset(); }

    std::function<void()> m_onClick;
    std::function<void()> m_onClose;
    Settings &m_settings;
    WindowDragTracker m_drag;
    int m_clickCount = 0;
    std::unique_ptr<Clock::Timer> m_pendingSingleClick;
};
