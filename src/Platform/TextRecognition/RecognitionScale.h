#pragma once

#include <QSize>

// How much to enlarge or shrink a screenshot before recognition: the models
// read lines about 36 pixels high best. Desktop screenshots at one pixel per
// point carry 15-pixel text; phone ones at three pixels per point are fine.
namespace RecognitionScale {

inline constexpr int kSmallLine = 28;        // lower lines are enlarged...
inline constexpr int kTargetLine = 36;       // ...to this height
inline constexpr int kLargeLine = 96;        // higher lines are shrunk...
inline constexpr int kLargeTargetLine = 48;  // ...to this height
inline constexpr double kMaximumFactor = 3;
inline constexpr double kMaximumPixels = 40e6; // never enlarged beyond this

// The factor for a page whose median text line is that many pixels high (0:
// no text line found, left as it is).
double factor(int medianLineHeight, const QSize &imageSize);

} // namespace RecognitionScale
