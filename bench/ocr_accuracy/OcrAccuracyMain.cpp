// Reads every page of the varied made-up holdings set as the import does
// (the file as saved, prepared, recognised by the program's own recogniser
// process, parsed) and prints, per page
// style and overall, how many holdings came out exact (name, market value
// and day change all right), how many were read with the wrong sign, how
// many were imported with a wrong value ("values"), how many were lost
// (nothing read stands for them) unsaid, how many lost ones the import named
// as rows it could not read ("told"), how many rows it named that were not
// lost ("alarms"), how many summary labels or totals rows it took for
// holdings ("labels"), how many rows of another list or texts that are no
// holding it took for holdings ("others"), how many of its notes of unread
// rows stand for no holding of the page ("notes", among the alarms), how many
// rows cut by the picture's edge it named ("cut", named/all), how many rows
// valued on the page in another currency it imported exact in their own
// ("other$", exact/all), how many fragments with a name or a figure inside
// the holdings table the reading left unaccounted for, with the unread rows
// that show no name or no figure ("unacc"), the CPU seconds per page (the
// recogniser's process, all its threads, and the parsing) and those
// of measuring the page's ink beside it ("ink s"). The reading is given the
// program's default exchange rates.
//
// A wrong value is a row the import took (not one it named as unread) for a
// holding of the page whose market value or change is not the page's, the
// sign aside (a sign error counts among the signs alone); and a row it took
// that stands for no holding of the page and is no label (two neighbouring
// rows merged into one, a row read twice). A row cut by the picture's edge
// ("cut" in its truth) cannot be read whole: naming it as unread is its
// exact reading; importing it with figures other than the page's is a wrong
// value, and neither is a row lost unsaid.
//
//   ocr_accuracy [--pages DIR] [--jobs N] [--only REGEX] [--subset] [--misses] [--lines]
//                [--require PERCENT] [--wrong-signs N] [--wrong-values N] [--lost N] [--labels N]
//                [--others N] [--phantoms N] [--unaccounted N] [--keep-fragments DIR] [--from-fragments DIR]
//
// --pages: the pages in a folder instead, each <id>.expected.json naming its
// image, style and rows (a row may be "cut", show a "code", print "figures"
// and show its value in another currency, "shownValue") and perhaps the
// page's "labels" and "others" (tools/ocr-magick, tools/ocr-browser,
// tools/ocr-broker and tools/ocr-wild write such sets), totalled also by the part of the
// id before its first "-"; --jobs: pages read at once, one
// recogniser process each (default 1); --only: pages whose id matches; --subset: the few
// hard pages CTest reads; --misses: each holding not read exactly, with what
// was read instead; --lines: the text of each page's visual lines as read; --require: exit 1 when fewer holdings than that are
// exact; --wrong-signs: exit 1 when more holdings than that have a wrong
// sign; --wrong-values: exit 1 when more rows than that have a wrong value;
// --lost: exit 1 when more holdings than that are lost unsaid;
// --labels: exit 1 when more labels or totals than that are taken for
// holdings; --others: when more rows of other lists than that are; --phantoms:
// when more notes of unread rows stand for no holding; --unaccounted: when
// more fragments with a name or a figure inside the table are left
// unaccounted for, or unread rows show no name, code or change, or no
// figure; --keep-fragments: write what was read from each page to DIR;
// --from-fragments: parse what DIR kept instead of reading the page again.
#include "HoldingsScreenshots.h"
#include "Models/CurrencyRates.h"
#include "PageCount.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "Platform/TextRecognition/RecognizerProcess.h"
#include "Store/Import/PositionScreenshotOCR.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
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

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Page {
    QString id;
    QString style;
    QString group; // empty: the page counts in the overall total alone
    std::function<ScreenshotImage::Read()> image; // as its file holds it
    QList<OcrAccuracy::Row> rows;
    QStringList labels; // besides the usual totals
    QStringList others; // what the page shows that is no holding
};

