#include "Platform/TextRecognition/ScreenshotImage.h"

#include "Foundation/SafeFile.h"

#include <QImageReader>
#include <QPainter>

#include <array>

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
    return {std::move(image), QString(), false, incomplete};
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
