#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// What the store keeps of an imported picture while it is reviewed: the
// cards show it only as a small thumbnail that fills its frame, cut to the
// middle. Kept whole, a long capture's hundred megabytes would stay in the
// program after the recogniser is done with it.
namespace ScreenshotPreview {

// A thumbnail at three device pixels a point needs no more than this on the
// picture's short side.
inline constexpr int kShortSide = 160;
// Of a picture longer than this many times its short side, the middle part
// that long is kept: a thumbnail shows no more of it.
inline constexpr int kMostElongation = 4;

// The part of a picture of that size that is kept: its middle, at most
// kMostElongation times as long as its short side.
QRect keptPart(const QSize &picture);
// The size that part is kept at: scaled down to at most kShortSide on its
// short side.
QSize keptSize(const QSize &picture);

// The picture as kept (keptPart at keptSize), or the picture itself when it
// is no larger. The size of the picture it was made of stays with it
// (pictureSize).
QImage of(const QImage &picture);

// The size of the picture a preview was made of; an image's own size for any other.
QSize pictureSize(const QImage &image);

} // namespace ScreenshotPreview
