#include "Platform/TextRecognition/ScreenshotImage.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A page of the given ground with one square of "text" in the middle.
QImage page(QColor ground, QColor text, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(40, 40, format);
    image.fill(ground);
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
        EXPECT_LT(gray(prepared, 20, 20), gray(prepared, 2, 2) - 60);
    }
}

TEST(ScreenshotImage, theGroundDecidesNotTheAverage)
{
    // Mostly light with a large dark block: still a light page.
    QImage image = page(Qt::white, Qt::black);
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

TEST(ScreenshotImage, aHugeImageIsRefusedBeforeItIsDecoded)
{
    // A 20-byte file that claims 30000 × 30000 pixels (900 MB decoded).
    const QString path = TestEnvironment::home() + u"/huge.pgm"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("P5\n30000 30000\n255\n\0", 20);
    file.close();
    const ScreenshotImage::Read huge = ScreenshotImage::read(path);
    EXPECT_TRUE(huge.image.isNull());
    EXPECT_FALSE(huge.error.isEmpty());
}

} // namespace
