#include "Platform/TextRecognition/ScreenshotImage.h"

#include <QImageReader>
#include <QPainter>

#include <array>

namespace ScreenshotImage {

Read read(const QString &path)
{
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // From the header alone, before anything is decoded.
    const QSize size = reader.size();
    QImage image = reader.read();
    if (image.isNull()) {
        // Decoded at 32 bits a pixel: a picture over the limit is refused for its size, not its format.
        constexpr qint64 limitBytes = qint64(kAllocationLimitMegabytes) * 1024 * 1024;
        const bool tooLarge = size.isValid() && qint64(size.width()) * size.height() * 4 > limitBytes;
        return {QImage(), reader.errorString(), tooLarge};
    }
    return {std::move(image), QString(), false};
}

bool isDark(const QImage &grayscale)
{
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grayscale.height(); ++y) {
        const uchar *row = grayscale.constScanLine(y);
        for (int x = 0; x < grayscale.width(); ++x)
            ++histogram[row[x]];
    }
    // The median: the ground of the page, whatever colours the text has.
    const qint64 half = (qint64(grayscale.width()) * grayscale.height() + 1) / 2;
    qint64 seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[level];
        if (seen >= half)
            return level < 128;
    }
    return false;
}

QImage prepared(const QImage &screenshot)
{
    if (screenshot.isNull())
        return {};
    QImage opaque = screenshot;
    opaque.setDevicePixelRatio(1); // pixels are what is read, whatever the picture's scale
    if (opaque.hasAlphaChannel()) {
        QImage ground(opaque.size(), QImage::Format_RGB32);
        ground.fill(Qt::white);
        QPainter(&ground).drawImage(0, 0, opaque);
        opaque = ground;
    }
    QImage grayscale = opaque.convertToFormat(QImage::Format_Grayscale8);
    if (isDark(grayscale))
        grayscale.invertPixels();
    return grayscale;
}

} // namespace ScreenshotImage
