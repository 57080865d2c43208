/*
 * Draws the sheets' panels, buttons and segments with QPainter, and fits a label's text to its
 * width by changing its font. A SheetButton keeps its appearance in one Look value, so restyling
 * it means handing over a new Look. SegmentedControl puts a row of checkable SheetButtons on a
 * RoundedPanel and keeps one current index that their checked states follow. A user's toggle comes
 * in through the button's `toggled` signal and goes out as `chosen`, while setCurrentIndex() and
 * setTint() change the control silently.
 */
#include "Views/Editors/SheetControls.h"

#include "Views/Editors/SheetKit.h"

#include <QBoxLayout>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

// ---- RoundedPanel ----

RoundedPanel::RoundedPanel(double radius, const QColor &fill, std::optional<QColor> outline, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill)
    , m_outline(outline)
{
}

void RoundedPanel::setColours(const QColor &fill, std::optional<QColor> outline)
{
    if (fill == m_fill && outline == m_outline)
        return;
    m_fill = fill;
    m_outline = outline;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-pixel pen is centred on its path, so the outline runs half a pixel inside: in a 100 × 40
    // panel from (0.5, 0.5) to (99.5, 39.5). Along the very edge, half of the line would be cut
    // off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_outline ? QPen(*m_outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    if (m_radius > 0)
        painter.drawRoundedRect(m_outline ? box : QRectF(rect()), m_radius, m_radius);
    else
        painter.drawRect(m_outline ? box : QRectF(rect()));
}

// ---- FittingLabel ----

FittingLabel::FittingLabel(const QFont &font, double minimumScale, QWidget *parent)
    : QLabel(parent)
    , m_font(font)
    , m_minimumScale(minimumScale)
{
    setFont(font);
}

// QLabel::setText is not virtual, so call this through a FittingLabel: a call through a QLabel
// pointer skips the fit() below.
void FittingLabel::setText(const QString &text)
{
    QLabel::setText(text);
    // The width it has now was laid out for the old text; the layout's next pass refits it.
    updateGeometry();
    fit();
}

QSize FittingLabel::sizeHint() const
{
    // Measured in m_font, not font(): the current font may already be shrunk, and a hint taken
    // from it would keep the label small.
    const QFontMetrics full(m_font);
    const QMargins margins = contentsMargins();
    return {full.horizontalAdvance(text()) + margins.left() + margins.right() + 2 * margin(),
            std::max(QLabel::sizeHint().height(), full.height() + margins.top() + margins.bottom())};
}

QSize FittingLabel::minimumSizeHint() const
{
    // May be squeezed: the font shrinks instead.
    return {0, QLabel::minimumSizeHint().height()};
}

void FittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FittingLabel::fit()
{
    // Starts from the full size each time, so the text can grow back as well as shrink. A 13-pixel
    // font with a scale of 0.7 has its floor at ceil(9.1) = 10, so 13, 12, 11 and 10 are tried in
    // turn; 10 is accepted even if the text is still too wide. The font must be set in pixels, as
    // pixelSize() is -1 for one set in points.
    QFont fitted = m_font;
    const int full = m_font.pixelSize();
    const int smallest = int(std::ceil(full * m_minimumScale));
    for (int pixels = full; pixels >= smallest; --pixels) {
        fitted.setPixelSize(pixels);
        if (QFontMetrics(fitted).horizontalAdvance(text()) <= width() || pixels == smallest)
            break;
    }
    if (fitted != font())
        setFont(fitted);
}

// ---- SheetButton ----

