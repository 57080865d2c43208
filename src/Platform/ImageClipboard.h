#pragma once

#include <QImage>

// The desktop clipboard for images.
namespace ImageClipboard {

// Puts the image on the clipboard, then reads the clipboard back: true only
// when it now offers an image of the same size (a clipboard the platform
// cannot reach, or one that dropped the data, gives false).
bool copy(const QImage &image);

} // namespace ImageClipboard
