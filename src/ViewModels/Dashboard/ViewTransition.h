#pragma once

#include <QtGlobal>

#include <chrono>

// Easing curves of the dashboard's small animations, as pure functions of
// the elapsed share (or seconds, for the spring).
namespace Easing {

double easeOut(double t);
double easeInOut(double t);
// A damped spring from 0 towards 1: `response` is the period of the
// undamped spring in seconds, `damping` the damping fraction (1: critical).
double spring(double seconds, double response, double damping);
// When the spring has come within 0.001 of its rest for good.
std::chrono::milliseconds springSettleTime(double response, double damping);

} // namespace Easing

// One number moving to a target along a curve, read at any instant (ms since
// the epoch of Clock::current()). A new start begins from wherever the number
// is then, so interrupted animations do not jump. Settled once the duration
// has passed; a widget redraws it only until then.
class ViewTransition {
public:
    enum class Curve { easeOut, easeInOut, spring };
    struct Spring {
        double response = 0.24;
        double damping = 0.62;
    };

    explicit ViewTransition(double value = 0) : m_from(value), m_to(value) { }

    // Clock::current()'s instant in ms since the epoch: the time base of every transition.
    static qint64 nowMs();

    void start(double to, std::chrono::milliseconds duration, Curve curve, qint64 nowMs);
    void startSpring(double to, Spring spring, qint64 nowMs);
    // Straight to a value, without animation.
    void jump(double to);

    double value(qint64 nowMs) const;
    double target() const { return m_to; }
    bool isSettled(qint64 nowMs) const;

private:
    double m_from;
    double m_to;
    qint64 m_startMs = 0;
    std::chrono::milliseconds m_duration{0};
    Curve m_curve = Curve::easeOut;
    Spring m_spring;
};
