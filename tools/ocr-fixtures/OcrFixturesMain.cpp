// Writes our made-up holdings screenshots and what each should read as:
//   tallypup-ocr-fixtures <folder>   ->  <id>.png and <id>.expected.json per page
#include "HoldingsScreenshots.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tallypup-ocr-fixtures <output folder>\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(u"."_s)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    for (const OcrFixtures::Screen &screen : OcrFixtures::screens()) {
        const QString png = folder.filePath(screen.id + u".png"_s);
        if (!OcrFixtures::render(screen).save(png)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
            return 1;
        }
        QFile json(folder.filePath(screen.id + u".expected.json"_s));
        if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || json.write(QJsonDocument(OcrFixtures::expected(screen)).toJson()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(json.fileName()));
            return 1;
        }
        std::printf("%s\n", qPrintable(png));
    }
    return 0;
}
