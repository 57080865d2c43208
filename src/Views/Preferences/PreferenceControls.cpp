/*
 * Draws the settings controls by hand on top of QAbstractButton, which supplies the checked,
 * pressed and focus state that the paint code reads. The switch, the flat button and the segments
 * share one focus ring. A click or key press changes the button's state and sends its signals; the
 * quiet setters block signals around the same change, so code can show a stored value without it
 * looking like the user's choice. The picker turns the toggled signals of its buttons into one
 * picked signal with an index.
 */
#include "Views/Preferences/PreferenceControls.h"

#include "Views/Kit/KitIcons.h"
#include "Views/Preferences/PreferenceStyle.h"
#include "Views/Kit/KeyboardFocus.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyleOptionButton>

using namespace Qt::Literals::StringLiterals;
using PreferenceStyle::white;

namespace {

// Insets the shape by 1 so that the 2-wide stroke stays within it. The pen and brush are left
// changed, so callers draw the ring last.
void paintFocusRing(QPainter &painter, const QRectF &shape, double radius)
{
    painter.setPen(QPen(QColor::fromRgbF(0.42f, 0.64f, 1.0f, 0.9f), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius, radius);
}

} // namespace

// ---- PreferenceSwitch ----

PreferenceSwitch::PreferenceSwitch(const QColor &tint, QWidget *parent)
    : QAbstractButton(parent)
    , m_tint(tint)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PreferenceSwitch::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void PreferenceSwitch::setCheckedQuietly(bool on)
{
    // Holds back the signals of the switch until the function returns, toggled included.
    const QSignalBlocker quiet(this);
    setChecked(on);
    update();
}

QSize PreferenceSwitch::sizeHint() const
{
    return {38, 22};
}

bool PreferenceSwitch::hitButton(const QPoint &position) const
{
    // The whole rectangle takes clicks, the corners outside the capsule too.
    return rect().contains(position);
}

void PreferenceSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? m_tint : white(0.16));
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    // At the hinted 38 by 22 the track runs from 1 to 37 and is 20 high, so the knob is 16 wide
    // and sits at x 3 when off and at 37 - 2 - 16 = 19 when on.
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(isDown() ? QColor(225, 225, 225) : QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus())
        paintFocusRing(painter, QRectF(rect()), radius + 1);
}

// ---- FlatButton ----

FlatButton::FlatButton(const QString &text, const Look &look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(look.font);
    // Ringed only when the keyboard brought the focus, not after a click or the window's opening.
    m_keyboardFocus = new KeyboardFocus(this);
}

void FlatButton::setLook(const Look &look)
{
    // An equal look returns early, so setting the same one again costs no repaint.
    if (look == m_look)
        return;
    const bool resized = look.font != m_look.font || look.paddingX != m_look.paddingX || look.height != m_look.height
                         || look.glyph.isEmpty() != m_look.glyph.isEmpty();
    m_look = look;
    setFont(look.font);
    if (resized)
        updateGeometry();
    update();
}

void FlatButton::setCheckedQuietly(bool on)
{
    const QSignalBlocker quiet(this);
    // Has no effect unless the button was made checkable, which the constructor does not do.
    setChecked(on);
}

QSize FlatButton::sizeHint() const
{
    // Adds up the width the way paintEvent does: text 40 wide, glyph 10, spacing 6 and padding 12
    // give 40 + 16 + 24 = 80. Spacing counts only when there is both a glyph and a text.
    const QFontMetrics metrics(m_look.font);
    int width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    if (!m_look.glyph.isEmpty())
        width += m_look.glyphSide + (text().isEmpty() ? 0 : m_look.spacing);
    const int contentHeight = std::max(metrics.height(), m_look.glyphSide);
    return {width + 2 * m_look.paddingX, m_look.height > 0 ? m_look.height : contentHeight};
}

