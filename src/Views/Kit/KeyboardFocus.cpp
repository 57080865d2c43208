/*
 * Watches a widget's focus events through an event filter and remembers whether the last one was a
 * Tab or Backtab arrival.
 */
#include "Views/Kit/KeyboardFocus.h"

#include <QFocusEvent>
#include <QWidget>

KeyboardFocus::KeyboardFocus(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
}

bool KeyboardFocus::isShown() const
{
    return m_fromKeyboard && m_widget->hasFocus();
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Any other event clears the flag, including focus that returns with the window, whose
        // reason is ActiveWindowFocusReason.
        m_fromKeyboard = event->type() == QEvent::FocusIn && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
        m_widget->update();
    }
    // The event is passed on, so the widget still handles its own focus.
    return QObject::eventFilter(watched, event);
}
