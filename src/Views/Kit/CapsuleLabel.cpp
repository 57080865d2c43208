#include "Views/Kit/CapsuleLabel.h"

#include "Views/Kit/KitAccessibility.h"

#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/KitPainting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

CapsuleLabel::CapsuleLabel(QWidget *parent)
    : QWidget(parent)
{
    KitAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void CapsuleLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void CapsuleLabel::setStyle(const Style &style)
{
    if (style == m_style)
        return;
    m_style = style;
    updateGeometry();
    update();
}

void CapsuleLabel::setTooltipText(const QString &tooltip)
{
    if (tooltip == toolTip())
        return;
    setToolTip(tooltip);
    setAccessibleDescription(tooltip);
}

QSize CapsuleLabel::sizeHint() const
{
    const QFontMetricsF metrics(KitPainting::pixelFont(font(), m_style.fontPixels, m_style.weight));
    return {int(std::ceil(metrics.horizontalAdvance(m_text) + 2 * m_style.horizontalPadding)),
            int(std::ceil(metrics.height() + 2 * m_style.verticalPadding))};
}

QSize CapsuleLabel::minimumSizeHint() const
{
    return {int(std::ceil(2 * m_style.horizontalPadding + m_style.fontPixels)), sizeHint().height()};
}

void CapsuleLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    KitPainting::paintRoundedBox(painter, box, box.height() / 2, m_style.fill, m_style.border);
    const QRectF textBox = box.adjusted(m_style.horizontalPadding, 0, -m_style.horizontalPadding, 0);
    const FittedText::Fit fit = FittedText::fit(KitPainting::pixelFont(font(), m_style.fontPixels, m_style.weight), m_text,
                                                textBox.width(), m_style.minimumScale);
    painter.setFont(fit.font);
    painter.setPen(m_style.text);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, fit.text);
}
