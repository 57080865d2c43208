// The real recogniser on our own rendered holdings pages (phone and desktop, light
// and dark): every holding found, every market value and day change exact,
// every printed code read, and names right as the import matches names.
#include "HoldingsScreenshots.h"
#include "Platform/Plugins/PluginServices.h"
#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "Platform/TextRecognition/PpOcrEngine.h"
#include "Foundation/Numbers.h"
#include "Store/Import/PositionScreenshotOCR.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace OcrFixtures {
void PrintTo(const Screen &screen, std::ostream *out) { *out << screen.id.toStdString(); }
} // namespace OcrFixtures

namespace {

// How the import compares a recognised name with a holding's: case and the
// spacing, dots, dashes and brackets a recogniser may add or drop aside.
QString matchKey(const QString &name)
{
    static const QRegularExpression ignored(uR"([\s·•・_—–\-（）()])"_s);
    return name.toLower().remove(ignored);
}

QString row(const QString &name, double value, double change)
{
    return matchKey(name) + u' ' + Numbers::shortest(value) + u' ' + Numbers::shortest(change);
}

QStringList expectedRows(const OcrFixtures::Screen &screen)
{
    QStringList rows;
    for (const OcrFixtures::Holding &holding : screen.holdings)
        rows.append(row(holding.name, holding.value, holding.change));
    return rows;
}

QStringList rows(const QList<Position> &positions)
{
    QStringList rows;
    for (const Position &position : positions)
        rows.append(row(position.name, position.value, position.change));
    return rows;
}

// Every word of every fragment, so a code is found whether it was read alone or with its row.
QStringList words(const QList<PositionScreenshotOCR::Fragment> &fragments)
{
    QStringList words;
    for (const PositionScreenshotOCR::Fragment &fragment : fragments)
        words += fragment.text.split(u' ', Qt::SkipEmptyParts);
    return words;
}

class RecognizedScreenshots : public ::testing::TestWithParam<OcrFixtures::Screen> { };

TEST_P(RecognizedScreenshots, readsEveryHoldingAndCode)
{
    const OcrFixtures::Screen &screen = GetParam();
    const auto recognizer = makePpOcrScreenshotRecognizer();
    const RecognizedText text = QCoro::waitFor(recognizer->recognizeText(OcrFixtures::render(screen), {}));
    ASSERT_FALSE(text.error.has_value()) << text.error->toStdString();
    ASSERT_FALSE(text.stopped);

    EXPECT_EQ(rows(PositionScreenshotOCR::positions(text.fragments)), expectedRows(screen));
    if (screen.showsCodes()) {
        const QStringList read = words(text.fragments);
        for (const OcrFixtures::Holding &holding : screen.holdings)
            EXPECT_TRUE(read.contains(holding.code)) << holding.code.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RecognizedScreenshots, ::testing::ValuesIn(OcrFixtures::screens()),
                         [](const ::testing::TestParamInfo<OcrFixtures::Screen> &info) {
                             return QString(info.param.id).replace(u'-', u'_').toStdString();
                         });

// Varied pages, as saved, that once read wrong: every holding exact.
TEST(RecognizedScreenshots, readsWhatTheFirstReadingGetsWrong)
{
    const QMap<QString, const char *> pages{
        {u"light-one-line-1170-q80"_s, "Han names once read as Latin"},
        {u"large-one-line-light-1170"_s, "Han names once read as Latin"},
        {u"serif-two-line-large-1290"_s, "en dashes as minus signs"},
        {u"wenquanyi-one-line-dark-green-up-1170"_s, "em dashes as minus signs"},
        {u"wenquanyi-one-line-dark-green-up-1242"_s, "an em dash at the very edge of its figure's box"},
        {u"dejavu-figures-small-1170"_s, "small figures"},
    };
    PpOcrEngine engine(QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR));
    int read = 0;
    for (const OcrFixtures::Screen &screen : OcrFixtures::variedScreens()) {
        if (!pages.contains(screen.id))
            continue;
        ++read;
        SCOPED_TRACE(screen.id.toStdString() + ": " + pages.value(screen.id));
        const RecognizedText text = engine.recognize(ScreenshotImage::prepared(OcrFixtures::saved(screen)), [] { return false; });
        QStringList expected;
        for (const OcrFixtures::Holding &holding : screen.holdings)
            expected.append(row(OcrFixtures::readableName(screen, holding), holding.value, holding.change));
        EXPECT_EQ(rows(PositionScreenshotOCR::positions(text.fragments)), expected);
    }
    EXPECT_EQ(read, pages.size()); // every page named is still among the fixtures
}

// The whole path of an import: the file as saved, read back, recognised on
// the worker by the program's module, the rows handed to the awaiting caller.
TEST(RecognizedScreenshotFile, givesTheRowsOfASavedScreenshot)
{
    qputenv("TALLYPUP_PLUGIN_DIR", TALLYPUP_TEST_PLUGIN_DIR);
    const OcrFixtures::Screen screen = OcrFixtures::screens().at(1);
    const QString path = TestEnvironment::home() + u"/holdings.png"_s;
    ASSERT_TRUE(OcrFixtures::render(screen).save(path));

    const ScreenshotImage::Read file = ScreenshotImage::read(path);
    ASSERT_FALSE(file.image.isNull()) << file.error.toStdString();
    const auto recognizer = makeScreenshotRecognizer();
    const ScreenshotRecognition recognition = QCoro::waitFor(recognizer->recognizePositions(file.image, {}));
    qunsetenv("TALLYPUP_PLUGIN_DIR");

    EXPECT_FALSE(recognition.error.has_value());
    EXPECT_FALSE(recognition.cancelled);
    EXPECT_EQ(rows(recognition.positions), expectedRows(screen));
    ASSERT_EQ(recognition.positions.size(), screen.holdings.size());
    for (qsizetype i = 0; i < recognition.positions.size(); ++i) {
        const Position &position = recognition.positions.at(i);
        // The code the row shows, as printed, and nothing the page does not show.
        EXPECT_EQ(position.symbol, screen.showsCodes() ? std::optional(screen.holdings.at(i).code) : std::nullopt);
        EXPECT_FALSE(position.quantity.has_value());
        EXPECT_FALSE(position.costPrice.has_value());
    }
}

} // namespace
