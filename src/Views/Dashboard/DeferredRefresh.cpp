/*
 * Gathers marked parts as bits in m_dirty and passes them to the callback in one go, from a queued
 * call or from the widget's Show event.
 */
#include "Views/Dashboard/DeferredRefresh.h"

#include <QEvent>
#include <QWidget>

DeferredRefresh::DeferredRefresh(QWidget *widget, Apply apply)
    : QObject(widget)
    , m_widget(widget)
    , m_apply(std::move(apply))
{
    widget->installEventFilter(this);
}

void DeferredRefresh::mark(int parts)
{
    m_dirty |= parts;
    schedule();
}

void DeferredRefresh::flush()
{
    m_scheduled = false;
    const int parts = m_dirty;
    m_dirty = 0;
    if (parts)
        m_apply(parts);
}

void DeferredRefresh::schedule()
{
    if (m_scheduled || !m_dirty || !m_widget->isVisible())
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        // A flush() in between clears the flag, so this call applies nothing unless parts were
        // marked again since.
        if (m_scheduled && m_widget->isVisible())
            flush();
        m_scheduled = false;
    }, Qt::QueuedConnection);
}

bool DeferredRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // Brought up to date before its first paint.
    if (watched == m_widget && event->type() == QEvent::Show)
        flush();
    return QObject::eventFilter(watched, event);
}
