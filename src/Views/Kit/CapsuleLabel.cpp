/*
 * Draws one line of text on a painted capsule. The style handed to setStyle() drives the whole
 * label: its text colour and minimum scale go on to the base label, while its font and paddings
 * feed both the size hints and the painting. Measuring and painting start from the same
 * textFont(), so a label given its hinted size has room for its text.
 */
#include "Views/Kit/CapsuleLabel.h"

#include "Views/Kit/KitPainting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

CapsuleLabel::CapsuleLabel(QWidget *parent)
    : FittedLabel(QString(), parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setColor(m_style.text);
    setMinimumScale(m_style.minimumScale);
}

void CapsuleLabel::setStyle(const Style &style)
{
    if (style == m_style)
        return;
    m_style = style;
    setColor(style.text);
    setMinimumScale(style.minimumScale);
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

QFont CapsuleLabel::textFont() const
{
    return KitPainting::pixelFont(font(), m_style.fontPixels, m_style.weight);
}

QSize CapsuleLabel::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // Rounding up keeps a fractional advance from losing its last pixel: with the default padding
    // of 5, a text 30.2 wide gives 40.2, hence 41.
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * m_style.horizontalPadding)),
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
    // A radius of half the height turns the short sides into half circles.
    KitPainting::paintRoundedBox(painter, box, box.height() / 2, m_style.fill, m_style.border);
    const QRectF textBox = box.adjusted(m_style.horizontalPadding, 0, -m_style.horizontalPadding, 0);
    const FittedText::Fit fit = FittedText::fit(textFont(), text(), textBox.width(), minimumScale());
    painter.setFont(fit.font);
    painter.setPen(color());
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, fit.text);
}