struct PageResult : OcrAccuracy::PageCount {
    double seconds = 0;
    double inkSeconds = 0; // measuring the page's ink, which the pet does beside the reading
    int unaccounted = 0;   // fragments with a name or figure inside the table left unaccounted for, unread rows showing
                           // no name or no figure
    QStringList lines;
};

// --keep-fragments / --from-fragments: what recognition read from each page,
// kept as <id>.fragments.json ([text, left, bottom, width, height] normalised),
// so the parser can be measured again without reading the pages.
QString keptFragments;
QString readFragments;

void keepFragments(const Page &page, const QList<PositionScreenshotOCR::Fragment> &fragments)
{
    QJsonArray list;
    for (const PositionScreenshotOCR::Fragment &f : fragments)
        list.append(QJsonArray{f.text, f.box.x(), f.box.y(), f.box.width(), f.box.height()});
    QFile file(QDir(keptFragments).filePath(page.id + u".fragments.json"_s));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::optional<QList<PositionScreenshotOCR::Fragment>> fragmentsRead(const Page &page)
{
    QFile file(QDir(readFragments).filePath(page.id + u".fragments.json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<PositionScreenshotOCR::Fragment> fragments;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonArray f = value.toArray();
        fragments.append({f.at(0).toString(), QRectF(f.at(1).toDouble(), f.at(2).toDouble(), f.at(3).toDouble(), f.at(4).toDouble())});
    }
    return fragments;
}

PageResult readPage(RecognizerProcess &engine, const Page &page)
{
    PageResult result;
    // What the pet knows beside the text: its default rates, where a cut file's data ends, the page's ink.
    const ScreenshotImage::Read read = page.image();
    const QImage prepared = ScreenshotImage::prepared(read.image);
    PositionScreenshotOCR::PageContext context;
    context.rates = CurrencyRateService::defaultRates();
    if (read.decodedRows && read.image.height() > 0)
        context.decodedDown = 1 - double(*read.decodedRows) / read.image.height();
    const double inkStart = threadSeconds();
    context.ink = ScreenshotImage::inkProfile(prepared);
    context.endGlyph = [prepared](const QRectF &box, bool fromLeft) { return ScreenshotImage::endGlyph(prepared, box, fromLeft); };
    result.inkSeconds = threadSeconds() - inkStart;
    RecognizedText text;
    double recognising = 0;
    if (const auto kept = readFragments.isEmpty() ? std::nullopt : fragmentsRead(page)) {
        text.fragments = *kept;
    } else {
        const double before = engine.processCpuSeconds();
        text = engine.recognize(prepared, [] { return false; });
        recognising = engine.processCpuSeconds() - before;
        if (!keptFragments.isEmpty())
            keepFragments(page, text.fragments);
    }
    const double start = threadSeconds();
    const PositionScreenshotOCR::Table table = PositionScreenshotOCR::table(text.fragments, context);
    result.seconds = recognising + threadSeconds() - start;
    for (const PositionScreenshotOCR::VisualLine &line : PositionScreenshotOCR::makeLines(text.fragments))
        result.lines.append(line.text());
    OcrAccuracy::PageCount &count = result;
    count = OcrAccuracy::countPage(page.rows, table.positions, PositionScreenshotOCR::labels(table.unreadRows), page.labels,
                                   page.others);
    const PositionScreenshotOCR::ListContinues &continues = table.listContinues;
    if (continues.any())
        result.misses.append(u"   the list goes on"_s + (continues.above ? u" above"_s : QString())
                             + (continues.below ? u" below"_s : QString()) + (continues.counted ? u" by its count"_s : QString()));
    for (const PositionScreenshotOCR::Fragment &fragment : PositionScreenshotOCR::unaccounted(table)) {
        ++result.unaccounted;
        result.misses.append(u"   unaccounted: "_s + fragment.text);
    }
    // A note must say which row it means and show what was read of it.
    for (const PositionScreenshotOCR::UnreadRow &row : table.unreadRows) {
        const bool known = !row.name.isEmpty() || !row.code.isEmpty() || !row.changeText.isEmpty();
        const bool figure = row.value || row.change || !row.figureText.isEmpty();
        if (!known || !figure) {
            ++result.unaccounted;
            result.misses.append(u"   an unread row without "_s + (known ? u"a figure: "_s : u"a name: "_s) + row.label());
        }
    }
    if (text.error)
        result.misses.prepend(u"error: "_s + *text.error);
    return result;
}

struct Totals {
    int pages = 0, holdings = 0, exact = 0, wrongSign = 0, wrongValue = 0, lost = 0, told = 0, alarms = 0, extra = 0;
    int labels = 0, others = 0, phantoms = 0, cutRows = 0, cutNamed = 0, foreignRows = 0, foreignExact = 0;
    int unaccounted = 0;
    double seconds = 0, slowest = 0, inkSeconds = 0;

    void add(const PageResult &page)
    {
        ++pages;
        holdings += page.holdings;
        exact += page.exact;
        wrongSign += page.wrongSign;
        wrongValue += page.wrongValue;
        lost += page.lost;
        told += page.told;
        alarms += page.alarms;
        extra += page.extra;
        labels += page.labels;
        others += page.others;
        phantoms += page.phantoms;
        cutRows += page.cutRows;
        cutNamed += page.cutNamed;
        foreignRows += page.foreignRows;
        foreignExact += page.foreignExact;
        unaccounted += page.unaccounted;
        inkSeconds += page.inkSeconds;
        seconds += page.seconds;
        slowest = std::max(slowest, page.seconds);
    }
};

QString fraction(int part, int whole)
{
    return whole ? QString::number(part) + u'/' + QString::number(whole) : u"-"_s;
}

void printRow(const QString &label, const Totals &t)
{
    std::printf("%-36s %5d %8d %6d %7.1f%% %6d %6d %5d %5d %6d %6d %6d %6d %6d %6s %6s %6d %8.3f %8.3f %8.4f\n", qPrintable(label),
                t.pages, t.holdings, t.exact, t.holdings ? 100.0 * t.exact / t.holdings : 0.0, t.wrongSign, t.wrongValue,
                t.lost, t.told, t.alarms, t.extra, t.labels, t.others, t.phantoms, qPrintable(fraction(t.cutNamed, t.cutRows)),
                qPrintable(fraction(t.foreignExact, t.foreignRows)), t.unaccounted, t.pages ? t.seconds / t.pages : 0.0,
                t.slowest, t.pages ? t.inkSeconds / t.pages : 0.0);
}

QList<Page> variedPages(bool subset)
{
    QList<Page> pages;
    for (const OcrFixtures::Screen &screen : OcrFixtures::variedScreens()) {
        if (subset && !kSubset.contains(screen.id))
            continue;
        Page page{screen.id, screen.style, QString(), [screen] { return ScreenshotImage::Read{OcrFixtures::saved(screen)}; }, {}, {}};
        for (const OcrFixtures::Holding &holding : screen.holdings)
            page.rows.append({OcrFixtures::readableName(screen, holding), holding.value, holding.change});
        pages.append(std::move(page));
    }
    return pages;
}

// Every <id>.expected.json of a folder with its image; false with a message
// when one cannot be read.
bool folderPages(const QString &path, QList<Page> &pages)
{
    const QDir folder(path);
    const QStringList files = folder.entryList({u"*.expected.json"_s}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        QFile json(folder.filePath(file));
        const QJsonObject expected = json.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(json.readAll()).object() : QJsonObject();
        const QString image = folder.filePath(expected.value(u"image"_s).toString());
        const QJsonArray rows = expected.value(u"rows"_s).toArray();
        if (expected.value(u"image"_s).toString().isEmpty() || rows.isEmpty() || !QFile::exists(image)) {
            std::fprintf(stderr, "%s: no image or no rows\n", qPrintable(json.fileName()));
            return false;
        }
        const QString id = file.chopped(int(qstrlen(".expected.json")));
        Page page{id, expected.value(u"style"_s).toString(), id.section(u'-', 0, 0),
                  [image] { return ScreenshotImage::read(image); }, {}, {}};
        for (const QJsonValue &label : expected.value(u"labels"_s).toArray())
            page.labels.append(label.toString());
        for (const QJsonValue &other : expected.value(u"others"_s).toArray())
            page.others.append(other.toObject().value(u"text"_s).toString());
        for (const QJsonValue &row : rows) {
            const QJsonObject r = row.toObject();
            OcrAccuracy::Row truth{r.value(u"name"_s).toString(), r.value(u"value"_s).toDouble(),
                                   r.value(u"change"_s).toDouble(), r.value(u"cut"_s).toBool(), r.value(u"code"_s).toString()};
            for (const QJsonValue &figure : r.value(u"figures"_s).toArray())
                truth.figures.append(figure.toString());
            if (r.contains(u"shownValue"_s))
                truth.shownValue = r.value(u"shownValue"_s).toDouble();
            page.rows.append(std::move(truth));
        }
        pages.append(std::move(page));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    int jobs = 1;
    double required = -1;
    int wrongSigns = -1;
    int wrongValues = -1;
    int lost = -1;
    int labels = -1;
    int others = -1;
    int phantoms = -1;
    int unaccounted = -1;
    bool showMisses = false;
    bool showLines = false;
    QRegularExpression only;
    bool subset = false;
    QString folder;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"--jobs"_s && hasValue)
            jobs = std::max(1, arguments.at(++i).toInt());
        else if (argument == u"--only"_s && hasValue)
            only.setPattern(arguments.at(++i));
        else if (argument == u"--require"_s && hasValue)
            required = arguments.at(++i).toDouble();
        else if (argument == u"--lost"_s && hasValue)
            lost = arguments.at(++i).toInt();
        else if (argument == u"--labels"_s && hasValue)
            labels = arguments.at(++i).toInt();
        else if (argument == u"--others"_s && hasValue)
            others = arguments.at(++i).toInt();
        else if (argument == u"--phantoms"_s && hasValue)
            phantoms = arguments.at(++i).toInt();
        else if (argument == u"--unaccounted"_s && hasValue)
            unaccounted = arguments.at(++i).toInt();
        else if (argument == u"--wrong-signs"_s && hasValue)
            wrongSigns = arguments.at(++i).toInt();
        else if (argument == u"--wrong-values"_s && hasValue)
            wrongValues = arguments.at(++i).toInt();
        else if (argument == u"--pages"_s && hasValue)
            folder = arguments.at(++i);
        else if (argument == u"--keep-fragments"_s && hasValue)
            keptFragments = arguments.at(++i);
        else if (argument == u"--from-fragments"_s && hasValue)
            readFragments = arguments.at(++i);
        else if (argument == u"--subset"_s)
            subset = true;
        else if (argument == u"--misses"_s)
            showMisses = true;
        else if (argument == u"--lines"_s)
            showLines = true;
        else {
            std::fprintf(stderr, "usage: ocr_accuracy [--pages DIR] [--jobs N] [--only REGEX] [--subset] [--misses] [--lines]"
                                 " [--require PERCENT] [--wrong-signs N] [--wrong-values N] [--lost N] [--labels N]"
                                 " [--others N] [--phantoms N] [--unaccounted N] [--keep-fragments DIR] [--from-fragments DIR]\n");
            return 2;
        }
    }

    QList<Page> pages;
    if (folder.isEmpty())
        pages = variedPages(subset);
    else if (!folderPages(folder, pages))
        return 2;
    pages.removeIf([&](const Page &page) { return !only.pattern().isEmpty() && !only.match(page.id).hasMatch(); });
    if (pages.isEmpty()) {
        std::fprintf(stderr, "no page matches\n");
        return 2;
    }

    std::vector<PageResult> results(size_t(pages.size()));
    std::atomic<qsizetype> next{0};
    std::mutex printing;
    std::vector<std::thread> workers;
    for (int w = 0; w < std::min<qsizetype>(jobs, pages.size()); ++w) {
        workers.emplace_back([&] {
            RecognizerProcess engine(QStringLiteral(TALLYPUP_RECOGNIZER), QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR));
            engine.recognize(ScreenshotImage::prepared(QImage(64, 64, QImage::Format_RGB32)), [] { return false; });
            for (qsizetype i = next++; i < pages.size(); i = next++) {
                results[size_t(i)] = readPage(engine, pages.at(i));
                const std::lock_guard lock(printing);
                std::fprintf(stderr, "%-44s %2d/%2d exact  %.2f s\n", qPrintable(pages.at(i).id),
                             results[size_t(i)].exact, results[size_t(i)].holdings, results[size_t(i)].seconds);
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();

    std::map<QString, Totals> styles, groups;
    QStringList order, groupOrder;
    Totals overall;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const Page &page = pages.at(i);
        const QString style = page.group.isEmpty() ? page.style : page.group + u' ' + page.style;
        if (!styles.contains(style))
            order.append(style);
        styles[style].add(results[size_t(i)]);
        if (!page.group.isEmpty()) {
            if (!groups.contains(page.group))
                groupOrder.append(page.group);
            groups[page.group].add(results[size_t(i)]);
        }
        overall.add(results[size_t(i)]);
        if (showLines)
            for (const QString &line : results[size_t(i)].lines)
                std::printf("%s| %s\n", qPrintable(page.id), qPrintable(line));
        if (showMisses)
            for (const QString &miss : results[size_t(i)].misses)
                std::printf("%s: %s\n", qPrintable(page.id), qPrintable(miss));
    }
    std::printf("%-36s %5s %8s %6s %8s %6s %6s %5s %5s %6s %6s %6s %6s %6s %6s %6s %6s %8s %8s %8s\n", "style", "pages", "holdings",
                "exact", "rate", "signs", "values", "lost", "told", "alarms", "extra", "labels", "others", "notes", "cut",
                "other$", "unacc", "s/page", "slowest", "ink s");
    for (const QString &style : order)
        printRow(style, styles[style]);
    for (const QString &group : groupOrder)
        printRow(group, groups[group]);
    printRow(u"overall"_s, overall);
    bool failed = false;
    if (required >= 0 && 100.0 * overall.exact < required * overall.holdings) {
        std::printf("fewer than %.1f%% exact\n", required);
        failed = true;
    }
    if (wrongSigns >= 0 && overall.wrongSign > wrongSigns) {
        std::printf("more than %d wrong signs\n", wrongSigns);
        failed = true;
    }
    if (wrongValues >= 0 && overall.wrongValue > wrongValues) {
        std::printf("more than %d holdings or rows imported with a wrong value\n", wrongValues);
        failed = true;
    }
    if (lost >= 0 && overall.lost > lost) {
        std::printf("more than %d holdings lost unsaid\n", lost);
        failed = true;
    }
    if (labels >= 0 && overall.labels > labels) {
        std::printf("more than %d labels or totals taken for holdings\n", labels);
        failed = true;
    }
    if (others >= 0 && overall.others > others) {
        std::printf("more than %d rows of other lists taken for holdings\n", others);
        failed = true;
    }
    if (phantoms >= 0 && overall.phantoms > phantoms) {
        std::printf("more than %d notes of unread rows that are no holding\n", phantoms);
        failed = true;
    }
    if (unaccounted >= 0 && overall.unaccounted > unaccounted) {
        std::printf("more than %d fragments in the table unaccounted for or unread rows without a name or figure\n", unaccounted);
        failed = true;
    }
    return failed ? 1 : 0;
}
