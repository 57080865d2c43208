/*
 * Holds the timing and geometry of a small line chart. A changed series keeps the old values
 * beside the new, restarts the move from one line to the other and lights the glow; a timer then
 * lets the glow fade. Apart from that, a bar pattern is computed from a single number.
 */
#include "ViewModels/Dashboard/Sparkline.h"

#include <algorithm>
#include <cmath>
#include <limits>

Sparkline::Sparkline(QObject *parent)
    : QObject(parent)
{
}

QList<QPointF> Sparkline::normalizedPoints(const QList<double> &values, QSizeF size)
{
    const qsizetype n = values.size();
    if (n < 2)
        return {};
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (double v : values) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    const bool anyFinite = lo <= hi;
    // The floor on the span prevents a division by zero: in a flat series each value equals the
    // lowest, so the line runs along the bottom edge.
    const double span = anyFinite ? std::max(hi - lo, 0.0001) : 0.0001;
    QList<QPointF> points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double v = values[i];
        const double share = std::isfinite(v) && anyFinite ? (v - lo) / span : 0;
        // The y axis points down, so 10, 15 and 20 in a height of 40 land at 40, 20 and 0.
        points.append({double(i) / double(n - 1) * size.width(), size.height() - share * size.height()});
    }
    return points;
}

void Sparkline::appear(const QList<double> &values)
{
    m_values = values;
    m_previousValues = values;
}

void Sparkline::setValues(const QList<double> &values)
{
    if (values == m_values)
        return;
    m_previousValues = m_values;
    m_values = values;
    // A transition starts from its current value. Without this jump a progress resting at 1 would
    // run from 1 to 1 and count as settled at once.
    m_valuesChange.jump(0);
    m_valuesChange.start(1, valuesChangeDuration, ViewTransition::Curve::easeInOut, ViewTransition::nowMs());
    triggerUpdatePulse();
}

void Sparkline::triggerUpdatePulse()
{
    m_pulseTask = Clock::current().schedule(glowDuration, [this] {
        m_pulseTask.reset();
        m_updatePulse = false;
        m_glow.startSpring(0, glowSpring, ViewTransition::nowMs());
        emit changed();
    });
    m_updatePulse = true;
    // The spring sets out from the present glow, so a pulse during a fade brightens from there.
    m_glow.startSpring(1, glowSpring, ViewTransition::nowMs());
    emit changed();
}

bool Sparkline::isAnimating(qint64 nowMs) const
{
    return !m_glow.isSettled(nowMs) || !m_valuesChange.isSettled(nowMs);
}

namespace MiniBars {

std::array<int, barCount> values(double seed)
{
    // Only |t| mod 17 matters, and (13|t|) mod 17 = (13 (|t| mod 17)) mod 17,
    // so no product can overflow. A double too large for 64 bits is held at
    // the largest 64-bit value instead of an undefined conversion.
    const double magnitude = std::isfinite(seed) ? std::fabs(std::trunc(seed * 17)) : 0;
    constexpr double twoTo63 = 9223372036854775808.0;
    const qint64 whole = magnitude >= twoTo63 ? std::numeric_limits<qint64>::max() : qint64(magnitude);
    // A seed of 1.5 gives 25, then 25 mod 17 = 8 and a base of 104; the first two bars are 7 and
    // 15.
    const qint64 base = 13 * (whole % 17);
    std::array<int, barCount> heights{};
    for (int i = 0; i < barCount; ++i)
        heights[size_t(i)] = int((base + 7 * i + i * i) % 17) + 5;
    return heights;
}

} // namespace MiniBars
