#pragma once

#include "Foundation/Clock.h"
#include "ViewModels/Dashboard/ViewTransition.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <array>
#include <memory>

// A minimal line chart scaled between its series' own lowest and highest
// value, which glows for 300 ms whenever the series changes. The state and
// the geometry; the widget paints them. Timed on Clock::current().
class Sparkline final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds glowDuration{300};
    static constexpr std::chrono::milliseconds valuesChangeDuration{340};
    static constexpr double verticalInset = 5;
    static constexpr double lineWidth = 1.7;
    static constexpr double dotSide = 5;
    static constexpr double glowDotScale = 1.65;
    static constexpr ViewTransition::Spring glowSpring{0.24, 0.62};

    explicit Sparkline(QObject *parent = nullptr);

    // Lowest value on the bottom edge, highest on the top, evenly spaced;
    // empty below two values. Values that are not finite sit on the bottom edge.
    static QList<QPointF> normalizedPoints(const QList<double> &values, QSizeF size);

    const QList<double> &values() const { return m_values; }
    // The chart came on screen with these values: nothing glows.
    void appear(const QList<double> &values);
    // A series different from the last one glows.
    void setValues(const QList<double> &values);
    void triggerUpdatePulse();
    bool updatePulse() const { return m_updatePulse; }

    // The glow at an instant, 0 at rest to 1 fully lit (the spring may overshoot).
    double glow(qint64 nowMs) const { return m_glow.value(nowMs); }
    // 0 right after a change of series, 1 once the line has moved to the new one.
    double valuesProgress(qint64 nowMs) const { return m_valuesChange.value(nowMs); }
    const QList<double> &previousValues() const { return m_previousValues; }
    bool isAnimating(qint64 nowMs) const;

signals:
    void changed();

private:
    QList<double> m_values;
    QList<double> m_previousValues;
    bool m_updatePulse = false;
    std::unique_ptr<Clock::Timer> m_pulseTask;
    ViewTransition m_glow;
    ViewTransition m_valuesChange{1};
};

// A decorative strip of twelve bars whose heights (5 to 21) follow from one
// number, so the same number always gives the same pattern.
namespace MiniBars {

inline constexpr int barCount = 12;
inline constexpr double spacing = 2;
inline constexpr double opacity = 0.72;
inline constexpr double cornerRadius = 1;

// Bar i is ((b + 7i + i²) mod 17) + 5 with b = 13 × |seed × 17 cut toward
// zero|. A seed that is not finite counts as 0; one whose whole part is
// beyond 64 bits is held at the largest 64-bit value.
std::array<int, barCount> values(double seed);

} // namespace MiniBars
