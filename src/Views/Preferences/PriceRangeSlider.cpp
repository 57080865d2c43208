/*
 * Draws a two-thumb price slider and turns mouse drags and key presses into new prices. A left
 * press that hits a thumb sets its drag flag, and moves then go through dragTo() to write(); keys
 * reach write() through the model's keyMoved(). write() stores the price, updates the accessible
 * text, asks for a repaint and then emits the changed signal. setValues() is the host's way in and
 * emits neither signal. Painting, hit testing and the badge share the model's xPosition(), so what
 * is drawn is what can be hit.
 */
#include "Views/Preferences/PriceRangeSlider.h"

#include "ViewModels/Shared/Palette.h"
#include "Views/Preferences/PreferenceStyle.h"
#include "Views/Preferences/PreferencesAccessibility.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
namespace Model = PriceRangeSliderModel;
using Model::thumbSize;

namespace {

const QColor thumbFill = QColor::fromRgbF(0.08f, 0.085f, 0.11f);
const QColor standardOrange = Palette::systemOrange();
using PreferenceStyle::withOpacity;

} // namespace

PriceRangeSlider::PriceRangeSlider(double lowerValue, double upperValue, Model::Range bounds, double step,
                                   double currentValue, PriceColorStyle colorStyle, QWidget *parent)
    : QWidget(parent)
    , m_lower(lowerValue)
    , m_upper(upperValue)
    , m_bounds(bounds)
    , m_step(step)
    , m_currentValue(currentValue)
    , m_colorStyle(colorStyle)
{
    PreferencesAccessibility::install();
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(76);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"价格监控区间"_s);
    setAccessibleDescription(accessibleValueText());
}

void PriceRangeSlider::setValues(double lowerValue, double upperValue)
{
    // Neither path emits lowerValueChanged or upperValueChanged, so a host that answers those
    // signals by calling back here starts no loop.
    if (lowerValue == m_lower && upperValue == m_upper)
        return;
    m_lower = lowerValue;
    m_upper = upperValue;
    announce();
    update();
}

double PriceRangeSlider::thumbCentre(Thumb thumb) const
{
    // xPosition() gives the thumb's left edge, hence the half thumb added here and in
    // paintEvent().
    return Model::xPosition(thumb == Thumb::lower ? m_lower : m_upper, trackWidth(), m_bounds) + thumbSize / 2;
}

QString PriceRangeSlider::accessibleValueText() const
{
    return Model::accessibleValue(m_lower, m_upper);
}

void PriceRangeSlider::announce()
{
    // The description is renewed before the event goes out, so a reader that asks back finds the
    // new text.
    setAccessibleDescription(accessibleValueText());
    QAccessibleValueChangeEvent event(this, accessibleValueText());
    QAccessible::updateAccessibility(&event);
}

void PriceRangeSlider::write(Thumb thumb, double value)
{
    double &slot = thumb == Thumb::lower ? m_lower : m_upper;
    // A drag within the same step gives the same price and ends here, without an announcement or a
    // signal.
    if (value == slot)
        return;
    slot = value;
    announce();
    update();
    // The signal comes last, so a slot that reads lowerValue() or upperValue() gets the new price.
    if (thumb == Thumb::lower)
        emit lowerValueChanged(value);
    else
        emit upperValueChanged(value);
}

void PriceRangeSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const double x = event->position().x();
    const double y = event->position().y();
    // The target is the square around the thumb's circle, so its corners count as hits too.
    const auto hits = [&](Thumb thumb) {
        const double left = thumbCentre(thumb) - thumbSize / 2;
        return x >= left && x <= left + thumbSize && std::abs(y - trackCentreY()) <= thumbSize / 2;
    };
    // The upper thumb is drawn on top, so it takes a press where they overlap.
    if (hits(Thumb::upper))
        m_draggingUpper = true;
    else if (hits(Thumb::lower))
        m_draggingLower = true;
    else
        return;
    // setFocus() raises no focus event when the slider already has the focus, so the flag is
    // cleared here as well as in focusInEvent().
    m_keyboardFocus = false;
    // Later arrow keys go on with the thumb pressed last; focusInEvent() leaves this choice alone
    // for a mouse reason.
    m_focused = m_draggingUpper ? Thumb::upper : Thumb::lower;
    setFocus(Qt::MouseFocusReason);
    dragTo(x);
}

void PriceRangeSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_draggingLower || m_draggingUpper)
        dragTo(event->position().x());
}

void PriceRangeSlider::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_draggingLower && !m_draggingUpper)
        return;
    m_draggingLower = false;
    m_draggingUpper = false;
    // The price stays as the last move left it; the repaint takes away the badge that the drag
    // showed.
    update();
}

void PriceRangeSlider::dragTo(double x)
{
    // The other thumb's price goes in as the limit, so the two cannot cross.
    if (m_draggingLower)
        write(Thumb::lower, Model::draggedLower(x, trackWidth(), m_bounds, m_step, m_upper));
    else if (m_draggingUpper)
        write(Thumb::upper, Model::draggedUpper(x, trackWidth(), m_bounds, m_step, m_lower));
    // write() asks for no repaint when the price is unchanged, yet a press must still bring up the
    // badge.
    update();
}

void PriceRangeSlider::keyPressEvent(QKeyEvent *event)
{
    using Model::KeyMove;
    std::optional<KeyMove> move;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: move = KeyMove::stepDown; break;
    case Qt::Key_Right:
    case Qt::Key_Up: move = KeyMove::stepUp; break;
    case Qt::Key_PageDown: move = KeyMove::pageDown; break;
    case Qt::Key_PageUp: move = KeyMove::pageUp; break;
    case Qt::Key_Home: move = KeyMove::toLow; break;
    case Qt::Key_End: move = KeyMove::toHigh; break;
    // The base class ignores the key, so it travels on to the parent; this is how Escape reaches
    // the sheet. Returning here also means that move holds a value below.
    default: QWidget::keyPressEvent(event); return;
    }
    // Set before write(), so that the repaint it asks for shows the badge even after a mouse
    // press.
    m_keyboardFocus = true;
    write(m_focused, Model::keyMoved(m_focused, *move, m_lower, m_upper, m_bounds, m_step));
}

void PriceRangeSlider::focusInEvent(QFocusEvent *event)
{
    // Tab enters at the lower thumb and Backtab at the upper one. Other reasons, such as the
    // window becoming active again, keep the thumb chosen before but show no badge.
    if (event->reason() == Qt::TabFocusReason)
        m_focused = Thumb::lower;
    else if (event->reason() == Qt::BacktabFocusReason)
        m_focused = Thumb::upper;
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QWidget::focusInEvent(event);
    update();
}

void PriceRangeSlider::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QWidget::focusOutEvent(event);
    update();
}

bool PriceRangeSlider::showsBadge(Thumb thumb) const
{
    // While the pointer drags a thumb, or the keyboard moves it; a released thumb keeps no badge.
    return isDragging(thumb) || (m_keyboardFocus && hasFocus() && m_focused == thumb);
}

bool PriceRangeSlider::focusNextPrevChild(bool next)
{
    // Tab goes from the lower thumb to the upper one before it leaves the slider.
    if (hasFocus() && next && m_focused == Thumb::lower) {
        // Returning true tells Qt that the Tab is used up. The widget focus stays here and no
        // focus event comes, so the repaint has to be asked for.
        m_focused = Thumb::upper;
        update();
        return true;
    }
    if (hasFocus() && !next && m_focused == Thumb::upper) {
        m_focused = Thumb::lower;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void PriceRangeSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double track = trackWidth();
    const double midY = trackCentreY();
    // These are left edges of thumbs; the track, band and price mark add half a thumb to line up
    // with the centres.
    const double lowerX = Model::xPosition(m_lower, track, m_bounds);
    const double upperX = Model::xPosition(m_upper, track, m_bounds);
    const double currentX = Model::xPosition(m_currentValue, track, m_bounds);
    const QColor loss = PriceColors::lossColor(m_colorStyle);
    const QColor gain = PriceColors::gainColor(m_colorStyle);

    painter.setPen(Qt::NoPen);
    painter.setBrush(PreferenceStyle::white(0.09));
    painter.drawRoundedRect(QRectF(thumbSize / 2, midY - 2.5, std::max(0.0, width() - thumbSize), 5), 2.5, 2.5);

    // At least 2 wide, so the band and its gradient keep a length when the two prices meet.
    const QRectF band(lowerX + thumbSize / 2, midY - 2.5, std::max(2.0, upperX - lowerX), 5);
    // The gradient spans the band and not the track, so the orange stays halfway between the
    // thumbs wherever they are.
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0, loss);
    gradient.setColorAt(0.5, standardOrange);
    gradient.setColorAt(1, gain);
    painter.setBrush(gradient);
    painter.drawRoundedRect(band, 2.5, 2.5);

    painter.setBrush(PreferenceStyle::white(0.72));
    painter.drawRect(QRectF(currentX + thumbSize / 2, midY - 9, 1, 18));

    const bool focused = hasFocus();
    paintThumb(painter, lowerX, loss, m_lower, showsBadge(Thumb::lower), focused && m_focused == Thumb::lower);
    // Painted last to stay on top; mousePressEvent() tests the upper thumb first for the same
    // reason, so both orders must change together.
    paintThumb(painter, upperX, gain, m_upper, showsBadge(Thumb::upper), focused && m_focused == Thumb::upper);
}

