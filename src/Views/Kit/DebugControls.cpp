/*
 * Implements painted buttons, labels, sliders and switches. Looks are plain value structs built by
 * the ButtonLooks functions and given to a button, which compares them with its current look and
 * then repaints, and asks for a new layout when its measurements differ. The size hints and paint
 * methods work from the same fonts, paddings and gaps, so a change to one needs the same change in
 * the other. The slider converts between its integer positions and real values through its range,
 * and reports user edits only.
 */
#include "Views/Kit/DebugControls.h"

#include "Views/Kit/KitPainting.h"
#include "Views/Kit/DebugAccessibility.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KeyboardFocus.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pixels between symbol and title, used by the hints and the painting of both buttons and symbol
// labels.
constexpr int symbolGap = 4;

QString rgba(const QColor &c)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

namespace DebugPainting {

void paintCard(QPainter &painter, const QRectF &rect, double radius, const QColor &fill, const QColor &outline)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1 pixel pen is centred on its path, so the half pixel inset makes it cover whole pixels:
    // for a rectangle from 0 to 100 the line runs along 0.5 and 99.5 and stays inside the edges.
    const QRectF shape = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(outline.alpha() > 0 ? QPen(outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, radius, radius);
    painter.restore();
}

} // namespace DebugPainting

using DebugPainting::white;

namespace ButtonLooks {

ButtonLook bordered(ControlSize size, const QColor &tint)
{
    ButtonLook look;
    // The tint's own opacity scales the fill and the outline: a tint at 0.5 asks for a fill of
    // 0.08 and an outline of 0.15. An invalid colour, the default argument, selects the white
    // look.
    look.fill = tint.isValid() ? DebugPainting::withOpacity(tint, 0.16 * tint.alphaF()) : white(0.1);
    look.outline = tint.isValid() ? DebugPainting::withOpacity(tint, 0.3 * tint.alphaF()) : white(0.12);
    look.text = tint.isValid() ? tint : white(0.88);
    switch (size) {
    case ControlSize::mini:
        // These values are positional and follow the field order of ButtonLook: radius 5, font 9,
        // weight, height 20, padding 6, symbol 9. Reordering the struct's fields would silently
        // change all three sizes.
        look = {look.fill, look.outline, look.text, 5, 9, QFont::Normal, 20, 6, 9};
        break;
    case ControlSize::small:
        look = {look.fill, look.outline, look.text, 6, 10, QFont::Normal, 24, 8, 10};
        break;
    case ControlSize::regular:
        look = {look.fill, look.outline, look.text, 7, 11, QFont::Normal, 28, 10, 12};
        break;
    }
    return look;
}

ButtonLook prominent(ControlSize size, const QColor &tint)
{
    // Only the measurements of the bordered look survive; the three colours are replaced below.
    ButtonLook look = bordered(size, tint);
    look.fill = tint;
    look.outline = Qt::transparent;
    look.text = Qt::white;
    return look;
}

ButtonLook plain(const QColor &text, int fontPixels)
{
    ButtonLook look;
    look.text = text;
    look.fontPixels = fontPixels;
    // The height follows the font, so a 10 pixel title gives a button 22 high.
    look.height = fontPixels + 12;
    look.padding = 4;
    return look;
}

ButtonLook chip(const QColor &fill, const QColor &outline, const QColor &text, bool selected, int height)
{
    ButtonLook look;
    look.fill = fill;
    look.outline = outline;
    look.text = text;
    look.weight = selected ? QFont::DemiBold : QFont::Normal;
    look.height = height;
    return look;
}

} // namespace ButtonLooks

DebugButton::DebugButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_keyboardFocus(new KeyboardFocus(this))
{
    DebugAccessibility::install();
    setText(title);
    // Tab focus only: a mouse click does not move the keyboard focus to the button.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void DebugButton::setLook(const ButtonLook &look)
{
    if (look == m_look)
        return;
    const bool resized = look.height != m_look.height || look.fontPixels != m_look.fontPixels ||
                         look.weight != m_look.weight || look.padding != m_look.padding;
    m_look = look;
    if (resized)
        updateGeometry();
    update();
}

void DebugButton::setSymbol(const QString &name)
{
    if (name == m_symbol)
        return;
    m_symbol = name;
    updateGeometry();
    update();
}

QFont DebugButton::titleFont() const
{
    return KitPainting::pixelFont(font(), m_look.fontPixels, m_look.weight);
}

QSize DebugButton::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    // With padding 8, a title 40 wide and a 10 pixel symbol, this comes to 16 + 40 + 10 + 4 = 70.
    // The gap counts only when there is both a symbol and a title.
    int width = 2 * m_look.padding + metrics.horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        width += m_look.symbolPixels + (text().isEmpty() ? 0 : symbolGap);
    return {width, m_look.height};
}

