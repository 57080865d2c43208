#include "Views/Kit/FittedLabel.h"

#include "Views/Kit/KitAccessibility.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace FittedText {

Fit fit(const QFont &font, const QString &text, double width, double minimumScale)
{
    QFont sized = font;
    const int full = font.pixelSize() > 0 ? font.pixelSize() : int(std::round(QFontMetricsF(font).height() * 0.75));
    const int smallest = std::max(1, int(std::ceil(full * std::clamp(minimumScale, 0.0, 1.0))));
    for (int pixels = full; pixels >= smallest; --pixels) {
        sized.setPixelSize(pixels);
        if (QFontMetricsF(sized).horizontalAdvance(text) <= width + 0.01)
            return {sized, text};
    }
    sized.setPixelSize(smallest);
    return {sized, QFontMetricsF(sized).elidedText(text, Qt::ElideRight, std::max(0.0, width))};
}

} // namespace FittedText

FittedLabel::FittedLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    KitAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FittedLabel::setColor(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void FittedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void FittedLabel::setMinimumScale(double scale)
{
    if (scale == m_minimumScale)
        return;
    m_minimumScale = scale;
    updateGeometry();
    update();
}

FittedText::Fit FittedLabel::fitted() const
{
    return FittedText::fit(font(), m_text, width(), m_minimumScale);
}

QSize FittedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

QSize FittedLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const FittedText::Fit fit = fitted();
    painter.setFont(fit.font);
    painter.setPen(m_colour);
    painter.drawText(QRectF(rect()), int(m_alignment | Qt::AlignVCenter | Qt::TextSingleLine), fit.text);
}

void FittedLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
