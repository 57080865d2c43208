/*
 * Holds the state of one animated figure and works out its colours for a given instant. update()
 * takes a text and the number behind it: a new text starts a cross-fade, and a changed number goes
 * on to updatePulse(), which picks a colour, switches the pulse on and schedules its end. Both
 * fades are timed transitions that the const colour functions read at the time they are given.
 * appear() sets the starting value, so the first update() has something to compare with.
 */
#include "ViewModels/Dashboard/AnimatedMarketValue.h"

#include "ViewModels/Shared/MarketFormatting.h"

#include <cmath>

namespace {

QColor blend(const QColor &from, const QColor &to, double share)
{
    const auto mix = [share](float a, float b) { return float(a + (b - a) * share); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}


} // namespace

AnimatedMarketValue::Style AnimatedMarketValue::marketPrice(double width, QColor base, QColor gain, QColor loss)
{
    Style style{base, gain, loss};
    style.fontSize = 13;
    style.weight = QFont::Medium;
    style.width = width;
    return style;
}

AnimatedMarketValue::Style AnimatedMarketValue::marketChange(double width, QColor base, QColor gain, QColor loss,
                                                             bool hasDisplayableChange)
{
    Style style{base, gain, loss};
    style.fontSize = 12;
    style.weight = QFont::Bold;
    style.width = width;
    style.height = 30;
    style.centred = true;
    style.horizontalPadding = 9;
    style.backgroundOpacity = hasDisplayableChange ? 0.16 : 0.08;
    // The pulse colour then follows the sign of the figure: a change going from +2 to +1 still
    // pulses in the positive colour.
    style.pulsesByDeltaDirection = false;
    return style;
}

AnimatedMarketValue::Style AnimatedMarketValue::peekPrice(double width, QColor base, QColor gain, QColor loss)
{
    Style style = marketPrice(width, base, gain, loss);
    style.fontSize = 11;
    return style;
}

AnimatedMarketValue::Style AnimatedMarketValue::peekChange(double width, QColor base, QColor gain, QColor loss,
                                                           bool hasDisplayableChange)
{
    Style style = marketChange(width, base, gain, loss, hasDisplayableChange);
    style.fontSize = 10;
    style.height = 26;
    style.horizontalPadding = 0;
    style.backgroundOpacity = hasDisplayableChange ? 0.13 : 0.08;
    return style;
}

AnimatedMarketValue::AnimatedMarketValue(QObject *parent)
    : QObject(parent)
{
}

void AnimatedMarketValue::appear(std::optional<double> value, const QColor &baseColor)
{
    m_value = value;
    m_previousValue = MarketFormatting::finite(value);
    m_pulseColor = baseColor;
}

void AnimatedMarketValue::update(const QString &text, std::optional<double> value)
{
    // Text and value are compared separately: a value can move and pulse under an unchanged text,
    // and a new text over the same value only cross-fades.
    if (text != m_text) {
        m_previousText = m_text;
        m_text = text;
        // The first text simply appears; later ones cross-fade.
        m_textChange.jump(m_previousText.isEmpty() ? 1 : 0);
        m_textChange.start(1, textChangeDuration, ViewTransition::Curve::easeOut, ViewTransition::nowMs());
        emit changed();
    }
    // An absent and a present value differ; two absent ones do not.
    if (value == m_value || (value && m_value && std::isnan(*value) && std::isnan(*m_value)))
        return;
    const std::optional<double> old = m_value;
    m_value = value;
    updatePulse(old, value, m_style);
}

void AnimatedMarketValue::updatePulse(std::optional<double> oldValue, std::optional<double> newValue, const Style &style)
{
    newValue = MarketFormatting::finite(newValue);
    oldValue = MarketFormatting::finite(oldValue);
    if (!newValue) {
        // A running pulse is left to end on its own.
        m_previousValue.reset();
        return;
    }
    // The last noted value steps in only when the caller passes no usable old one. An absent new
    // value clears it, so 10, then none, then 12 does not pulse through update().
    const std::optional<double> baseline = oldValue ? oldValue : m_previousValue;
    // Noted before the threshold test, so a step too small to pulse still becomes the last noted
    // value.
    m_previousValue = newValue;
    if (!baseline || std::fabs(*newValue - *baseline) <= pulseThreshold)
        return;
    const bool positive = style.pulsesByDeltaDirection ? *newValue >= *baseline : *newValue >= 0;
    m_pulseColor = positive ? style.positiveColor : style.negativeColor;
    // Dropping the previous task cancels it: it can no longer end this pulse.
    m_pulseTask = Clock::current().schedule(pulseDuration, [this] {
        m_pulseTask.reset();
        setPulse(false);
    });
    // The fade in takes 120 ms and the task fires at 420 ms, so the colour holds for about 300 ms;
    // the 350 ms fade out follows, about 770 ms in all.
    setPulse(true);
}

void AnimatedMarketValue::setPulse(bool on)
{
    const qint64 now = ViewTransition::nowMs();
    if (on)
        m_emphasis.start(1, pulseOnDuration, ViewTransition::Curve::easeOut, now);
    else
        m_emphasis.start(0, pulseOffDuration, ViewTransition::Curve::easeOut, now);
    // Set before the signal, so a listener that reads pulse() sees the new state.
    m_pulse = on;
    emit changed();
}

QColor AnimatedMarketValue::displayColor(qint64 nowMs) const
{
    return blend(m_style.baseColor, m_pulseColor, emphasis(nowMs));
}

double AnimatedMarketValue::pulseBoost(double backgroundOpacity)
{
    return backgroundOpacity > 0 ? 0.12 : 0.13;
}

QColor AnimatedMarketValue::fillColor(qint64 nowMs) const
{
    const double share = emphasis(nowMs);
    QColor colour = displayColor(nowMs);
    // A resting 0.16 rises to 0.28 at full pulse. The result is then multiplied by the colour's
    // own alpha, so a translucent colour stays translucent.
    const double opacity = m_style.backgroundOpacity + pulseBoost(m_style.backgroundOpacity) * share;
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * colour.alphaF()));
    return colour;
}

bool AnimatedMarketValue::isAnimating(qint64 nowMs) const
{
    // pulse() cannot stand in for this test: it turns false when the fade out begins, with 350 ms
    // still to draw.
    return !m_emphasis.isSettled(nowMs) || !m_textChange.isSettled(nowMs);
}