QSize DebugButton::minimumSizeHint() const
{
    // A layout may squeeze the button down to its paddings and one symbol, 26 in the default look;
    // the title is then elided in paintEvent(). A button whose full width is already smaller keeps
    // that width.
    return {std::min(sizeHint().width(), 2 * m_look.padding + m_look.symbolPixels), m_look.height};
}

void DebugButton::enterEvent(QEnterEvent *event)
{
    // No hover flag is kept: paintEvent() asks underMouse(), so entering and leaving only have to
    // trigger a repaint.
    QAbstractButton::enterEvent(event);
    update();
}

void DebugButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}


void DebugButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.55);
    // The press is tested before the hover, since a pressed button is normally under the pointer
    // too. A fully transparent fill has nothing to lighten or darken, so it gets a faint white
    // instead, and the raised hover opacity is capped at 1.
    QColor fill = m_look.fill;
    // Hover lightens and a press darkens, so the pointer is answered.
    if (isEnabled() && isDown())
        fill = fill.alpha() > 0 ? fill.darker(125) : white(0.08);
    else if (isEnabled() && underMouse())
        fill = fill.alpha() > 0 ? DebugPainting::withOpacity(fill.lighter(118), std::min(1.0, fill.alphaF() * 1.15)) : white(0.05);
    DebugPainting::paintCard(painter, rect(), m_look.radius, fill, m_look.outline);
    if (m_keyboardFocus->isShown()) {
        painter.setPen(QPen(white(0.7), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_look.radius, m_look.radius);
    }

    const QFont font = titleFont();
    const QFontMetrics metrics(font);
    const int textWidth = std::min(metrics.horizontalAdvance(text()), width() - 2 * m_look.padding);
    const int symbolWidth = m_symbol.isEmpty() ? 0 : m_look.symbolPixels + (text().isEmpty() ? 0 : symbolGap);
    // Symbol and title are centred as one group: in a width of 100 with a title of 40 and a symbol
    // of 10 plus the gap of 4, the symbol starts at 23 and the title at 37.
    double left = (width() - textWidth - symbolWidth) / 2.0;
    if (!m_symbol.isEmpty()) {
        const double side = m_look.symbolPixels;
        KitIcons::paint(painter, m_symbol, QRectF(left, (height() - side) / 2.0, side, side), m_look.text);
        left += symbolWidth;
    }
    painter.setFont(font);
    painter.setPen(m_look.text);
    // The rectangle and the elision both get one pixel more than the measured width, so a title
    // that just fits is not cut.
    painter.drawText(QRectF(left, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, textWidth + 1));
}

// `close` is written without a check and must not be null. The row comes back without a parent, so
// the caller has to put it into a layout; the labels and the button belong to `parent`.
QHBoxLayout *makeSheetTitleRow(const QString &title, const QString &subtitle, DebugButton **close, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(makeLabel(title, 20, QFont::Bold, Qt::white, parent));
    titles->addWidget(makeLabel(subtitle, 10, QFont::Normal, DebugPanel::secondaryTextColor(), parent));
    row->addLayout(titles);
    row->addStretch();
    auto *button = new DebugButton(QString(), parent);
    button->setSymbol(u"xmark.circle.fill"_s);
    ButtonLook look = ButtonLooks::plain(DebugPanel::secondaryTextColor(), 10);
    // The plain look would give a height of 22; the larger symbol gets 24 here.
    look.symbolPixels = 18;
    look.height = 24;
    button->setLook(look);
    button->setAccessibleName(u"关闭"_s);
    button->setToolTip(u"关闭"_s);
    row->addWidget(button, 0, Qt::AlignTop);
    *close = button;
    return row;
}

QLabel *makeLabel(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(KitPainting::pixelFont(label->font(), pixels, weight));
    setLabelColour(label, colour);
    return label;
}

void setLabelColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    // Setting a palette sends a change event and repaints, so an unchanged colour stops here and
    // callers may repeat it freely.
    if (palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

SymbolLabel::SymbolLabel(const QString &symbol, const QString &title, int pixels, QFont::Weight weight, QWidget *parent)
    : QLabel(title, parent)
    , m_symbol(symbol)
{
    setFont(KitPainting::pixelFont(font(), pixels, weight));
}

void SymbolLabel::setSymbolColour(const QColor &colour)
{
    if (colour == m_symbolColour)
        return;
    m_symbolColour = colour;
    update();
}

QSize SymbolLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The symbol's square is two pixels larger than the font: 13 for an 11 pixel font, which puts
    // the title at 17. pixelSize() is -1 for a font set in points, so the label's font must stay
    // one sized in pixels. paintEvent() repeats this sum.
    const int symbol = font().pixelSize() + 2;
    return {symbol + symbolGap + metrics.horizontalAdvance(text()), std::max(symbol, metrics.height())};
}

void SymbolLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double symbol = font().pixelSize() + 2;
    KitIcons::paint(painter, m_symbol, QRectF(0, (height() - symbol) / 2.0, symbol, symbol), m_symbolColour);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(symbol + symbolGap, 0, width() - symbol - symbolGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

DebugSlider::DebugSlider(const DebugValueRange &range, const QString &accessibleName, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , m_range(range)
{
    // The slider itself counts whole steps from 0; real values exist only through m_range.
    setRange(0, range.steps());
    // A page is a tenth of the range, but at least one step: 50 steps give 5, while 6 steps would
    // give 0 and leave the page keys dead.
    setPageStep(std::max(1, range.steps() / 10));
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QSlider::valueChanged, this, [this](int position) { emit valueEdited(m_range.valueAt(position)); });
    // m_tint is still invalid here, so this first call passes the equality check and installs the
    // style sheet.
    setTint(white(0.6));
}

void DebugSlider::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    // Only the sub-page, the part left of the handle, takes the tint. The handle's margin of -5
    // lets it stand out of the 4 pixel groove on both sides: 4 + 5 + 5 = 14, its height.
    setStyleSheet(u"QSlider { min-height: 18px; }"
                  "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: rgba(255,255,255,31); }"
                  "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                  "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0; border-radius: 7px;"
                  " background: rgb(236,238,242); border: 1px solid rgba(0,0,0,60); }"
                  "QSlider::handle:horizontal:focus { border: 2px solid rgba(255,255,255,180); }"_s.arg(rgba(tint)));
}

void DebugSlider::showValue(double value, const QString &valueText)
{
    // Blocks valueChanged() until the method returns, so the lambda from the constructor does not
    // emit valueEdited() and a value shown from the model is not written back. The handle still
    // moves, because the repaint does not depend on that signal.
    const QSignalBlocker quiet(this);
    setValue(m_range.positionOf(value));
    setAccessibleDescription(valueText);
}

DebugSwitch::DebugSwitch(const QString &accessibleName, ControlSize size, QWidget *parent)
    : QCheckBox(parent)
    , m_size(size)
    , m_keyboardFocus(new KeyboardFocus(this))
{
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DebugSwitch::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

QSize DebugSwitch::sizeHint() const
{
    switch (m_size) {
    case ControlSize::mini: return {26, 15};
    case ControlSize::small: return {32, 18};
    case ControlSize::regular: return {38, 22};
    }
    return {32, 18};
}

// The stock check box accepts clicks only around its styled indicator and text; here the whole
// widget counts, matching the painted track.
bool DebugSwitch::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void DebugSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    // The track keeps its hinted size and is centred, even when the widget is given more room.
    const QSize track = sizeHint();
    const QRectF shape(QPointF((width() - track.width()) / 2.0, (height() - track.height()) / 2.0), QSizeF(track));
    const double radius = shape.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? m_tint : white(0.2));
    painter.drawRoundedRect(shape, radius, radius);
    const double inset = 1.5;
    const double knob = shape.height() - 2 * inset;
    // For the small size, 32 by 18, the knob is 15 wide; its left edge is at 1.5 when off and at
    // 32 - 1.5 - 15 = 15.5 when on.
    const double left = isChecked() ? shape.right() - inset - knob : shape.left() + inset;
    painter.setBrush(QColor(246, 247, 250));
    painter.drawEllipse(QRectF(left, shape.top() + inset, knob, knob));
    if (m_keyboardFocus->isShown()) {
        painter.setPen(QPen(white(0.7), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
}

