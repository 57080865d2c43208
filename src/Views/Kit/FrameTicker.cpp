#include "Views/Kit/FrameTicker.h"

#include <QEvent>
#include <QWidget>

FrameTicker::FrameTicker(QWidget *widget, std::function<bool()> moving, std::chrono::milliseconds interval)
    : QObject(widget)
    , m_widget(widget)
    , m_moving(std::move(moving))
{
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_widget->update();
        if (!m_moving())
            m_timer.stop();
    });
    widget->installEventFilter(this);
}

void FrameTicker::kick()
{
    m_widget->update();
    if (m_widget->isVisible() && !m_timer.isActive())
        m_timer.start();
}

bool FrameTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Hide)
            m_timer.stop();
        else if (event->type() == QEvent::Show && m_moving())
            m_timer.start();
    }
    return QObject::eventFilter(watched, event);
}
