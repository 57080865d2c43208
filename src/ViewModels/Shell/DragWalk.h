#pragma once

#include "ViewModels/Shared/TokenGuardedDelay.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// The pet walks the way its window is dragged: a sideways move of the compact
// main window while the left button is held sets the direction, and a poll
// every 0.05 s ends the walk at the first tick that finds the button up.
// Moves of other windows, or without the button, end the current sampling.
class DragWalk final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds releasePollInterval{50};
    // Smaller horizontal steps neither start nor turn a walk.
    static constexpr double minimumStep = 0.7;

    // leftButtonPressed: the pointer's left button, as the window system has it now.
    explicit DragWalk(std::function<bool()> leftButtonPressed, QObject *parent = nullptr);

    // One window move. `walkable` is false for any window but the compact
    // main window; x is the window's new left edge.
    void handleWindowMove(bool walkable, double x);
    // Ends any walk at once (the view goes away).
    void stop();

    int walkDirection() const { return m_walkDirection; }
    std::optional<double> lastWindowX() const { return m_lastWindowX; }

signals:
    void walkDirectionChanged(int direction);

private:
    void setWalkDirection(int direction);
    void monitorDragMouseRelease();

    std::function<bool()> m_leftButtonPressed;
    int m_walkDirection = 0;
    std::optional<double> m_lastWindowX;
    TokenGuardedDelay m_walkStop;
};
