#include "Views/Shell/WindowDragSession.h"

#include "Platform/X11Desktop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

WindowDragSession::WindowDragSession(QWidget *host)
    : QObject(host)
    , m_host(host)
{
}

void WindowDragSession::follow(QPoint windowOrigin, QPoint pointerAtPress)
{
    if (!m_host)
        return;
    QWidget *window = m_host->window();
    if (!m_dragging) {
        m_dragging = true;
        QWindow *handle = window->windowHandle();
        // On X11 the window manager's move is anchored at the press, from the
        // window's place then, which is where it still is.
        if (const auto started = X11Desktop::startSystemMove(handle, pointerAtPress)) {
            m_systemMove = *started;
            if (!m_systemMove)
                window->move(windowOrigin);
        } else {
            // Elsewhere the move starts from the pointer's latest place: catch up first.
            window->move(windowOrigin);
            m_systemMove = handle && handle->startSystemMove();
        }
        emit started();
        if (m_systemMove)
            pollRelease();
        return;
    }
    if (!m_systemMove)
        window->move(windowOrigin);
}

void WindowDragSession::release()
{
    if (m_dragging)
        finish();
}

void WindowDragSession::pollRelease()
{
    m_releasePoll.schedule(releasePollInterval, [this] {
        if (!X11Desktop::leftButtonPressed()) {
            finish();
            return;
        }
        QWidget *window = m_host ? m_host->window() : nullptr;
        if (const auto origin = window ? X11Desktop::windowOrigin(window->windowHandle()) : std::nullopt;
            origin && origin != m_polledOrigin) {
            m_polledOrigin = origin;
            emit systemMoved(*origin);
        }
        pollRelease();
    });
}

void WindowDragSession::finish()
{
    m_releasePoll.renew();
    const bool systemMove = std::exchange(m_systemMove, false);
    m_dragging = false;
    m_polledOrigin.reset();
    emit finished();
    if (systemMove)
        releaseForQt();
}

void WindowDragSession::releaseForQt()
{
    // The window manager took the press with its move, so Qt never saw the
    // button go up: it would go on handing every pointer event to the widget
    // pressed, and no other widget of the window would be hovered or show its
    // tooltip, until the next click.
    QWidget *window = m_host ? m_host->window() : nullptr;
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return;
    const QPointF global = QCursor::pos();
    const QPointF local = handle->mapFromGlobal(global.toPoint());
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
}

WindowDragArea::WindowDragArea(QWidget *area)
    : QObject(area)
    , m_session(new WindowDragSession(area))
{
    area->installEventFilter(this);
    connect(m_session, &WindowDragSession::finished, this, [this] { m_tracker.reset(); });
}

bool WindowDragArea::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint pointer = mouse->globalPosition().toPoint();
    auto *area = static_cast<QWidget *>(watched);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_tracker.press(pointer, area->window()->pos());
    } else if (type == QEvent::MouseMove && mouse->buttons().testFlag(Qt::LeftButton)) {
        if (const auto origin = m_tracker.moveTo(pointer))
            m_session->follow(*origin, m_tracker.pressedAt().value_or(pointer));
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        m_session->release();
        m_tracker.reset();
    }
    return true;
}
