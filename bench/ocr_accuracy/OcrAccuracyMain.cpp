// Reads every page of the varied made-up holdings set as the import does
// (the file as saved, prepared, recognised, parsed) and prints, per page
// style and overall, how many holdings came out exact (name, market value
// and day change all right) and the seconds per page on one core.
//
//   ocr_accuracy [--jobs N] [--only REGEX] [--subset] [--misses] [--require PERCENT] [--languages L]
//
// --jobs: pages read at once, one engine each (default 1); --only: pages
// whose id matches; --subset: the few hard pages CTest reads; --misses: each
// holding not read exactly, with what was read instead; --require: exit 1
// when fewer holdings than that are exact; --languages: Tesseract's models
// instead of the program's own (to compare them).
#include "HoldingsScreenshots.h"
#include "Foundation/Numbers.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "Platform/TextRecognition/TesseractEngine.h"
#include "Store/Import/PositionScreenshotOCR.h"

#include <QGuiApplication>
#include <QRegularExpression>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// Pages that once read worst: dark one-line rows, coloured figures on dark,
// large names with digits, JPEG.
const QStringList kSubset{u"dark-one-line-1170-q70"_s, u"wenquanyi-one-line-dark-green-up-1080"_s,
                          u"serif-two-line-large-1080"_s, u"desktop-dark-green-up-1440"_s};

// How the import compares names when it looks a code up: case and the
// spacing, dots, dashes and brackets a recogniser may add or drop aside.
QString matchKey(const QString &name)
{
    static const QRegularExpression ignored(uR"([\s·•・_—–\-（）()])"_s);
    return name.toLower().remove(ignored);
}

QString rowText(const QString &name, double value, double change)
{
    return name + u' ' + Numbers::shortest(value) + u' ' + Numbers::shortest(change);
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct PageResult {
    int holdings = 0;
    int exact = 0;
    int extra = 0; // rows read that no holding has
    double seconds = 0;
    QStringList misses;
};

PageResult readPage(TesseractEngine &engine, const OcrFixtures::Screen &screen)
{
    PageResult result;
    const QImage image = OcrFixtures::saved(screen);
    const double start = threadSeconds();
    const RecognizedText text = engine.recognize(ScreenshotImage::prepared(image), [] { return false; });
    const QList<Position> positions = PositionScreenshotOCR::positions(text.fragments);
    result.seconds = threadSeconds() - start;
    if (text.error)
        result.misses.append(u"error: "_s + *text.error);

    QList<Position> unmatched = positions;
    for (const OcrFixtures::Holding &holding : screen.holdings) {
        ++result.holdings;
        const QString name = OcrFixtures::readableName(screen, holding);
        const auto found = std::find_if(unmatched.begin(), unmatched.end(), [&](const Position &p) {
            return matchKey(p.name) == matchKey(name) && p.value == holding.value && p.change == holding.change;
        });
        if (found != unmatched.end()) {
            ++result.exact;
            unmatched.erase(found);
        } else {
            result.misses.append(u"missed "_s + rowText(name, holding.value, holding.change));
        }
    }
    result.extra = int(unmatched.size());
    for (const Position &p : unmatched)
        result.misses.append(u"   read "_s + rowText(p.name, p.value, p.change));
    return result;
}

struct Totals {
    int pages = 0, holdings = 0, exact = 0, extra = 0;
    double seconds = 0, slowest = 0;

    void add(const PageResult &page)
    {
        ++pages;
        holdings += page.holdings;
        exact += page.exact;
        extra += page.extra;
        seconds += page.seconds;
        slowest = std::max(slowest, page.seconds);
    }
};

void printRow(const QString &label, const Totals &t)
{
    std::printf("%-36s %5d %8d %6d %7.1f%% %6d %8.2f %8.2f\n", qPrintable(label), t.pages, t.holdings, t.exact,
                t.holdings ? 100.0 * t.exact / t.holdings : 0.0, t.extra, t.pages ? t.seconds / t.pages : 0.0,
                t.slowest);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TesseractEngine::limitThreads();
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    int jobs = 1;
    double required = -1;
    bool showMisses = false;
    QRegularExpression only;
    bool subset = false;
    QString languages;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"--jobs"_s && hasValue)
            jobs = std::max(1, arguments.at(++i).toInt());
        else if (argument == u"--only"_s && hasValue)
            only.setPattern(arguments.at(++i));
        else if (argument == u"--require"_s && hasValue)
            required = arguments.at(++i).toDouble();
        else if (argument == u"--languages"_s && hasValue)
            languages = arguments.at(++i);
        else if (argument == u"--subset"_s)
            subset = true;
        else if (argument == u"--misses"_s)
            showMisses = true;
        else {
            std::fprintf(stderr, "usage: ocr_accuracy [--jobs N] [--only REGEX] [--subset] [--misses] [--require PERCENT] [--languages L]\n");
            return 2;
        }
    }

    QList<OcrFixtures::Screen> screens;
    for (const OcrFixtures::Screen &screen : OcrFixtures::variedScreens())
        if ((!subset || kSubset.contains(screen.id)) && (only.pattern().isEmpty() || only.match(screen.id).hasMatch()))
            screens.append(screen);
    if (screens.isEmpty()) {
        std::fprintf(stderr, "no page matches\n");
        return 2;
    }

    std::vector<PageResult> results(size_t(screens.size()));
    std::atomic<qsizetype> next{0};
    std::mutex printing;
    std::vector<std::thread> workers;
    for (int w = 0; w < std::min<qsizetype>(jobs, screens.size()); ++w) {
        workers.emplace_back([&] {
            const auto owned = languages.isEmpty() ? std::make_unique<TesseractEngine>()
                                                   : std::make_unique<TesseractEngine>(QString(), languages);
            TesseractEngine &engine = *owned;
            engine.recognize(ScreenshotImage::prepared(QImage(64, 64, QImage::Format_RGB32)), [] { return false; });
            for (qsizetype i = next++; i < screens.size(); i = next++) {
                results[size_t(i)] = readPage(engine, screens.at(i));
                const std::lock_guard lock(printing);
                std::fprintf(stderr, "%-44s %2d/%2d exact  %.2f s\n", qPrintable(screens.at(i).id),
                             results[size_t(i)].exact, results[size_t(i)].holdings, results[size_t(i)].seconds);
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();

    std::map<QString, Totals> styles;
    QStringList order;
    Totals overall;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const OcrFixtures::Screen &screen = screens.at(i);
        if (!styles.contains(screen.style))
            order.append(screen.style);
        styles[screen.style].add(results[size_t(i)]);
        overall.add(results[size_t(i)]);
        if (showMisses)
            for (const QString &miss : results[size_t(i)].misses)
                std::printf("%s: %s\n", qPrintable(screen.id), qPrintable(miss));
    }
    std::printf("%-36s %5s %8s %6s %8s %6s %8s %8s\n", "style", "pages", "holdings", "exact", "rate", "extra",
                "s/page", "slowest");
    for (const QString &style : order)
        printRow(style, styles[style]);
    printRow(u"overall"_s, overall);
    if (required >= 0 && 100.0 * overall.exact < required * overall.holdings) {
        std::printf("fewer than %.1f%% exact\n", required);
        return 1;
    }
    return 0;
}
