#include "ViewModels/Preferences/PriceRangeSliderModel.h"
#include "Foundation/Numbers.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace PriceRangeSliderModel {

namespace {

// n steps, divided by the step's inverse when that is whole (0.05 → 20), so
// the result is the nearest double to the decimal the user would write.
double multiple(double n, double step)
{
    const double inverse = 1.0 / step;
    const double wholeInverse = std::round(inverse);
    if (wholeInverse >= 1 && std::abs(inverse - wholeInverse) < 1e-9)
        return n / wholeInverse;
    return n * step;
}

// A sum or difference of prices without the binary noise (12.2 − 0.05 is
// 12.149999999999999): rounded to nine decimals, far below any step.
double tidy(double value)
{
    return std::abs(value) < 1e6 ? std::round(value * 1e9) / 1e9 : value;
}

double clampTo(double value, Range range)
{
    return std::min(range.high, std::max(range.low, value));
}

} // namespace

double trackWidth(double width)
{
    return std::max(1.0, width - thumbSize);
}

double xPosition(double value, double trackWidth, Range range)
{
    const double held = clampTo(value, range);
    return (held - range.low) / std::max(0.000001, range.high - range.low) * trackWidth;
}

double nearestStep(double value, double step)
{
    return multiple(std::round(value / step), step);
}

double valueAt(double x, double trackWidth, Range range, double step)
{
    const double t = std::min(trackWidth, std::max(0.0, x - thumbSize / 2));
    // At either end of the track the pointer means that end of the range,
    // which need not be a step multiple.
    if (t <= 0)
        return range.low;
    if (t >= trackWidth)
        return range.high;
    const double raw = range.low + t / std::max(1.0, trackWidth) * (range.high - range.low);
    return clampTo(nearestStep(raw, step), range);
}

double heldLower(double value, double upperValue, double step)
{
    return std::min(tidy(upperValue - step), value);
}

double heldUpper(double value, double lowerValue, double step)
{
    return std::max(tidy(lowerValue + step), value);
}

double draggedLower(double x, double trackWidth, Range range, double step, double upperValue)
{
    return heldLower(valueAt(x, trackWidth, range, step), upperValue, step);
}

double draggedUpper(double x, double trackWidth, Range range, double step, double lowerValue)
{
    return heldUpper(valueAt(x, trackWidth, range, step), lowerValue, step);
}

double keyMoved(Thumb thumb, KeyMove move, double lowerValue, double upperValue, Range range, double step)
{
    const double value = thumb == Thumb::lower ? lowerValue : upperValue;
    // Position on the step grid, with a little slack for values already on it.
    const double n = value / step;
    double target = value;
    switch (move) {
    case KeyMove::stepUp: target = multiple(std::floor(n + 1e-9) + 1, step); break;
    case KeyMove::stepDown: target = multiple(std::ceil(n - 1e-9) - 1, step); break;
    case KeyMove::pageUp: target = multiple(std::floor(n + 1e-9) + pageSteps, step); break;
    case KeyMove::pageDown: target = multiple(std::ceil(n - 1e-9) - pageSteps, step); break;
    case KeyMove::toLow: target = range.low; break;
    case KeyMove::toHigh: target = range.high; break;
    }
    target = clampTo(target, range);
    return thumb == Thumb::lower ? heldLower(target, upperValue, step) : heldUpper(target, lowerValue, step);
}

QString percentFromCurrent(double value, double currentValue)
{
    if (!(currentValue > 0))
        return u"--"_s;
    const double percent = (value / currentValue - 1) * 100;
    // A difference that rounds to nothing reads "+0.00%", never "-0.00%".
    return Numbers::fixed(std::abs(percent) < 0.005 ? 0.0 : percent, 2, true) + u'%';
}

QString accessibleValue(double lowerValue, double upperValue)
{
    return Numbers::fixed(lowerValue, 6) + u" 到 "_s + Numbers::fixed(upperValue, 6);
}

} // namespace PriceRangeSliderModel
