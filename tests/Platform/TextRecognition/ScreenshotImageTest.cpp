/*
 * Checks how screenshot files are loaded, how a page becomes dark text on light grey, and how ink
 * and glyph edges are measured on it. The pictures are drawn here, so the expected values follow
 * from their coordinates. The file tests save or encode a picture into the test's home folder,
 * some cutting or extending its bytes first, and pass the path to ScreenshotImage::read. Its
 * result holds the image or an error, with flags for a file that is incomplete, too thin or
 * stopped. Two optional callbacks let a caller stop the decoding and learn the page's size before
 * it begins.
 */
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A page of the given ground with one square of "text" in the middle.
QImage page(QColor ground, QColor text, QImage::Format format = QImage::Format_RGB32)
{
    // The square covers pixels 15 to 24 both ways, so the tests sample (2, 2) for the ground and
    // (20, 20) for the text.
    QImage image(40, 40, format);
    image.fill(ground);
    // The painter is a temporary that ends with this statement, so the image is free to be
    // returned.
    QPainter(&image).fillRect(15, 15, 10, 10, text);
    return image;
}

int gray(const QImage &image, int x, int y) { return qGray(image.pixel(x, y)); }

TEST(ScreenshotImage, pagesBecomeDarkTextOnLight)
{
    struct Case {
        const char *what;
        QImage image;
    };
    // In the last case the transparent ground is stored as black with no opacity. Merely dropping
    // the alpha would leave black text on black.
    const QList<Case> cases{
        {"light page", page(QColor(0xf5, 0xf6, 0xf8), QColor(0x1f, 0x23, 0x29))},
        {"dark page, light text", page(QColor(0x0e, 0x0f, 0x12), QColor(0xe8, 0xea, 0xee))},
        {"dark page, red text", page(QColor(0x0e, 0x0f, 0x12), QColor(0xf0, 0x56, 0x4f))},
        {"transparent page, black text", page(Qt::transparent, Qt::black, QImage::Format_ARGB32)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage prepared = ScreenshotImage::prepared(c.image);
        EXPECT_EQ(prepared.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(prepared.size(), c.image.size());
        EXPECT_GT(gray(prepared, 2, 2), 200);
        // The margin leaves room for coloured text: the red has a grey value of 137 on a ground of
        // 15, which a plain inversion would turn into 118 on 240.
        EXPECT_LT(gray(prepared, 20, 20), gray(prepared, 2, 2) - 60);
    }
}

TEST(ScreenshotImage, theGroundDecidesNotTheAverage)
{
    // Mostly light with a large dark block: still a light page.
    QImage image = page(Qt::white, Qt::black);
    // The block and the rest of the square darken 790 of 1,600 pixels, just under half. With 22
    // rows it is 910, and the page counts as dark.
    QPainter(&image).fillRect(0, 0, 40, 18, Qt::black);
    EXPECT_FALSE(ScreenshotImage::isDark(image.convertToFormat(QImage::Format_Grayscale8)));
    QPainter(&image).fillRect(0, 0, 40, 22, Qt::black);
    EXPECT_TRUE(ScreenshotImage::isDark(image.convertToFormat(QImage::Format_Grayscale8)));
}

TEST(ScreenshotImage, readsAFileAndRefusesWhatIsNoImage)
{
    const QString png = TestEnvironment::home() + u"/shot.png"_s;
    ASSERT_TRUE(page(Qt::white, Qt::black).save(png));
    const ScreenshotImage::Read good = ScreenshotImage::read(png);
    EXPECT_EQ(good.image.size(), QSize(40, 40));
    EXPECT_TRUE(good.error.isEmpty());

    // The name ends in .png but the bytes are text, so the suffix alone must not make it an image.
    const QString text = TestEnvironment::home() + u"/notes.png"_s;
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    for (const QString &path : QStringList{text, TestEnvironment::home() + u"/missing.png"_s}) {
        const ScreenshotImage::Read bad = ScreenshotImage::read(path);
        EXPECT_TRUE(bad.image.isNull());
        EXPECT_FALSE(bad.error.isEmpty());
    }
}

// A page of horizontal bars, so every format has data to cut.
QImage stripedPage()
{
    QImage image(300, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Fifteen bars, 40 rows apart, whose widths run through 220, 200 and 240 as y grows, so they
    // are not all alike.
    for (int y = 20; y < image.height(); y += 40)
        painter.fillRect(20, y, 200 + y % 60, 16, QColor(30, 30, 30));
    return image;
}

QString written(const QString &name, const QByteArray &bytes)
{
    // A file of the same name is overwritten. It is closed when the function returns, so the bytes
    // are on hand for whoever opens the path.
    const QString path = TestEnvironment::home() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    return path;
}

// Encodes into memory, so that a test can cut the bytes or add to them before they become a file.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

TEST(ScreenshotImage, aFileCutShortIsSaidToBeIncompleteAndAWholeOneNever)
{
    const QImage page = stripedPage();
    for (const char *format : {"PNG", "JPEG", "BMP", "GIF", "WEBP", "TIFF"}) {
        // Which formats Qt can write depends on its installed plugins, so those without a writer
        // are passed over.
        if (!QImageWriter::supportedImageFormats().contains(QByteArray(format).toLower()))
            continue;
        SCOPED_TRACE(format);
        // The name has no suffix, so the format has to be found from the content.
        const ScreenshotImage::Read whole = ScreenshotImage::read(written(u"whole"_s, encoded(page, format)));
        EXPECT_EQ(whole.image.size(), page.size());
        EXPECT_FALSE(whole.incomplete);
    }
    // What a phone or a chat app may append after a JPEG's end is no cut.
    const QByteArray jpeg = encoded(page, "JPEG");
    EXPECT_FALSE(ScreenshotImage::read(written(u"trailer.jpg"_s, jpeg + QByteArray(5000, 'x'))).incomplete);

    EXPECT_FALSE(ScreenshotImage::read(written(u"whole.jpg"_s, jpeg)).decodedRows);
    // A JPEG cut in half still gives its top half, and says where its data ended: the rows under it are
    // mid-grey to the right edge, a cut PNG gives nothing.
    const ScreenshotImage::Read cutJpeg = ScreenshotImage::read(written(u"cut.jpg"_s, jpeg.left(jpeg.size() / 2)));
    EXPECT_TRUE(cutJpeg.incomplete);
    EXPECT_EQ(cutJpeg.image.size(), page.size());
    ASSERT_TRUE(cutJpeg.decodedRows);
    // Half the bytes need not be half the rows, so the cut is only expected somewhere between rows
    // 100 and 500 of 600.
    EXPECT_GT(*cutJpeg.decodedRows, 100);
    EXPECT_LT(*cutJpeg.decodedRows, page.height() - 100);
    EXPECT_EQ(*cutJpeg.decodedRows % 8, 0); // at a block row
    EXPECT_EQ(gray(cutJpeg.image, 150, *cutJpeg.decodedRows - 8), 255); // the page's white above
    EXPECT_EQ(cutJpeg.image.pixel(page.width() - 1, page.height() - 1), qRgb(128, 128, 128));
    const QByteArray png = encoded(page, "PNG");
    const ScreenshotImage::Read cutPng = ScreenshotImage::read(written(u"cut.png"_s, png.left(png.size() / 2)));
    // The flag is set even though no image is given, so a cut file can be told from one that is no
    // picture.
    EXPECT_TRUE(cutPng.incomplete);
    EXPECT_TRUE(cutPng.image.isNull());
}

TEST(ScreenshotImage, inkIsWhatStandsOutFromItsRowsGround)
{
    QImage image(100, 60, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.fillRect(10, 10, 30, 8, Qt::black);            // text: 30 of 100 pixels
    painter.fillRect(0, 30, 100, 2, QColor(200, 200, 200)); // a rule across the row: its own ground
    painter.fillRect(0, 40, 100, 10, QColor(60, 60, 60));   // a dark band, with text on it
    painter.fillRect(50, 44, 20, 2, Qt::white);
    painter.end();
    // A row's ink is the share of its pixels that differ from that row's own ground. Row 12 has 30
    // black pixels in 100 and gives 0.3. The rule and the plain dark band fill their rows and give
    // 0. Row 44 has 20 white pixels on the dark band and gives 0.2.
    const QList<float> ink = ScreenshotImage::inkProfile(image);
    ASSERT_EQ(ink.size(), 60);
    EXPECT_FLOAT_EQ(ink.at(5), 0);
    EXPECT_FLOAT_EQ(ink.at(12), 0.3f);
    EXPECT_FLOAT_EQ(ink.at(30), 0);
    EXPECT_FLOAT_EQ(ink.at(42), 0);
    EXPECT_FLOAT_EQ(ink.at(44), 0.2f);
}

TEST(ScreenshotImage, theGlyphAtABoxsEndIsTracedRowByRow)
{
    // A triangle pointing down, a gap, then a bar: the box is the picture's lower half.
    QImage image(100, 80, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    // An outline would widen the triangle beyond the corners given.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({QPoint(10, 50), QPoint(30, 50), QPoint(20, 70)}));
    painter.fillRect(60, 55, 30, 10, Qt::black);
    painter.end();
    // The box counts upwards from the bottom edge, so a y of 0 and a height of 0.5 mean picture
    // rows 40 to 79.
    const QRectF box(0, 0, 1, 0.5);
    // One entry for each of the box's 40 rows, counted from its top: entry 5 is picture row 45,
    // above the triangle, and stays empty, while 11 and 18 are rows 51 and 58, inside it.
    const auto left = ScreenshotImage::endGlyph(image, box, true);
    ASSERT_EQ(left.size(), 40);
    EXPECT_FALSE(left.at(5));
    ASSERT_TRUE(left.at(11) && left.at(18));
    EXPECT_LT(left.at(11)->first, left.at(18)->first);  // its edges run together down the rows
    EXPECT_GT(left.at(11)->second, left.at(18)->second);
    EXPECT_LT(left.at(11)->second, 0.35f);               // the bar is another glyph
    const auto right = ScreenshotImage::endGlyph(image, box, false);
    ASSERT_TRUE(right.at(20));
    // Entry 20 is picture row 60, inside the bar. Its edges are the first and last inked columns,
    // 60 and 89, as fractions of the width of 100.
    EXPECT_FLOAT_EQ(right.at(20)->first, 0.6f);
    EXPECT_FLOAT_EQ(right.at(20)->second, 0.89f);
}

TEST(ScreenshotImage, aFifoIsRefusedWithoutWaitingForAWriter)
{
    const QByteArray fifo = QFile::encodeName(TestEnvironment::home() + u"/holdings.png"_s);
    ::unlink(fifo.constData());
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // A plain open for reading waits until someone opens the FIFO for writing, so the read runs on
    // a thread of its own with five seconds to answer.
    auto reading = std::async(std::launch::async, [&] { return ScreenshotImage::read(QFile::decodeName(fifo)); });
    const bool answered = reading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // The future from std::async waits for its thread when destroyed, so failing the assertion
    // with the open still blocked would hang the test.
    if (!answered) {
        // Let the blocked open go, so the test ends.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        // The open gives -1 if nobody is reading the FIFO any more, and then there is nothing to
        // close.
        if (writer >= 0)
            ::close(writer);
    }
    ASSERT_TRUE(answered) << "the read waited on the FIFO";
    const ScreenshotImage::Read read = reading.get();
    EXPECT_TRUE(read.image.isNull());
    // The refusal must not pass for a cut file, an oversized one or a stop.
    EXPECT_FALSE(read.incomplete || read.tooLarge || read.stopped);
}

TEST(ScreenshotImage, stoppingEndsTheDecodingBetweenReads)
{
    const QString path = written(u"page.png"_s, encoded(stripedPage().scaled(1200, 2400), "PNG"));
    int reads = 0;
    // The answer is never true, so this run reads the whole picture and merely counts how often it
    // is asked.
    EXPECT_FALSE(ScreenshotImage::read(path, [&] { return ++reads < 0; }).image.isNull());
    ASSERT_GT(reads, 20) << "asked before every read";
    // Stopped halfway through the picture's data.
    int asked = 0;
    // Uses the count from the full run on the same file: if that asked 41 times, this one stops at
    // the 21st question.
    const ScreenshotImage::Read read = ScreenshotImage::read(path, [&] { return ++asked > reads / 2; });
    EXPECT_TRUE(read.stopped);
    EXPECT_TRUE(read.image.isNull());
}

TEST(ScreenshotImage, aHugeImageIsRefusedBeforeItIsDecoded)
{
    // A 20-byte file that claims 30000 × 30000 pixels (900 MB decoded).
    const QString path = TestEnvironment::home() + u"/huge.pgm"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the data ends in a zero byte, which would be left out if the
    // text were written as a C string.
    file.write("P5\n30000 30000\n255\n\0", 20);
    file.close();
    bool announced = false;
    const ScreenshotImage::Read huge = ScreenshotImage::read(path, {}, [&](QSize) { announced = true; });
    EXPECT_TRUE(huge.image.isNull());
    EXPECT_FALSE(huge.error.isEmpty());
    EXPECT_FALSE(announced) << "no page to decode";
}

TEST(ScreenshotImage, aPictureThinnerThanAnyScreenIsRefusedFromItsHeader)
{
    struct Case {
        QSize size;
        bool page;
    };
    // The shapes lie close to what is accepted: 16 pixels on the short side passes and 15 does
    // not, and 100 × 25,001, just over 250 times as long as wide, is refused. A scrolling capture
    // of 1170 × 56,660 is still a page.
    const Case cases[] = {{{1170, 2532}, true}, {{1170, 56660}, true}, {{2560, 16}, true},
                          {{1, 100000}, false},  {{15, 400}, false},    {{100, 25001}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.size));
        QImage picture(c.size, QImage::Format_Grayscale8);
        picture.fill(255);
        const QString path = written(u"shape.png"_s, encoded(picture, "PNG"));
        // Stays empty if the callback is never called, which is what a refused picture must show.
        std::optional<QSize> announced;
        const ScreenshotImage::Read read = ScreenshotImage::read(path, {}, [&](QSize size) { announced = size; });
        EXPECT_EQ(read.tooThin, !c.page);
        EXPECT_EQ(read.image.isNull(), !c.page);
        EXPECT_EQ(announced, c.page ? std::optional(c.size) : std::nullopt) << "the page is announced before it is decoded";
    }
}

} // namespace
