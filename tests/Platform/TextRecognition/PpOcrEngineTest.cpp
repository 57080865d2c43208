// The PP-OCR engine with the repository's models on text drawn here.
#include "Platform/TextRecognition/PpOcrEngine.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kModels = QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR);

// The size is in pixels, not points, so the drawn text does not change with the screen's
// resolution.
QFont font(int pixels)
{
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(pixels);
    return font;
}

struct Drawn {
    QString text;
    // The bounds of the ink itself, in image pixels from the top-left corner, without the font's
    // line spacing.
    QRect box;
};

// A phone page: white, a few rows of dark or coloured text at the given places.
QImage page(const QList<std::tuple<QString, QPoint, QColor>> &texts, QList<Drawn> &drawn, int height = 900)
{
    QImage image(1170, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font(44));
    const QFontMetrics metrics(painter.font());
    for (const auto &[text, at, colour] : texts) {
        painter.setPen(colour);
        painter.drawText(at, text);
        // drawText puts the baseline at the point given and tightBoundingRect measures from the
        // baseline's start, so moving the rectangle by that point sets it on the ink.
        drawn.append({text, metrics.tightBoundingRect(text).translated(at)});
    }
    return image;
}

// Where a fragment's box stands in the image, in pixels from its top-left corner.
QRectF pixelBox(const PositionScreenshotOCR::Fragment &fragment, const QSize &image)
{
    // The box is in fractions of the image with y going up, so QRectF's bottom(), y plus height,
    // is its upper edge. On a page 900 high, y 0.8 and height 0.1 give a top of (1 - 0.9) * 900 =
    // 90 and a height of 90.
    const QRectF box = fragment.box;
    return {box.left() * image.width(), (1 - box.bottom()) * image.height(), box.width() * image.width(),
            box.height() * image.height()};
}

TEST(PpOcrEngine, readsEachDrawnTextExactlyWhereItIs)
{
    // The texts are listed row by row and from left to right, the order in which the fragments are
    // expected, so the two lists can be compared by index.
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
    // The message after << is evaluated only if the assertion fails, and then the error holds a
    // value to read.
    ASSERT_FALSE(read.error.has_value()) << read.error->toStdString();
    ASSERT_EQ(read.fragments.size(), drawn.size());
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(drawn[i].text.toStdString());
        EXPECT_EQ(read.fragments[i].text, drawn[i].text);
        // The box, back in pixels (the fragment's origin is the bottom-left corner), holds the drawn text.
        const QRectF pixels = pixelBox(read.fragments[i], image.size());
        // The box may cut up to 4 pixels into the ink on a side.
        EXPECT_TRUE(pixels.adjusted(-4, -4, 4, 4).contains(QRectF(drawn[i].box)))
            << pixels.x() << "," << pixels.y() << " " << pixels.width() << "x" << pixels.height();
        // An upper limit on the height, as a box over the whole page would hold the text too.
        EXPECT_LT(pixels.height(), drawn[i].box.height() * 2);
    }
}

TEST(PpOcrEngine, readsEveryRowOfAScrollingCaptureApart)
{
    // 90 rows of a name, a value and a change, six phone screens tall: at the detector's size a few pixels high.
    const QStringList names{u"泸州老窖"_s, u"腾讯控股"_s, u"招商银行"_s, u"中国平安"_s, u"宁德时代"_s, u"五粮液"_s};
    QList<std::tuple<QString, QPoint, QColor>> texts;
    constexpr int rows = 90, pitch = 170;
    for (int i = 0; i < rows; ++i) {
        const int y = 120 + i * pitch;
        // The number before the comma differs in every row, so a value found in the wrong row
        // cannot match. Row 0 reads 1,000.50 and row 89 reads 90,623.50.
        const QString value = u"%1,%2.50"_s.arg(1 + i).arg(i * 7 % 1000, 3, 10, QChar(u'0'));
        // Odd rows are losses: row 37 reads -7.37% and row 0 reads +0.00%.
        const QString change = (i % 2 ? u"-"_s : u"+"_s) + u"%1.%2%"_s.arg(i % 10).arg(i % 100, 2, 10, QChar(u'0'));
        texts.append({names[i % names.size()], QPoint(60, y), QColor(Qt::black)});
        texts.append({value, QPoint(460, y), QColor(Qt::black)});
        texts.append({change, QPoint(820, y), QColor(0xe0, 0x30, 0x30)});
    }
    QList<Drawn> drawn;
    // The page is 120 + 90 * 170 = 15420 pixels high; the last baseline is at 15250, so no row is
    // cut off at the bottom.
    const QImage image = page(texts, drawn, 120 + rows * pitch);
    PpOcrEngine engine(kModels);
    const RecognizedText read = engine.recognize(ScreenshotImage::prepared(image), [] { return false; });
    ASSERT_FALSE(read.error.has_value()) << read.error->toStdString();
    // Each text once, where it was drawn: none lost, none found twice in two bands, none merged with the next row.
    ASSERT_EQ(read.fragments.size(), drawn.size());
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(drawn[i].text.toStdString());
        EXPECT_EQ(read.fragments[i].text, drawn[i].text);
        const QRectF pixels = pixelBox(read.fragments[i], image.size());
        EXPECT_TRUE(pixels.adjusted(-4, -4, 4, 4).contains(QRectF(drawn[i].box)));
        // A box as high as the distance between rows would reach into a neighbouring one.
        EXPECT_LT(pixels.height(), pitch);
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
    // Scaled to 48 rows, the line must be well past one piece of 1280 columns with its overlap of
    // 96, the figures LineReadingTest uses. At 1665 columns the second piece would run from 1184
    // to 1665, so it holds real text and not a sliver.
    ASSERT_GT(line.width() * 48 / line.height(), 1280 + 96 * 4);

    PpOcrEngine engine(kModels);
    const RecognizedText read = engine.readLine(line);
    ASSERT_FALSE(read.error.has_value()) << read.error->toStdString();
    ASSERT_EQ(read.fragments.size(), 1);
    EXPECT_EQ(read.fragments[0].text, text);
}

