/*
 * Resizes the window it lies in by setting the geometry as the pointer moves. A left press picks
 * the region and records the starting frame and pointer; each move works from that start, and the
 * release clears it and calls the callback. While m_initialWindowFrame is set a resize is running,
 * and the move, release and leave handlers test it.
 */
#include "Views/Shell/WindowResizeOverlay.h"

#include <QMouseEvent>
#include <QRegion>

using namespace Qt::Literals::StringLiterals;

WindowResizeOverlay::WindowResizeOverlay(std::function<void()> onResizeEnded, QWidget *parent)
    : QWidget(parent)
    , m_onResizeEnded(std::move(onResizeEnded))
{
    setObjectName(u"windowResizeOverlay"_s);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, moves arrive only while a button is down, and the cursor wouldn't change
    // on hover.
    setMouseTracking(true);
}

Qt::CursorShape WindowResizeOverlay::cursorFor(WindowResizeRegion region)
{
    using R = WindowResizeRegion;
    switch (region) {
    case R::none:
        return Qt::ArrowCursor;
    case R::left:
    case R::right:
        return Qt::SizeHorCursor;
    case R::top:
    case R::bottom:
        return Qt::SizeVerCursor;
    case R::topLeft:
    case R::bottomRight:
        return Qt::SizeFDiagCursor;
    case R::topRight:
    case R::bottomLeft:
        return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

void WindowResizeOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the handles take the pointer; the rest reaches the dashboard.
    QRegion handles;
    for (WindowResizeRegion region : WindowResize::handles())
        handles += WindowResize::handleRect(region, size());
    // The handle rectangles depend on the size, so the mask is rebuilt at each resize.
    setMask(handles);
}

void WindowResizeOverlay::resizeWindow(QPoint pointer)
{
    if (m_region == WindowResizeRegion::none)
        return;
    // The window this overlay lies in, whichever window is active.
    QWidget *target = window();
    // Filled by the call from the press and kept until the release. Pressed at x 500 and now at
    // 530, the pointer has travelled 30 in all, however many moves came between.
    if (!m_initialWindowFrame) {
        m_initialWindowFrame = target->geometry();
        m_initialMouseLocation = pointer;
    }
    const QRect frame = WindowResize::resizedFrame(m_region, *m_initialWindowFrame, *m_initialMouseLocation, pointer,
                                                   target->minimumSize(), target->maximumSize());
    target->setGeometry(frame);
}

void WindowResizeOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // If the region is none, resizeWindow returns before it stores a frame, so no resize starts
    // and the release doesn't call the callback.
    m_region = WindowResize::regionAt(event->position().toPoint(), size());
    m_initialWindowFrame.reset();
    m_initialMouseLocation.reset();
    resizeWindow(event->globalPosition().toPoint());
}

void WindowResizeOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (m_initialWindowFrame) {
        resizeWindow(event->globalPosition().toPoint());
        return;
    }
    setCursor(cursorFor(WindowResize::regionAt(event->position().toPoint(), size())));
}

void WindowResizeOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_initialWindowFrame)
        return;
    // The state is cleared before the callback runs, so the callback finds the overlay idle.
    m_initialWindowFrame.reset();
    m_initialMouseLocation.reset();
    m_region = WindowResizeRegion::none;
    m_onResizeEnded();
}

void WindowResizeOverlay::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // During a resize the pointer may leave the handles; the resize cursor stays until the button
    // is up.
    if (!m_initialWindowFrame)
        setCursor(Qt::ArrowCursor);
}
