// Writes the program's icon (Pet/AppIcon) as hicolor PNGs and one scalable
// SVG, at build time.
//
//   tallypup-app-icon <output folder> <icon name> <size>…
//
// writes <folder>/hicolor/<n>x<n>/apps/<name>.png for each size and
// <folder>/hicolor/scalable/apps/<name>.svg.
#include "Pet/AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

bool writePng(const QString &folder, const QString &name, int size)
{
    // One arg() call fills both places of %1: size 48 gives hicolor/48x48/apps.
    const QString dir = folder + u"/hicolor/%1x%1/apps"_s.arg(size);
    // save() picks the PNG format from the file's suffix.
    return QDir().mkpath(dir) && AppIcon::image(size).save(dir + u'/' + name + u".png"_s);
}

bool writeSvg(const QString &folder, const QString &name)
{
    constexpr int side = 256;
    const QString dir = folder + u"/hicolor/scalable/apps"_s;
    if (!QDir().mkpath(dir))
        return false;
    QSvgGenerator svg;
    svg.setFileName(dir + u'/' + name + u".svg"_s);
    svg.setSize(QSize(side, side));
    // The view box equals the size, so one painter unit is one SVG unit and painting at `side`
    // fills the picture.
    svg.setViewBox(QRect(0, 0, side, side));
    svg.setTitle(u"Tallypup"_s);
    svg.setDescription(u"豆丁伙伴"_s);
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    AppIcon::paint(painter, side);
    // Ending the painter completes the document, so its result decides whether the file counts as
    // written.
    return painter.end();
}

} // namespace

int main(int argc, char **argv)
{
    // Runs during the build, where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    QList<int> sizes;
    // The program's own name, the folder, the icon name and at least one size make four.
    bool readable = arguments.size() >= 4;
    for (const QString &text : arguments.mid(3)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        // Every size is checked before anything is written: "48px", 0 and 4097 each lead to the
        // usage message and exit code 2.
        readable &= ok && size >= 1 && size <= 4096;
        sizes.append(size);
    }
    if (!readable) {
        std::fprintf(stderr, "usage: tallypup-app-icon <output folder> <icon name> <size>...\n");
        return 2;
    }
    const QString &folder = arguments.at(1);
    const QString &name = arguments.at(2);
    // Stops at the first size that fails with exit code 1; icons already written stay in place,
    // and the SVG is not attempted.
    for (int size : sizes) {
        if (!writePng(folder, name, size)) {
            std::fprintf(stderr, "cannot write the %d px icon under %s\n", size, qPrintable(folder));
            return 1;
        }
    }
    if (!writeSvg(folder, name)) {
        std::fprintf(stderr, "cannot write the scalable icon under %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
