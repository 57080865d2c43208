/*
 * Turns successive window positions into a walk direction of -1, 0 or 1. A wide enough step
 * between two samples sets the direction and starts the poll that later returns it to 0.
 */
#include "ViewModels/Shell/DragWalk.h"

#include <cmath>

DragWalk::DragWalk(std::function<bool()> leftButtonPressed, QObject *parent)
    : QObject(parent)
    , m_leftButtonPressed(std::move(leftButtonPressed))
{
}

void DragWalk::handleWindowMove(bool walkable, double x)
{
    if (!walkable || !m_leftButtonPressed()) {
        m_lastWindowX.reset();
        return;
    }
    const std::optional<double> previous = m_lastWindowX;
    // Stored before the size test, so each step is measured from the last sample alone: two moves
    // of 0.5 in a row do not add up to pass the 0.7 limit.
    m_lastWindowX = x;
    if (!previous)
        return;
    const double dx = x - *previous;
    if (std::abs(dx) <= minimumStep)
        return;
    setWalkDirection(dx > 0 ? 1 : -1);
    monitorDragMouseRelease();
}

void DragWalk::monitorDragMouseRelease()
{
    // One pending tick at a time: a newer sample's chain, or stop(), takes a
    // fresh token and this tick then does nothing.
    m_walkStop.schedule(releasePollInterval, [this] {
        if (m_leftButtonPressed()) {
            monitorDragMouseRelease();
            return;
        }
        setWalkDirection(0);
        m_lastWindowX.reset();
    });
}

void DragWalk::stop()
{
    m_walkStop.renew();
    setWalkDirection(0);
    m_lastWindowX.reset();
}

void DragWalk::setWalkDirection(int direction)
{
    if (direction == m_walkDirection)
        return;
    m_walkDirection = direction;
    emit walkDirectionChanged(direction);
}
