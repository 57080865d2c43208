// The PP-OCR engine with the repository's models on text drawn here.
#include "Platform/TextRecognition/PpOcrEngine.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "support/TestEnvironment.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kModels = QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR);

QFont font(int pixels)
{
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(pixels);
    return font;
}

struct Drawn {
    QString text;
    QRect box;
};

// A phone page: white, a few rows of dark or coloured text at the given places.
QImage page(const QList<std::tuple<QString, QPoint, QColor>> &texts, QList<Drawn> &drawn)
{
    QImage image(1170, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font(44));
    const QFontMetrics metrics(painter.font());
    for (const auto &[text, at, colour] : texts) {
        painter.setPen(colour);
        painter.drawText(at, text);
        drawn.append({text, metrics.tightBoundingRect(text).translated(at)});
    }
    return image;
}

TEST(PpOcrEngine, readsEachDrawnTextExactlyWhereItIs)
{
    QList<Drawn> drawn;
    const QImage image = page({{u"泸州老窖"_s, {60, 120}, QColor(0x1f, 0x23, 0x29)},
                               {u"+2.35%"_s, {820, 120}, QColor(0xe0, 0x30, 0x30)},
                               {u"腾讯控股"_s, {60, 320}, QColor(0x1f, 0x23, 0x29)},
                               {u"12,345.67"_s, {460, 320}, QColor(0x1f, 0x23, 0x29)},
                               {u"-7.51%"_s, {820, 320}, QColor(0x10, 0x9a, 0x40)},
                               {u"沪深300ETF"_s, {60, 520}, QColor(0x60, 0x66, 0x70)}},
                              drawn);
    PpOcrEngine engine(kModels);
    // The engine is kept from page to page: one of another size first.
    engine.recognize(ScreenshotImage::prepared(QImage(64, 64, QImage::Format_RGB32)), [] { return false; });
    const RecognizedText read = engine.recognize(ScreenshotImage::prepared(image), [] { return false; });
    ASSERT_FALSE(read.error.has_value()) << read.error->toStdString();
    ASSERT_EQ(read.fragments.size(), drawn.size());
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(drawn[i].text.toStdString());
        EXPECT_EQ(read.fragments[i].text, drawn[i].text);
        // The box, back in pixels (the fragment's origin is the bottom-left corner), holds the drawn text.
        const QRectF box = read.fragments[i].box;
        const QRectF pixels(box.left() * image.width(), (1 - box.bottom()) * image.height(), box.width() * image.width(),
                            box.height() * image.height());
        EXPECT_TRUE(pixels.adjusted(-4, -4, 4, 4).contains(QRectF(drawn[i].box)))
            << pixels.x() << "," << pixels.y() << " " << pixels.width() << "x" << pixels.height();
        EXPECT_LT(pixels.height(), drawn[i].box.height() * 2);
    }
}

TEST(PpOcrEngine, readsALineWiderThanOneInputWhole)
{
    // Over 2,000 columns at the recogniser's height: two pieces at least.
    const QString text = u"贵州茅台1,234.56+2.35%中国平安45.67-1.20%招商银行33.10+0.85%宁德时代198.40-3.05%比亚迪256.70+4.12%五粮液142.35-0.68%长江电力23.91+1.02%"_s;
    QImage line(QFontMetrics(font(40)).horizontalAdvance(text) + 40, 52, QImage::Format_Grayscale8);
    line.fill(255);
    QPainter painter(&line);
    painter.setFont(font(40));
    painter.setPen(Qt::black);
    painter.drawText(line.rect(), Qt::AlignCenter, text);
    painter.end();
    ASSERT_GT(line.width() * 48 / line.height(), 1280 + 96 * 4);

    PpOcrEngine engine(kModels);
    const RecognizedText read = engine.readLine(line);
    ASSERT_FALSE(read.error.has_value()) << read.error->toStdString();
    ASSERT_EQ(read.fragments.size(), 1);
    EXPECT_EQ(read.fragments[0].text, text);
}

TEST(PpOcrEngine, aMissingModelIsAMissingRecogniser)
{
    const QString empty = TestEnvironment::home() + u"/no-models"_s;
    PpOcrEngine engine(empty);
    const RecognizedText read = engine.recognize(ScreenshotImage::prepared(QImage(64, 64, QImage::Format_RGB32)),
                                                 [] { return false; });
    ASSERT_TRUE(read.error.has_value());
    EXPECT_TRUE(read.engineMissing);
    EXPECT_TRUE(read.error->contains(empty + u"/text-detection.onnx"_s)) << read.error->toStdString();
    EXPECT_TRUE(read.fragments.isEmpty());
}

TEST(PpOcrEngine, findsNothingOnABlankPageAndStopsWhenAsked)
{
    PpOcrEngine engine(kModels);
    QImage blank(1170, 2532, QImage::Format_Grayscale8);
    blank.fill(255);
    const RecognizedText nothing = engine.recognize(blank, [] { return false; });
    EXPECT_FALSE(nothing.error || nothing.stopped);
    EXPECT_TRUE(nothing.fragments.isEmpty());

    QList<Drawn> drawn;
    const QImage image = page({{u"泸州老窖"_s, {60, 120}, Qt::black}}, drawn);
    const RecognizedText read = engine.recognize(ScreenshotImage::prepared(image), [] { return true; });
    EXPECT_TRUE(read.stopped);
    EXPECT_TRUE(read.fragments.isEmpty());
}

} // namespace
