/*
 * Sizes and paints a button from a style chosen afresh at each use: the checked style while the
 * button is checked and has one, else the plain one. The glow's reach is added around the plate,
 * and size hint, hit test and painting take it from the same calculation, so they agree on where
 * the plate lies. Changes of title, symbol, dot or plain style ask for a new layout as well as a
 * repaint. A leading dot takes precedence over a symbol, both in measuring and in drawing.
 */
#include "Views/Kit/PillButton.h"

#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitPainting.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

PillButton::PillButton(const QString &symbol, const QString &title, QWidget *parent)
    : KitButton(parent)
    , m_symbol(symbol)
    , m_title(title)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    connect(this, &QAbstractButton::toggled, this, [this] {
        // The checked style may have other paddings or another font size, so toggling also needs a
        // new size hint.
        updateGeometry();
        update();
        if (QAccessible::isActive()) {
            // The flags say which states changed, not their new values; a tab reports a change of
            // selection as well as of its check.
            QAccessible::State changed;
            changed.checked = true;
            changed.selected = m_role == Role::tab;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        }
    });
}

void PillButton::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void PillButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void PillButton::setLeadingDot(std::optional<QColor> colour, double side)
{
    if (colour == m_dot && side == m_dotSide)
        return;
    m_dot = colour;
    m_dotSide = side;
    updateGeometry();
    update();
}

void PillButton::setStyle(const Style &style)
{
    if (style == m_style)
        return;
    m_style = style;
    updateGeometry();
    update();
}

void PillButton::setCheckedStyle(const Style &style)
{
    m_checkedStyle = style;
    update();
}

const PillButton::Style &PillButton::currentStyle() const
{
    return isChecked() && m_checkedStyle ? *m_checkedStyle : m_style;
}

double PillButton::margin() const
{
    const Style &style = currentStyle();
    if (style.shadow.alpha() == 0 || style.shadowBlur <= 0)
        return 0;
    // The widest ring grows by half the blur, and the offset moves it further: blur 8 with offset
    // (0, 2) needs 4 + 2 = 6, kept free on all four sides.
    return style.shadowBlur / 2.0 + std::max(std::abs(style.shadowOffset.x()), std::abs(style.shadowOffset.y()));
}

QSize PillButton::sizeHint() const
{
    const Style &style = currentStyle();
    const QFontMetricsF metrics(KitPainting::pixelFont(font(), style.fontPixels, style.weight));
    // With the default style, a title 40 wide and an icon give 24 + 40 + 11 + 4 = 79; rounding up
    // below keeps a lost fraction from eliding the title.
    double width = 2 * style.horizontalPadding + metrics.horizontalAdvance(m_title);
    if (m_dot)
        width += m_dotSide + style.spacing;
    else if (!m_symbol.isEmpty())
        width += style.iconSide + style.spacing;
    const double m = margin();
    return {int(std::ceil(width + 2 * m)), int(std::ceil(style.height + 2 * m))};
}

QRectF PillButton::plateRect() const
{
    const double m = margin();
    return QRectF(rect()).adjusted(m, m, -m, -m);
}

bool PillButton::hitButton(const QPoint &position) const
{
    // Clicks on the glow's margin do not count.
    return plateRect().contains(position);
}

void PillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Style &style = currentStyle();
    const QRectF plate = plateRect();
    if (style.shadow.alpha() > 0 && style.shadowBlur > 0) {
        // The glow in the plate's own colour, falling off outwards.
        painter.save();
        painter.setPen(Qt::NoPen);
        for (int step = style.shadowBlur; step > 0; --step) {
            const double grow = step / 2.0;
            QColor ring = style.shadow;
            // Rings overlap, so each is faint: with alpha 0.5 and blur 4 the outermost adds 0.05
            // and the innermost 0.2.
            ring.setAlphaF(float(style.shadow.alphaF() * (1.0 - double(step) / (style.shadowBlur + 1)) * 2.0 / style.shadowBlur));
            painter.setBrush(ring);
            painter.drawPath(KitPainting::roundedBoxPath(plate.translated(style.shadowOffset).adjusted(-grow, -grow, grow, grow),
                                                         style.cornerRadius + grow));
        }
        painter.restore();
    }
    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    // Pressed outranks hovered.
    const double brighten = isDown() ? 1.6 : isHovered() ? 1.3 : 1.0;
    fill.setColorAt(0, KitPainting::faded(style.fillTop, brighten));
    fill.setColorAt(1, KitPainting::faded(style.fillBottom, brighten));
    KitPainting::paintRoundedBox(painter, plate, style.cornerRadius, fill, style.outline, style.outlineWidth);
    if (hasKeyboardFocus())
        KitPainting::paintRoundedBox(painter, plate, style.cornerRadius, Qt::NoBrush, KitPainting::white(0.45), 1.5);

    const QColor text = isEnabled() ? style.text : KitPainting::faded(style.text, 0.4);
    const QFont labelFont = KitPainting::pixelFont(font(), style.fontPixels, style.weight);
    const QFontMetricsF metrics(labelFont);
    double leading = 0;
    if (m_dot)
        leading = m_dotSide + style.spacing;
    else if (!m_symbol.isEmpty())
        leading = style.iconSide + style.spacing;
    // A plate narrower than the hint shortens the title, not the icon or dot; the maximum below
    // keeps the title's width from going negative.
    const double available = plate.width() - 2 * style.horizontalPadding;
    const QString title = metrics.elidedText(m_title, Qt::ElideRight, std::max(0.0, available - leading));
    const double content = leading + metrics.horizontalAdvance(title);
    // Icon and elided title are centred together as one group: 55 wide on a plate centred at 50,
    // it starts at 22.5.
    double x = plate.center().x() - content / 2;
    const double midY = plate.center().y();
    if (m_dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_dot);
        painter.drawEllipse(QPointF(x + m_dotSide / 2, midY), m_dotSide / 2, m_dotSide / 2);
    } else if (!m_symbol.isEmpty()) {
        KitIcons::paint(painter, m_symbol, QRectF(x, midY - style.iconSide / 2.0, style.iconSide, style.iconSide), text);
    }
    x += leading;
    painter.setFont(labelFont);
    painter.setPen(text);
    painter.drawText(QRectF(x, plate.top(), plate.right() - x, plate.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
}