void PriceRangeSlider::paintThumb(QPainter &painter, double x, const QColor &colour, double value, bool badge,
                                  bool focused) const
{
    const QRectF circle(x, trackCentreY() - thumbSize / 2, thumbSize, thumbSize);
    // A soft glow of the thumb's colour.
    for (int ring = 5; ring > 0; --ring) {
        painter.setPen(Qt::NoPen);
        // The discs overlap and build up towards the thumb: ring 5 has opacity 0.07 × 1/3, about
        // 0.023, and ring 1 has 0.07 × 5/3, about 0.117. The five add up to 0.35.
        painter.setBrush(withOpacity(colour, 0.35 / 5 * (6 - ring) / 3));
        painter.drawEllipse(circle.adjusted(-ring, -ring, ring, ring));
    }
    painter.setBrush(thumbFill);
    painter.setPen(QPen(colour, 3));
    // Half of the 3-wide pen lies outside its path, so the inset of 1.5 keeps the outline within
    // the thumb's square.
    painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    if (focused) {
        painter.setPen(QPen(QColor::fromRgbF(0.42f, 0.64f, 1.0f, 0.9f), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(-3, -3, 3, 3));
    }
    if (!badge)
        return;
    const QRectF box = badgeRect(x, value);
    const QString text = Model::percentFromCurrent(value, m_currentValue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f));
    painter.drawRoundedRect(box.translated(0, 3), 11, 11);
    painter.setBrush(thumbFill);
    painter.setPen(QPen(withOpacity(colour, 0.6), 1));
    painter.drawRoundedRect(box, 11, 11);
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

QFont PriceRangeSlider::badgeFont()
{
    return PreferenceStyle::figureFont(9, QFont::Bold);
}

QRectF PriceRangeSlider::badgeRect(double thumbX, double value) const
{
    // The distance from the latest price, over the thumb, kept inside the
    // slider so that a thumb at either end does not cut it at the sheet's edge.
    const QString text = Model::percentFromCurrent(value, m_currentValue);
    // Measured with the font and text that paintThumb() draws, plus 7 of padding on each side.
    const double badgeWidth = QFontMetricsF(badgeFont()).horizontalAdvance(text) + 14;
    const double centre = thumbX + thumbSize / 2;
    // In a slider 300 wide, a badge 50 wide may start from 1 to 249: a thumb centre at 10 would
    // give -15 and becomes 1, one at 290 would give 265 and becomes 249. The inner max keeps the
    // upper limit from falling below 1, since std::clamp needs ordered limits.
    const double left = std::clamp(centre - badgeWidth / 2, 1.0, std::max(1.0, width() - badgeWidth - 1));
    // The box is 22 high and starts 31 above the thumb, which leaves a gap of 9.
    return {left, trackCentreY() - thumbSize / 2 - 31, badgeWidth, 22};
}

QRectF PriceRangeSlider::badgeRect(Thumb thumb) const
{
    const double value = thumb == Thumb::lower ? m_lower : m_upper;
    return badgeRect(Model::xPosition(value, trackWidth(), m_bounds), value);
}
