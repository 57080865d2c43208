#include "Platform/TextRecognition/ScreenshotImage.h"

#include "Foundation/SafeFile.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace ScreenshotImage {

namespace {

// The file as the decoder reads it: `stop` is asked before every read, and a
// read asked for at the end is noted. A decoder of a format that marks its
// own end asks for one only when the data ends before that mark.
class WatchedFile final : public QIODevice {
public:
    WatchedFile(QFile &file, const std::function<bool()> &stop)
        : m_file(file)
        , m_stop(stop)
    {
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_file.size(); }
    bool seek(qint64 position) override { return m_file.seek(position) && QIODevice::seek(position); }

    bool stopped() const { return m_stopped; }
    bool readPastEnd() const { return m_readPastEnd; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_stop && m_stop()) {
            m_stopped = true;
            return -1;
        }
        const qint64 read = m_file.read(data, maxSize);
        if (read == 0 && maxSize > 0)
            m_readPastEnd = true;
        return read;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile &m_file;
    const std::function<bool()> &m_stop;
    bool m_stopped = false;
    bool m_readPastEnd = false;
};

// Formats whose data marks its own end, so a read past the file's end means it was cut.
bool marksItsEnd(const QByteArray &format)
{
    return format == "png" || format == "jpeg" || format == "jpg";
}

} // namespace

Read read(const QString &path, const std::function<bool()> &stop, const std::function<void(QSize)> &decoding)
{
    static const bool limited = [] {
        QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
        return true;
    }();
    Q_UNUSED(limited);
    QFile file;
    if (const auto opened = SafeFile::openRegular(path, file); opened != SafeFile::ReadResult::Outcome::read) {
        return {QImage(), opened == SafeFile::ReadResult::Outcome::notRegularFile ? u"not a regular file"_s
                                                                                   : u"cannot open the file"_s};
    }
    WatchedFile watched(file, stop);
    watched.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&watched);
    reader.setAutoTransform(true);
    // From the header alone, before anything is decoded.
    const QSize size = reader.size();
    const QByteArray format = reader.format();
    if (size.isValid() && !hasPageShape(size))
        return {QImage(), u"no page is "_s + QString::number(size.width()) + u" × "_s + QString::number(size.height()),
                false, false, false, true};
    constexpr qint64 limitBytes = qint64(kAllocationLimitMegabytes) * 1024 * 1024;
    if (decoding && size.isValid() && qint64(size.width()) * size.height() * 4 <= limitBytes)
        decoding(size);
    QImage image = reader.read();
    if (watched.stopped())
        return {QImage(), u"stopped"_s, false, false, true};
    const bool incomplete = watched.readPastEnd() && marksItsEnd(format);
    if (image.isNull()) {
        // Decoded at 32 bits a pixel: a picture over the limit is refused for its size, not its format.
        const bool tooLarge = size.isValid() && qint64(size.width()) * size.height() * 4 > limitBytes;
        return {QImage(), reader.errorString(), tooLarge, incomplete && !tooLarge};
    }
    Read done{std::move(image), QString(), false, incomplete};
    if (incomplete && (format == "jpeg" || format == "jpg"))
        done.decodedRows = decodedRows(done.image);
    return done;
}

std::optional<int> decodedRows(const QImage &image)
{
    if (image.isNull() || image.width() < 1)
        return std::nullopt;
    constexpr QRgb nothing = 0xff808080; // a block of nothing: every coefficient zero
    int row = image.height();
    while (row > 0 && image.pixel(image.width() - 1, row - 1) == nothing)
        --row;
    if (row == image.height())
        return std::nullopt;
    return row;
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

namespace {

// Text stands out from its ground by more than this; the anti-aliased rim of a rule does not.
constexpr int kContrast = 48;

// The share of a histogram's pixels that stand out from the ground given.
float standingOut(const std::array<int, 256> &histogram, int ground, int pixels)
{
    int standing = 0;
    for (int level = 0; level < 256; ++level)
        if (std::abs(level - ground) > kContrast)
            standing += histogram[level];
    return pixels > 0 ? float(standing) / float(pixels) : 0.0f;
}

// The median level of a histogram of so many pixels.
int median(const std::array<int, 256> &histogram, int pixels)
{
    int level = 0;
    for (int seen = 0; level < 255 && (seen += histogram[level]) <= pixels / 2; ++level) {
    }
    return level;
}

} // namespace

QList<float> inkProfile(const QImage &grayscale)
{
    QList<float> ink;
    if (grayscale.isNull() || grayscale.format() != QImage::Format_Grayscale8)
        return ink;
    const int width = grayscale.width();
    ink.reserve(grayscale.height());
    std::array<int, 256> histogram{};
    for (int y = 0; y < grayscale.height(); ++y) {
        const uchar *row = grayscale.constScanLine(y);
        histogram.fill(0);
        for (int x = 0; x < width; ++x)
            ++histogram[row[x]];
        ink.append(standingOut(histogram, median(histogram, width), width));
    }
    return ink;
}

QList<std::optional<std::pair<float, float>>> endGlyph(const QImage &grayscale, const QRectF &box, bool fromLeft)
{
    QList<std::optional<std::pair<float, float>>> rows;
    if (grayscale.isNull() || grayscale.format() != QImage::Format_Grayscale8 || !box.isValid())
        return rows;
    const int left = std::clamp(int(std::floor(box.left() * grayscale.width())), 0, grayscale.width());
    const int right = std::clamp(int(std::ceil(box.right() * grayscale.width())), left, grayscale.width());
    const int top = std::clamp(int(std::floor((1 - box.y() - box.height()) * grayscale.height())), 0, grayscale.height());
    const int bottom = std::clamp(int(std::ceil((1 - box.y()) * grayscale.height())), top, grayscale.height());
    if (right == left || bottom == top)
        return rows;
    std::array<int, 256> all{};
    for (int y = top; y < bottom; ++y) {
        const uchar *row = grayscale.constScanLine(y);
        for (int x = left; x < right; ++x)
            ++all[row[x]];
    }
    const int ground = median(all, (right - left) * (bottom - top));
    const auto inked = [&](int x, int y) { return std::abs(int(grayscale.constScanLine(y)[x]) - ground) > kContrast; };
    const auto columnInked = [&](int x) {
        for (int y = top; y < bottom; ++y)
            if (inked(x, y))
                return true;
        return false;
    };
    // From the end, past blank columns, to the blank column after the glyph.
    const int step = fromLeft ? 1 : -1;
    int x = fromLeft ? left : right - 1;
    while (x >= left && x < right && !columnInked(x))
        x += step;
    const int first = x;
    while (x >= left && x < right && columnInked(x))
        x += step;
    const int from = std::min(first, x - step);
    const int to = std::max(first, x - step);
    const float width = float(right - left);
    for (int y = top; y < bottom; ++y) {
        std::optional<std::pair<float, float>> span;
        for (int c = from; c <= to && c >= left && c < right; ++c) {
            if (!inked(c, y))
                continue;
            const float at = float(c - left) / width;
            span = span ? std::pair(span->first, at) : std::pair(at, at);
        }
        rows.append(span);
    }
    return rows;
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
