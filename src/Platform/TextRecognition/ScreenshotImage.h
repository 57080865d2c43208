#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

// Reading a screenshot file and readying it for a text recogniser.
namespace ScreenshotImage {

// No screenshot needs more memory than this decoded (an 8K square in 32-bit
// colour); a bigger or lying file is refused before it is decoded.
inline constexpr int kAllocationLimitMegabytes = 256;

// A picture far thinner than any screen is no screenshot, nor a cut of one
// (a single row is some twenty pixels high and a hundred times as wide):
// its short side is below kThinnestSide or its long side over kMostElongation
// times its short side. Read as a page it would cost minutes for nothing.
inline constexpr int kThinnestSide = 16;
inline constexpr int kMostElongation = 250;

inline bool hasPageShape(const QSize &size)
{
    const qint64 shorter = std::min(size.width(), size.height());
    const qint64 longer = std::max(size.width(), size.height());
    return shorter >= kThinnestSide && longer <= kMostElongation * shorter;
}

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
    // Refused because its header gives a shape no page has (hasPageShape).
    bool tooThin = false;
    // Of an incomplete image, the rows at its top that its data reached
    // (decodedRows); none when all were decoded.
    std::optional<int> decodedRows;
};

// Any format Qt reads, turned upright by its orientation tag. Only a regular
// file is opened: a FIFO, a device or a folder is refused before anything
// waits on it, and a picture whose header gives no page's shape before it is
// decoded. `stop` is asked before every read from the file and ends the
// decoding when it says so. `decoding` is told the picture's size once its
// header shows a page that will be decoded.
Read read(const QString &path, const std::function<bool()> &stop = {},
          const std::function<void(QSize)> &decoding = {});

// Of a JPEG decoded from a file cut short, the rows at the top its data
// reached: Qt's reader ends the data where the file does and decodes the
// rest as blocks of nothing, mid-grey (128, 128, 128) to the right edge
// from the block row the data ended in. None when its bottom rows do not
// end so (the whole picture was decoded). A cut PNG gives no picture at
// all, and a progressive JPEG's later passes only sharpen a whole one.
std::optional<int> decodedRows(const QImage &image);

// Grayscale (8 bit), dark text on a light ground: a dark-mode page is
// inverted, a transparent one laid on white.
QImage prepared(const QImage &screenshot);

// Each pixel row's share of pixels that stand out from its ground (the
// row's median grey) as text does: where a grayscale page has ink. A rule
// or a band of colour across the row is ground, not ink.
QList<float> inkProfile(const QImage &grayscale);

// The glyph at one end of a box (normalised as the recogniser's boxes are:
// 0…1, origin at the lower-left corner): the first run of columns from its
// left or right end whose pixels stand out from the box's ground; for each
// pixel row from the top, where its ink starts and ends across the box.
QList<std::optional<std::pair<float, float>>> endGlyph(const QImage &grayscale, const QRectF &box, bool fromLeft);

// Whether most of a grayscale page is darker than mid-gray.
bool isDark(const QImage &grayscale);

} // namespace ScreenshotImage