SheetButton::SheetButton(const QString &text, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setText(text);
    if (m_look.size.isValid())
        setFixedSize(m_look.size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void SheetButton::setLook(Look look)
{
    // Replaces the whole look and merges nothing from the old one. A new look without a valid size
    // leaves the fixed size set earlier in force.
    m_look = std::move(look);
    if (m_look.size.isValid())
        setFixedSize(m_look.size);
    update();
}

void SheetButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF box(rect());
    const std::optional<QColor> fillColour = isChecked() && m_look.checkedFill ? m_look.checkedFill : m_look.fill;
    if (fillColour || m_look.outline) {
        QColor fill = fillColour.value_or(Qt::transparent);
        if (isDown())
            fill = fill.darker(115);
        painter.setPen(m_look.outline ? QPen(*m_look.outline, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill);
        const QRectF shape = m_look.outline ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box;
        painter.drawRoundedRect(shape, m_look.radius, m_look.radius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(SheetKit::white(0.5), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius, m_look.radius);
    }

    QColor foreground = isChecked() && m_look.checkedForeground ? *m_look.checkedForeground : m_look.foreground;
    // A look without a plain fill shows a press in its text and glyph: an opacity of 0.5 becomes
    // 0.75, capped at 1.
    if (isDown() && !m_look.fill)
        foreground.setAlphaF(std::min(1.0f, foreground.alphaF() + 0.25f));
    painter.setFont(m_look.font);
    const QFontMetricsF metrics(m_look.font);
    // Glyph, gap and text are centred as one group. In a button 100 wide with a 10-pixel glyph,
    // the text may take 85; a text of 40 makes a group of 55 that starts at 22.5, with the text at
    // 37.5.
    const double gap = text().isEmpty() || !m_look.glyph ? 0 : 5;
    const double glyphWidth = m_look.glyph ? m_look.glyphSize : 0;
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, box.width() - glyphWidth - gap));
    const double textWidth = metrics.horizontalAdvance(shown);
    double x = box.center().x() - (glyphWidth + gap + textWidth) / 2;
    if (m_look.glyph) {
        const QRectF glyphBox(x, box.center().y() - m_look.glyphSize / 2.0, m_look.glyphSize, m_look.glyphSize);
        KitIcons::paint(painter, *m_look.glyph, glyphBox, foreground, m_look.glyphWeight);
        x += glyphWidth + gap;
    }
    if (!text().isEmpty()) {
        painter.setPen(foreground);
        painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }
}

// ---- SegmentedControl ----

SegmentedControl::SegmentedControl(const QStringList &titles, int segmentWidth, QWidget *parent)
    : QWidget(parent)
    , m_segmentWidth(segmentWidth)
    , m_tint(SheetKit::white(0.16))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *track = new RoundedPanel(7, SheetKit::white(0.055), SheetKit::white(0.07));
    outer->addWidget(track);
    auto *row = new QHBoxLayout(track);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        auto *segment = new SheetButton(titles[i], look());
        segment->setCheckable(true);
        segment->setChecked(i == m_current);
        // Toggled rather than clicked: a screen reader's toggle action comes this way too.
        connect(segment, &QAbstractButton::toggled, this, [this, segment, i](bool on) {
            if (on && int(i) != m_current) {
                // Moves m_current before `chosen` goes out, so a listener that asks currentIndex()
                // gets the new segment.
                setCurrentIndex(int(i));
                emit chosen(int(i));
            } else if (!on && int(i) == m_current) {
                // The chosen segment stays chosen.
                const QSignalBlocker quiet(segment);
                segment->setChecked(true);
            }
        });
        row->addWidget(segment);
        m_segments.push_back(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

SheetButton::Look SegmentedControl::look() const
{
    // Dark text on a light tint (the bright green), white on the others.
    const double luminance = 0.2126 * m_tint.redF() + 0.7152 * m_tint.greenF() + 0.0722 * m_tint.blueF();
    // Pure green gives 0.7152 and gets dark text; pure red gives 0.2126 and gets white.
    const QColor onTint = luminance > 0.6 ? QColor::fromRgbF(0, 0, 0, 0.84f) : QColor(Qt::white);
    // Filled by position in the order Look declares its members, so a member added or moved there
    // shifts these values.
    return {{m_segmentWidth, 22}, 5, std::nullopt, Qt::white, SheetKit::font(11, QFont::DemiBold), m_tint,
            std::nullopt, 10, 1, std::nullopt, onTint};
}

void SegmentedControl::setCurrentIndex(int index)
{
    // The segments are kept quiet, so a change made by code emits no `chosen`. An index outside
    // the row leaves no segment checked.
    m_current = index;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const QSignalBlocker quiet(m_segments[i]);
        m_segments[i]->setChecked(int(i) == index);
    }
}

void SegmentedControl::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    for (SheetButton *segment : m_segments)
        segment->setLook(look());
}
