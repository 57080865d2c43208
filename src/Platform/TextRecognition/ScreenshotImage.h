#pragma once

#include <QImage>
#include <QString>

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
};

// Any format Qt reads, turned upright by its orientation tag.
Read read(const QString &path);

// Grayscale (8 bit), dark text on a light ground: a dark-mode page is
// inverted, a transparent one laid on white.
QImage prepared(const QImage &screenshot);

// Whether most of a grayscale page is darker than mid-gray.
bool isDark(const QImage &grayscale);

} // namespace ScreenshotImage