TEST(PpOcrEngine, readsTheThinDashOfSmallColouredSerifFiguresAsTheirSign)
{
    // A desktop trading client's table: 12 px serif, losses in green with an en dash for their minus.
    const QStringList figures{u"\u20135.78%"_s, u"\u20130.74%"_s, u"\u20134.09%"_s, u"\u20133.44%"_s,
                              u"\u20131.10%"_s, u"\u20132.79%"_s};
    // Six figures at 20 pixels a row make the image 160 high, with baselines from 32 to 132.
    QImage image(360, 40 + 20 * int(figures.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont serif(u"DejaVu Serif"_s);
    serif.setPixelSize(12);
    painter.setFont(serif);
    painter.setPen(QColor(0x16, 0x9b, 0x3c));
    for (qsizetype i = 0; i < figures.size(); ++i)
        painter.drawText(QPoint(140, 32 + 20 * int(i)), figures[i]);
    painter.end();

    PpOcrEngine engine(kModels);
    const RecognizedText read = engine.recognize(ScreenshotImage::prepared(image), [] { return false; });
    ASSERT_FALSE(read.error.has_value()) << read.error->toStdString();
    ASSERT_EQ(read.fragments.size(), figures.size());
    for (qsizetype i = 0; i < figures.size(); ++i) {
        // The recogniser's alphabet writes every dash-like minus as a hyphen.
        QString expected = figures[i];
        expected[0] = u'-';
        EXPECT_EQ(read.fragments[i].text, expected);
    }
}

TEST(PpOcrEngine, aMissingModelIsAMissingRecogniser)
{
    // The folder is not made here, so none of the three files exists. Building the engine must
    // still succeed; the failure is reported by the result of recognize.
    const QString empty = TestEnvironment::home() + u"/no-models"_s;
    PpOcrEngine engine(empty);
    const RecognizedText read = engine.recognize(ScreenshotImage::prepared(QImage(64, 64, QImage::Format_RGB32)),
                                                 [] { return false; });
    ASSERT_TRUE(read.error.has_value());
    EXPECT_TRUE(read.engineMissing);
    // The error names the full path of the detection model, so the user can tell which file to put
    // where.
    EXPECT_TRUE(read.error->contains(empty + u"/text-detection.onnx"_s)) << read.error->toStdString();
    EXPECT_TRUE(read.fragments.isEmpty());
}

// A copy of the models in a folder of its own, with one file changed.
QString changedCopy(const QString &folder, const QString &file, const std::function<void(QByteArray &)> &change)
{
    const QString path = TestEnvironment::home() + u'/' + folder;
    QDir().mkpath(path);
    // All three files are copied, so the changed one is the sole difference from the real folder.
    // The checks are EXPECT and not ASSERT because ASSERT returns without a value, which this
    // function cannot do.
    for (const char *name : {PpOcrEngine::detectionModel, PpOcrEngine::recognitionModel, PpOcrEngine::dictionary}) {
        QFile source(kModels + u'/' + QLatin1StringView(name));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        // With an empty file name nothing matches and change is never called, so an empty function
        // may be passed for a plain copy.
        if (file == QLatin1StringView(name))
            change(bytes);
        QFile copy(path + u'/' + QLatin1StringView(name));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The copy is flushed and closed when it goes out of scope at the end of the pass, before
        // an engine opens it.
        copy.write(bytes);
    }
    return path;
}

// The dictionary's first 3000 of its 6623 characters.
void cutDictionary(QByteArray &bytes)
{
    bytes = bytes.split('\n').mid(0, 3000).join('\n');
}

TEST(PpOcrEngine, aDamagedModelOrDictionaryIsARecogniserDamagedNotACrash)
{
    struct Case {
        const char *file;
        std::function<void(QByteArray &)> change;
    };
    // A flipped bit leaves the file's length as it was, so the length alone cannot give the damage
    // away; the chopped model and the cut dictionary are shorter.
    const Case cases[] = {
        {PpOcrEngine::detectionModel, [](QByteArray &bytes) { bytes[20] = char(bytes[20] ^ 0x10); }},
        {PpOcrEngine::recognitionModel, [](QByteArray &bytes) { bytes[40] = char(bytes[40] ^ 0x01); }},
        {PpOcrEngine::recognitionModel, [](QByteArray &bytes) { bytes.chop(1); }},
        {PpOcrEngine::dictionary, cutDictionary},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The counter gives each case a folder of its own, damaged-0 to damaged-3, as two cases
        // change the same model.
        const QString folder = changedCopy(u"damaged-"_s + QString::number(n++), QLatin1StringView(c.file), c.change);
        PpOcrEngine engine(folder);
        const RecognizedText read = engine.recognize(ScreenshotImage::prepared(QImage(64, 64, QImage::Format_RGB32)),
                                                     [] { return false; });
        ASSERT_TRUE(read.error.has_value());
        EXPECT_TRUE(read.engineDamaged);
        EXPECT_FALSE(read.engineMissing);
        // The message must name the file that was changed, not just one of the three.
        EXPECT_TRUE(read.error->contains(folder + u'/' + QLatin1StringView(c.file))) << read.error->toStdString();
        EXPECT_TRUE(read.fragments.isEmpty());
    }
    // The same files whole, in a folder of their own, are read.
    PpOcrEngine whole(changedCopy(u"whole"_s, {}, {}));
    QList<Drawn> drawn;
    const RecognizedText read = whole.recognize(ScreenshotImage::prepared(page({{u"泸州老窖"_s, {60, 120}, Qt::black}}, drawn)),
                                                [] { return false; });
    EXPECT_FALSE(read.error.has_value()) << read.error->toStdString();
    ASSERT_EQ(read.fragments.size(), 1);
    EXPECT_EQ(read.fragments[0].text, u"泸州老窖"_s);
}

TEST(PpOcrEngine, refusesADictionaryThatDoesNotFitTheModelWhateverItsDigest)
{
    const QString folder = changedCopy(u"short-dictionary"_s, QLatin1StringView(PpOcrEngine::dictionary), cutDictionary);
    QFile cut(folder + u'/' + QLatin1StringView(PpOcrEngine::dictionary));
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    // The digest of the cut dictionary takes the place of the built one, so the file matches what
    // the engine is told to expect. What is left to refuse it is the comparison of its length with
    // the model's classes.
    PpOcrEngine::Digests digests = PpOcrEngine::builtDigests();
    digests.dictionary = QCryptographicHash::hash(cut.readAll(), QCryptographicHash::Blake2b_256).toHex();

    PpOcrEngine engine(folder, digests);
    const RecognizedText read = engine.readLine(QImage(200, 48, QImage::Format_Grayscale8));
    ASSERT_TRUE(read.error.has_value());
    EXPECT_TRUE(read.engineDamaged);
    // The whole dictionary fits: 6623 characters, a blank and a space make 6625 classes, the
    // layout LineReadingTest uses.
    EXPECT_TRUE(read.error->contains(u"3000 characters for a model of 6625 classes"_s)) << read.error->toStdString();
}

TEST(PpOcrEngine, findsNothingOnABlankPageAndStopsWhenAsked)
{
    PpOcrEngine engine(kModels);
    QImage blank(1170, 2532, QImage::Format_Grayscale8);
    blank.fill(255);
    // The same engine serves both halves of the test, so finding nothing must not keep it from
    // being used again.
    const RecognizedText nothing = engine.recognize(blank, [] { return false; });
    EXPECT_FALSE(nothing.error || nothing.stopped);
    EXPECT_TRUE(nothing.fragments.isEmpty());

    QList<Drawn> drawn;
    const QImage image = page({{u"泸州老窖"_s, {60, 120}, Qt::black}}, drawn);
    // The callback says stop from its first call. The page has text on it, so the empty result
    // comes from stopping and not from a blank image.
    const RecognizedText read = engine.recognize(ScreenshotImage::prepared(image), [] { return true; });
    EXPECT_TRUE(read.stopped);
    EXPECT_TRUE(read.fragments.isEmpty());
}

} // namespace