bool FlatButton::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Disabled wins over pressed, and the opacity applies to all the drawing that follows, the
    // focus ring included.
    if (!isEnabled())
        painter.setOpacity(0.4);
    else if (isDown())
        painter.setOpacity(0.7);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_look.fill.alpha() > 0 || m_look.outline.alpha() > 0) {
        painter.setPen(m_look.outline.alpha() > 0 ? QPen(m_look.outline, 1) : Qt::NoPen);
        painter.setBrush(m_look.fill);
        painter.drawRoundedRect(shape, m_look.radius, m_look.radius);
    }
    const QFontMetrics metrics(m_look.font);
    const bool hasGlyph = !m_look.glyph.isEmpty();
    const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int contentWidth = textWidth + (hasGlyph ? m_look.glyphSide + (textWidth > 0 ? m_look.spacing : 0) : 0);
    // Centred content does not look at the padding: 56 of content in a width of 100 starts at 22,
    // and after a glyph of 10 and spacing of 6 the text starts at 38.
    double x = m_look.leading ? m_look.paddingX : (width() - contentWidth) / 2.0;
    const double midY = height() / 2.0;
    if (hasGlyph) {
        const QColor glyphColour = m_look.glyphColour.alpha() > 0 ? m_look.glyphColour : m_look.text;
        KitIcons::paint(painter, m_look.glyph, QRectF(x, midY - m_look.glyphSide / 2.0, m_look.glyphSide, m_look.glyphSide),
                        glyphColour);
        x += m_look.glyphSide + m_look.spacing;
    }
    if (textWidth > 0) {
        painter.setFont(m_look.font);
        painter.setPen(m_look.text);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    if (m_keyboardFocus->isShown())
        paintFocusRing(painter, QRectF(rect()), std::max(4.0, m_look.radius));
}

// Returns the button without a parent, so the caller has to place or own it. With no text the
// cross is the whole content and is centred, and the accessible name has to stand in for the
// missing text.
FlatButton *makeCloseButton(int side, int crossSide, double fillOpacity, double radius)
{
    FlatButton::Look look;
    look.font = PreferenceStyle::font(crossSide, QFont::DemiBold);
    look.fill = white(fillOpacity);
    look.radius = radius;
    look.height = side;
    look.glyph = u"xmark"_s;
    look.glyphSide = crossSide;
    auto *close = new FlatButton(QString(), look);
    close->setFixedSize(side, side);
    close->setAccessibleName(QStringLiteral("关闭"));
    return close;
}

// ---- SegmentedPicker ----

namespace {

class SegmentButton final : public QAbstractButton {
public:
    SegmentButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // Exclusivity works among siblings, so the segments of one picker must share a parent;
        // checking one then unchecks the one checked before.
        setAutoExclusive(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(PreferenceStyle::font(11, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text()) + 24, 24}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(white(isDown() ? 0.16 : 0.22));
            painter.drawRoundedRect(shape, 5, 5);
        }
        painter.setPen(white(isChecked() ? 1.0 : 0.7));
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus())
            paintFocusRing(painter, QRectF(rect()), 6);
    }
};

} // namespace

SegmentedPicker::SegmentedPicker(const QString &accessibleName, const QStringList &options, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(accessibleName);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < options.size(); ++i) {
        auto *button = new SegmentButton(options[i], this);
        button->setAccessibleName(options[i]);
        // Moving from one segment to another sends toggled twice, off for the old and on for the
        // new, and only the second gets through. The index is stored before the signal, so a slot
        // that reads currentIndex sees the new choice.
        connect(button, &QAbstractButton::toggled, this, [this, i](bool on) {
            if (!on || i == m_current)
                return;
            m_current = i;
            emit picked(i);
        });
        layout->addWidget(button);
        m_options.append(button);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SegmentedPicker::setCurrentIndex(int index)
{
    // An index out of range is ignored, so passing -1 does not clear the choice.
    if (index < 0 || index >= m_options.size())
        return;
    m_current = index;
    // Only the chosen button is silenced. The one it replaces still sends toggled(false), which
    // the handler drops.
    const QSignalBlocker quiet(m_options[index]);
    m_options[index]->setChecked(true);
    update();
}

void SegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(white(0.1), 1));
    painter.setBrush(white(0.06));
    // Only the trough is painted here; the segments are child widgets and draw on top of it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}

// ---- Divider ----

Divider::Divider(double opacity, QWidget *parent)
    : QWidget(parent)
    , m_opacity(opacity)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), white(m_opacity));
}
