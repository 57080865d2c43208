/*
 * Turns Qt's application state and window events into the signals of ApplicationEventSource.
 * Activation comes from applicationStateChanged, visibility from an event filter on the
 * application object, which sees events before their receivers do. The signals carry no state, so
 * a listener asks isActive() or isAnyWindowVisible() once they arrive.
 */
#include "Store/GuiApplicationEvents.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

GuiApplicationEvents::GuiApplicationEvents(QObject *parent)
    : ApplicationEventSource(parent)
    , m_wasActive(isActive())
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &GuiApplicationEvents::applicationStateChanged);
    qGuiApp->installEventFilter(this);
}

bool GuiApplicationEvents::isActive() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool GuiApplicationEvents::isAnyWindowVisible() const
{
    const auto windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        if (window->isVisible() && window->visibility() != QWindow::Minimized && window->isExposed())
            return true;
    }
    return false;
}

void GuiApplicationEvents::applicationStateChanged(Qt::ApplicationState state)
{
    // Resigning is reported only when the state before was active: going on from inactive to
    // hidden emits nothing more.
    const bool active = state == Qt::ApplicationActive;
    if (active)
        emit didBecomeActive();
    else if (m_wasActive)
        emit didResignActive();
    m_wasActive = active;
}

bool GuiApplicationEvents::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // The filter on the application sees the events of other objects too; only a QWindow's
        // count.
        if (watched->isWindowType())
            noteWindowChange();
        break;
    default:
        break;
    }
    // False passes the event on to its receiver.
    return false;
}

void GuiApplicationEvents::noteWindowChange()
{
    if (m_occlusionReportPending)
        return;
    m_occlusionReportPending = true;
    // Reported from the event loop, after the window has taken its new state.
    QTimer::singleShot(0, Qt::CoarseTimer, this, [this] {
        m_occlusionReportPending = false;
        emit windowOcclusionChanged();
    });
}
