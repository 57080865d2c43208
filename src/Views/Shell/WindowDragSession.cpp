/*
 * Turns a widget's mouse events into moves of its top-level window. WindowDragArea filters the
 * events and feeds them to its tracker; once that yields a window origin, the session moves the
 * window there. The first move emits started, and the release emits finished only if a drag was
 * running.
 */
#include "Views/Shell/WindowDragSession.h"

#include "ViewModels/Shell/MainWindowGeometry.h"
#include "Views/Shell/MainPetWindow.h"

#include <QMouseEvent>
#include <QWidget>

WindowDragSession::WindowDragSession(QWidget *host)
    : QObject(host)
    , m_host(host)
{
}

void WindowDragSession::follow(QPoint windowOrigin, QPoint pointer)
{
    if (!m_host)
        return;
    if (!m_dragging) {
        m_dragging = true;
        emit started();
    }
    QWidget *window = m_host->window();
    // On the screen the pointer is on, whole: never across the seam of two
    // screens, nor past an edge where the pointer goes on.
    const QRect frame(windowOrigin, window->size());
    const QRect area = usableAreaForFrame(QRect(pointer, QSize(1, 1)), frame);
    window->move(MainWindowGeometry::keptOnScreen(frame, area).topLeft());
}

void WindowDragSession::release()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    emit finished();
}

WindowDragArea::WindowDragArea(QWidget *area)
    : QObject(area)
    , m_session(new WindowDragSession(area))
{
    area->installEventFilter(this);
}

bool WindowDragArea::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Screen coordinates, because the window moves under the pointer and positions within the
    // widget would shift with it.
    const QPoint pointer = mouse->globalPosition().toPoint();
    auto *area = static_cast<QWidget *>(watched);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_tracker.press(pointer, area->window()->pos());
    } else if (type == QEvent::MouseMove && mouse->buttons().testFlag(Qt::LeftButton)) {
        if (const auto origin = m_tracker.moveTo(pointer))
            m_session->follow(*origin, pointer);
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        // A plain click gets here too; with no drag running, release emits nothing.
        m_session->release();
        m_tracker.reset();
    }
    // Presses, moves and releases of the other buttons are swallowed as well, so the widget's own
    // handlers don't see them.
    return true;
}
