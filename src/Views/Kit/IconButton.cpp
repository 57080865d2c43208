/*
 * Paints a square icon button from a Style and a symbol name, taking its hover, press and
 * keyboard-focus state from KitButton. Setters return early when nothing changes, and otherwise
 * ask for a repaint or, for a new style, a new layout too.
 */
#include "Views/Kit/IconButton.h"

#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitPainting.h"

#include <QPainter>

IconButton::IconButton(const QString &symbol, const QString &tooltip, QWidget *parent)
    : KitButton(parent)
    , m_symbol(symbol)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setTooltipText(tooltip);
}

void IconButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void IconButton::setTooltipText(const QString &tooltip)
{
    // Both are compared because the accessible name can be changed on its own; passing the same
    // tooltip again then puts it back.
    if (tooltip == toolTip() && tooltip == accessibleName())
        return;
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void IconButton::setStyle(const Style &style)
{
    if (style == m_style)
        return;
    m_style = style;
    updateGeometry();
    update();
}

QSize IconButton::sizeHint() const
{
    return {m_style.side, m_style.side};
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(m_style.disabledOpacity);
    const QRectF plate(QPointF(0, 0), QSizeF(m_style.side, m_style.side));
    // Pressed is tested first, so it wins over hovered.
    const double brighten = isDown() ? 3 : isHovered() ? 2 : 1;
    KitPainting::paintRoundedBox(painter, plate, m_style.cornerRadius, KitPainting::faded(m_style.fill, brighten),
                                 m_style.outline);
    if (hasKeyboardFocus())
        KitPainting::paintRoundedBox(painter, plate, m_style.cornerRadius, Qt::NoBrush, KitPainting::white(0.45), 1.5);
    const QSizeF iconSize(m_style.iconSide, m_style.iconSide);
    // With the default style, the centre (14, 14) less half of 12 puts the icon at 8 to 20 on both
    // axes.
    const QRectF icon(plate.center() - QPointF(iconSize.width(), iconSize.height()) / 2, iconSize);
    KitIcons::paint(painter, m_symbol, icon, m_style.icon);
}
