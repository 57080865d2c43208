/*
 * Moves the host's window along with a drag. The first follow places the window and offers the
 * drag to the window manager; if it accepts, later positions are ignored and the polled left
 * button tells when to finish, otherwise each follow moves the window until release.
 */
#include "Views/Dashboard/WindowDragSession.h"

#include "Platform/X11Desktop.h"

#include <QWidget>
#include <QWindow>

WindowDragSession::WindowDragSession(QWidget *host)
    : QObject(host)
    , m_host(host)
{
}

void WindowDragSession::follow(QPoint windowOrigin)
{
    if (!m_host)
        return;
    QWidget *window = m_host->window();
    if (!m_dragging) {
        m_dragging = true;
        // Catch up with the pointer first: the window manager moves the
        // window from where it is when it takes over.
        window->move(windowOrigin);
        QWindow *handle = window->windowHandle();
        m_systemMove = handle && handle->startSystemMove();
        emit started();
        if (m_systemMove)
            pollRelease();
        return;
    }
    if (!m_systemMove)
        window->move(windowOrigin);
}

// Without a drag under way nothing is emitted, so a stray or second release is ignored.
void WindowDragSession::release()
{
    if (m_dragging)
        finish();
}

void WindowDragSession::pollRelease()
{
    m_releasePoll.schedule(releasePollInterval, [this] {
        if (X11Desktop::leftButtonPressed())
            pollRelease();
        else
            finish();
    });
}

void WindowDragSession::finish()
{
    m_releasePoll.renew();
    m_dragging = false;
    m_systemMove = false;
    emit finished();
}
