/*
 * Filters the watched widget's events and holds each leave back by one queued call, which an
 * entry, a hide or a newer leave makes void. The reporter is a child of the widget it watches and
 * goes with it.
 */
#include "Views/Compact/HoverReporter.h"

#include <QEvent>
#include <QWidget>

HoverReporter::HoverReporter(QWidget *watched)
    : QObject(watched)
{
    watched->installEventFilter(this);
}

bool HoverReporter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (m_leavePending) {
            m_leavePending = false;
        } else if (!m_hovered) {
            m_hovered = true;
            emit hoverChanged(true);
        }
        break;
    case QEvent::Leave:
        if (m_hovered && !m_leavePending) {
            m_leavePending = true;
            // Leave, enter, leave within one turn queues two calls; the first finds serial 2
            // instead of its own 1 and does nothing, so one report is made.
            const quint64 serial = ++m_leaveSerial;
            QMetaObject::invokeMethod(
                this,
                [this, serial] {
                    if (!m_leavePending || serial != m_leaveSerial)
                        return;
                    m_leavePending = false;
                    m_hovered = false;
                    emit hoverChanged(false);
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::Hide:
        m_hovered = false;
        m_leavePending = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
