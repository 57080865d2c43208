#pragma once

#include <QString>

// The two-thumb price slider's arithmetic: where a price sits on the track,
// which price lies under the pointer, and how a drag or a key moves a thumb.
// Lengths are in pixels from the slider's left edge; a thumb is drawn with its
// left edge at its x, so its centre is half a thumb further right.
namespace PriceRangeSliderModel {

inline constexpr double thumbSize = 18;
// Page Up and Page Down move a thumb this many steps.
inline constexpr int pageSteps = 10;

struct Range {
    double low = 0;
    double high = 0;
};

enum class Thumb { lower, upper };
enum class KeyMove { stepDown, stepUp, pageDown, pageUp, toLow, toHigh };

// The track the thumbs travel: the width less one thumb, at least 1.
double trackWidth(double width);
// A value's x on a track of this width; values outside the range sit at the
// nearer end, and a range of no width puts everything at 0.
double xPosition(double value, double trackWidth, Range range);
// The step multiple nearest to the value (a half away from zero), written as
// the step's own decimals would write it (0.05 × 239 is 11.95, not 11.950000000000001).
double nearestStep(double value, double step);
// The value under a pointer at x: held to the track, snapped to the step,
// held to the range; at or past either end of the track, that end of the
// range itself (which may be off the step grid).
double valueAt(double x, double trackWidth, Range range, double step);

// A thumb never passes the other: it stops one step short of it.
double heldLower(double value, double upperValue, double step);
double heldUpper(double value, double lowerValue, double step);

// Dragging to x gives the thumb this value.
double draggedLower(double x, double trackWidth, Range range, double step, double upperValue);
double draggedUpper(double x, double trackWidth, Range range, double step, double lowerValue);

// A key moves the thumb to the next step multiple in its direction (one or a
// page of steps), or to an end of the range; the result is held to the range
// and then one step away from the other thumb.
double keyMoved(Thumb thumb, KeyMove move, double lowerValue, double upperValue, Range range, double step);

// "-3.16%", "+0.00%"; "--" without a latest price above 0.
QString percentFromCurrent(double value, double currentValue);
// What a screen reader reads as the slider's value: "11.950000 到 12.700000".
QString accessibleValue(double lowerValue, double upperValue);

} // namespace PriceRangeSliderModel
