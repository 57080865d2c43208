// Writes our made-up holdings screenshots and what each should read as:
//   tallypup-ocr-fixtures <folder>
//     -> <id>.png and <id>.expected.json per page
//   tallypup-ocr-fixtures --fragments <folder>
//     also recognises each page and writes <id>.fragments.json: the fragments
//     as the recogniser returned them with the rows they should give, in the
//     form of the parser's fixtures (tests/data/ocr).
//   tallypup-ocr-fixtures --varied <folder>
//     the varied set instead (the pages bench/ocr_accuracy reads), each saved
//     as PNG or JPEG as the set says.
#include "HoldingsScreenshots.h"

#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

QByteArray compact(const QJsonArray &array) { return QJsonDocument(array).toJson(QJsonDocument::Compact); }

// One fragment or row per line: [text, left, top, width, height] in whole
// pixels with the origin at the top-left corner, as a recogniser reports
// them, and [name, value, change].
QByteArray fragmentsFile(const QList<PositionScreenshotOCR::Fragment> &fragments, const OcrFixtures::Screen &screen)
{
    const QSize size = screen.size;
    const auto px = [](double fraction, int extent) { return int(std::lround(fraction * extent)); };
    QByteArrayList lines;
    for (const PositionScreenshotOCR::Fragment &fragment : fragments) {
        const QRectF &box = fragment.box;
        lines.append(compact({fragment.text, px(box.left(), size.width()), px(1 - box.bottom(), size.height()),
                              px(box.width(), size.width()), px(box.height(), size.height())}));
    }
    QByteArrayList rows;
    for (const OcrFixtures::Holding &holding : screen.holdings)
        rows.append(compact({holding.name, holding.value, holding.change}));
    return "{\n  \"source\": \"" + screen.id.toUtf8() + ".png, as recognised\",\n  \"imageSize\": [" + QByteArray::number(size.width())
        + ", " + QByteArray::number(size.height()) + "],\n  \"fragments\": [\n    " + lines.join(",\n    ")
        + "\n  ],\n  \"expected\": [\n    " + rows.join(",\n    ") + "\n  ]\n}\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const bool withFragments = arguments.size() == 2 && arguments.first() == u"--fragments"_s;
    const bool varied = arguments.size() == 2 && arguments.first() == u"--varied"_s;
    if (arguments.size() != 1 && !withFragments && !varied) {
        std::fputs("usage: tallypup-ocr-fixtures [--fragments | --varied] <output folder>\n", stderr);
        return 2;
    }
    const QDir folder(arguments.last());
    if (!folder.mkpath(u"."_s)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(arguments.last()));
        return 1;
    }
    const auto recognizer = withFragments ? makePpOcrScreenshotRecognizer() : nullptr;
    for (const OcrFixtures::Screen &screen : varied ? OcrFixtures::variedScreens() : OcrFixtures::screens()) {
        const QImage image = OcrFixtures::render(screen);
        const QString png = folder.filePath(OcrFixtures::fileName(screen));
        if (!write(png, OcrFixtures::encoded(screen)))
            return 1;
        if (!write(folder.filePath(screen.id + u".expected.json"_s), QJsonDocument(OcrFixtures::expected(screen)).toJson()))
            return 1;
        if (recognizer) {
            const RecognizedText text = QCoro::waitFor(recognizer->recognizeText(image, {}));
            if (text.error) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(screen.id), qPrintable(*text.error));
                return 1;
            }
            if (!write(folder.filePath(screen.id + u".fragments.json"_s), fragmentsFile(text.fragments, screen)))
                return 1;
        }
        std::printf("%s\n", qPrintable(png));
    }
    return 0;
}
