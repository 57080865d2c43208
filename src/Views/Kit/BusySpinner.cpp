/*
 * Draws a ring of fading spokes whose brightest one moves on at each tick of a timer that
 * showEvent starts and hideEvent stops.
 */
#include "Views/Kit/BusySpinner.h"

#include <QPainter>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

BusySpinner::BusySpinner(int size, QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    setAccessibleName(u"正在加载"_s);
    m_timer->setTimerType(Qt::CoarseTimer);
    // Twelve steps of 83 ms take 996 ms, about one turn a second.
    m_timer->setInterval(83);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void BusySpinner::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int spoke = 0; spoke < 12; ++spoke) {
        // The leading spoke is brightest; those behind it fade.
        const int age = (m_step - spoke + 12) % 12;
        QColor colour = m_colour;
        // Age runs from 0 to 11. At m_step 2, spoke 2 has full alpha, spoke 1 has 12/13 of it and
        // spoke 3, the oldest, 2/13, so none vanishes.
        colour.setAlphaF(m_colour.alphaF() * float(1.0 - age / 13.0));
        painter.setPen(QPen(colour, std::max(1.5, radius * 0.22), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.92));
        // Turns the painter clockwise; twelve turns of 30 degrees close the circle.
        painter.rotate(30);
    }
}
