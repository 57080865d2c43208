/*
 * Paints a rounded card over the widget's whole rectangle, its gradient running from the top-left
 * to the bottom-right corner.
 */
#include "Views/Kit/RoundedCard.h"

#include "Views/Kit/KitPainting.h"

#include <QLinearGradient>
#include <QPainter>

RoundedCard::RoundedCard(QWidget *parent)
    : QWidget(parent)
{
    // The corners outside the rounding must let what lies behind show through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void RoundedCard::setStyle(const Style &style)
{
    m_style = style;
    update();
}

void RoundedCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(rect());
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, m_style.fillStart);
    fill.setColorAt(1, m_style.fillEnd);
    KitPainting::paintRoundedBox(painter, box, m_style.cornerRadius, fill, m_style.outline);
}
