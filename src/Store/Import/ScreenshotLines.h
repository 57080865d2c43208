#pragma once

#include "Store/Import/ScreenshotText.h"

namespace PositionScreenshotOCR {

// How far apart, in heights of the smaller text, two mid-y may stand and
// still share a line: less than half a text height, so the two lines of one
// table row, and neighbouring rows however tall the page, stay apart.
inline constexpr double kLineTolerance = 0.5;

// Top to bottom. A fragment joins the line opened or extended last when its
// mid-y is within kLineTolerance of the smaller of its own height and the
// line's mean height from that line's running centre. Fragments with a box
// that is not finite are no text.
QList<VisualLine> makeLines(QList<Fragment> fragments);

} // namespace PositionScreenshotOCR
