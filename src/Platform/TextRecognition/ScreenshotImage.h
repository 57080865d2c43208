#pragma once

#include <QImage>
#include <QString>

#include <functional>

// Reading a screenshot file and readying it for a text recogniser.
namespace ScreenshotImage {

// No screenshot needs more memory than this decoded (an 8K square in 32-bit
// colour); a bigger or lying file is refused before it is decoded.
inline constexpr int kAllocationLimitMegabytes = 256;

struct Read {
    QImage image;  // null when unreadable
    QString error; // why, when unreadable
    // Unreadable because its header gives more pixels than the limit allows.
    bool tooLarge = false;
    // The file's data ends before the picture does (a PNG or JPEG cut
    // short); the image, when there is one, shows only what came before.
    bool incomplete = false;
    // `stop` ended the reading; no image.
    bool stopped = false;
};

// Any format Qt reads, turned upright by its orientation tag. Only a regular
// file is opened: a FIFO, a device or a folder is refused before anything
// waits on it. `stop` is asked before every read from the file and ends the
// decoding when it says so.
Read read(const QString &path, const std::function<bool()> &stop = {});

// Grayscale (8 bit), dark text on a light ground: a dark-mode page is
// inverted, a transparent one laid on white.
QImage prepared(const QImage &screenshot);

// Whether most of a grayscale page is darker than mid-gray.
bool isDark(const QImage &grayscale);

} // namespace ScreenshotImage
