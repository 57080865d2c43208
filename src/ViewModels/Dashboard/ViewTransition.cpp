/*
 * Animates one number over time without a timer of its own: a transition stores where it started,
 * its target and its curve, and the value is computed for whatever instant the caller passes.
 * Starting again midway sets out from the value at that instant. The easing functions map elapsed
 * time to progress, and a spring gets its duration from the time its swing takes to die down.
 */
#include "ViewModels/Dashboard/ViewTransition.h"

#include "Foundation/Clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Easing {

double easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

double easeInOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // The halves mirror each other: 0.25 gives 0.0625 and 0.75 gives 0.9375.
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

double spring(double seconds, double response, double damping)
{
    if (seconds <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-3);
    const double zeta = std::clamp(damping, 0.0, 1.0);
    // At full damping the damped frequency is 0 and the formula below would divide by it, so this
    // case has its own.
    if (zeta >= 1)
        return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * seconds);
    return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

std::chrono::milliseconds springSettleTime(double response, double damping)
{
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-3);
    // The lower bound on damping keeps the time finite, as an undamped spring never rests. A
    // response of 0.24 with damping 0.62 gives 469 ms.
    const double zeta = std::clamp(damping, 0.05, 1.0);
    // The envelope e^(-ζωt)·(1 + ζω/ω_d) bounds the swing; 0.001 of it is rest.
    const double seconds = std::log(1000.0 * 2) / (zeta * omega);
    return std::chrono::milliseconds(qint64(std::ceil(seconds * 1000)));
}

} // namespace Easing

qint64 ViewTransition::nowMs()
{
    return Clock::current().now().toMSecsSinceEpoch();
}

void ViewTransition::start(double to, std::chrono::milliseconds duration, Curve curve, qint64 nowMs)
{
    // This must come first, because value() reads the fields overwritten below.
    m_from = value(nowMs);
    m_to = to;
    m_startMs = nowMs;
    m_duration = duration;
    m_curve = curve;
}

void ViewTransition::startSpring(double to, Spring spring, qint64 nowMs)
{
    m_spring = spring;
    start(to, Easing::springSettleTime(spring.response, spring.damping), Curve::spring, nowMs);
}

void ViewTransition::jump(double to)
{
    m_from = m_to = to;
    m_duration = std::chrono::milliseconds(0);
}

double ViewTransition::value(qint64 nowMs) const
{
    if (isSettled(nowMs))
        return m_to;
    // An instant before the start counts as the start.
    const double elapsed = double(std::max<qint64>(0, nowMs - m_startMs));
    double progress = 0;
    switch (m_curve) {
    case Curve::easeOut: progress = Easing::easeOut(elapsed / double(m_duration.count())); break;
    case Curve::easeInOut: progress = Easing::easeInOut(elapsed / double(m_duration.count())); break;
    case Curve::spring: progress = Easing::spring(elapsed / 1000, m_spring.response, m_spring.damping); break;
    }
    return m_from + (m_to - m_from) * progress;
}

bool ViewTransition::isSettled(qint64 nowMs) const
{
    // A duration of 0 counts as settled, which also keeps value() from dividing by it.
    return m_duration.count() <= 0 || nowMs - m_startMs >= m_duration.count() || m_from == m_to;
}
