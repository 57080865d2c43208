#include "Platform/TextRecognition/TesseractEngine.h"

#include "Platform/PlatformLog.h"
#include "Platform/TextRecognition/FigureInk.h"
#include "Platform/TextRecognition/FigureText.h"
#include "Platform/TextRecognition/HanText.h"
#include "Platform/TextRecognition/RecognitionScale.h"
#include "Platform/TextRecognition/UncoveredInk.h"
#include "Store/Import/RecognizedWords.h"

#include <QList>
#include <QRegularExpression>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// A screenshot that has not been read in this time never will be.
constexpr std::chrono::milliseconds kDeadline{30'000};

// Ink: darker than the ground and the cards of the pages broker apps draw.
constexpr int kInk = 190;

// Uncovered areas read one by one up to this many; more are read by column.
constexpr qsizetype kPiecemealAreas = 40;

// A box with a margin on every side, kept inside the image.
QRect around(const QRect &box, int margin, const QImage &image)
{
    return box.adjusted(-margin, -margin, margin, margin).intersected(image.rect());
}

// Whether a column of the (grey) image has ink between two rows.
bool columnInked(const QImage &image, int x, int top, int bottom)
{
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y) {
        if (image.constScanLine(y)[x] < kInk)
            return true;
    }
    return false;
}

// What the ink of a figure's box shows, with a little room around it.
QList<FigureInk::Mark> inkMarks(const QImage &image, const QRect &box)
{
    const int margin = box.height() / 8 + 1;
    return FigureInk::marks(image, box.adjusted(-margin, -margin, margin, margin));
}

QString takeText(char *text)
{
    const std::unique_ptr<char[]> owned(text);
    return owned ? QString::fromUtf8(owned.get()) : QString();
}

bool stopRequested(void *stop, int)
{
    return (*static_cast<const std::function<bool()> *>(stop))();
}

void setImage(tesseract::TessBaseAPI &api, const QImage &image)
{
    api.SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
}

// The middle value (the upper of the two middle ones); 0 for none.
int median(std::vector<int> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Page layout alone (no reading) to learn how tall the text lines are.
int medianLineHeight(tesseract::TessBaseAPI &api)
{
    const std::unique_ptr<tesseract::PageIterator> it(api.AnalyseLayout());
    std::vector<int> heights;
    if (it) {
        do {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                heights.push_back(bottom - top);
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    return median(std::move(heights));
}

// Every word with its line and whether the recogniser spaced it from the word
// before: the line's text keeps the spacing (Han characters run together,
// Latin words and numbers stand apart), so each word is found in it in turn.
QList<RecognizedWord> recognizedWords(tesseract::TessBaseAPI &api)
{
    QList<RecognizedWord> words;
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return words;
    int line = -1;
    QString lineText;
    qsizetype position = 0;
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            ++line;
            lineText = takeText(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            position = 0;
        }
        const QString text = takeText(it->GetUTF8Text(tesseract::RIL_WORD)).trimmed();
        int left = 0, top = 0, right = 0, bottom = 0;
        if (text.isEmpty() || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            continue;
        RecognizedWord word{text, QRect(left, top, right - left, bottom - top), line, true};
        const qsizetype found = lineText.indexOf(text, position);
        if (found >= 0) {
            word.spaceBefore = QStringView(lineText).mid(position, found - position).contains(u' ');
            position = found + text.size();
        }
        words.append(std::move(word));
    } while (it->Next(tesseract::RIL_WORD));
    return words;
}

// Whether the caller has given up or the time is over.
bool stopped(tesseract::ETEXT_DESC &monitor)
{
    return monitor.deadline_exceeded() || monitor.cancel(monitor.cancel_this, 0);
}

// The text in one area of the image set on the engine, spaces removed; null
// when recognition fails.
std::optional<QString> readArea(tesseract::TessBaseAPI &api, const QRect &box, tesseract::ETEXT_DESC &monitor)
{
    api.SetRectangle(box.left(), box.top(), box.width(), box.height());
    if (api.Recognize(&monitor) != 0)
        return std::nullopt;
    QString text = takeText(api.GetUTF8Text()).simplified();
    text.remove(u' ');
    return text;
}

// An area of the image in black and white, split halfway between its
// darkest and lightest grey, on a white margin as high as half the area.
QImage blackAndWhite(const QImage &image, const QRect &area)
{
    const QImage part = image.copy(area);
    const auto [darkest, lightest] = FigureInk::greyRange(image, area);
    const int threshold = (darkest + lightest) / 2;
    const int margin = area.height() / 2;
    QImage result(part.width() + 2 * margin, part.height() + 2 * margin, QImage::Format_Grayscale8);
    result.fill(255);
    for (int y = 0; y < part.height(); ++y) {
        const uchar *from = part.constScanLine(y);
        uchar *to = result.scanLine(y + margin) + margin;
        for (int x = 0; x < part.width(); ++x)
            to[x] = from[x] < threshold ? 0 : 255;
    }
    return result;
}

// A figure in an area read by the general models in black and white, its
// marks and separators mended; the engine's page mode is kept.
QString readBlackAndWhite(tesseract::TessBaseAPI &api, const QImage &image, const QRect &area, tesseract::ETEXT_DESC &monitor)
{
    const tesseract::PageSegMode mode = api.GetPageSegMode();
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    const QImage cell = blackAndWhite(image, area);
    setImage(api, cell);
    const QString text = readArea(api, cell.rect(), monitor).value_or(QString());
    api.SetPageSegMode(mode);
    return FigureText::mendedSeparators(FigureText::mendedMarks(text));
}

// The text in a box read again as a figure alone; empty when that reading
// is no well-formed figure either.
QString readFigure(tesseract::TessBaseAPI &figures, const QRect &box, tesseract::ETEXT_DESC &monitor)
{
    const QString text = FigureText::mendedSeparators(readArea(figures, box, monitor).value_or(QString()));
    return FigureText::isWellFormed(text) ? text : QString();
}

} // namespace

TesseractEngine::TesseractEngine(QString dataPath, QString languages)
    : m_dataPath(std::move(dataPath)), m_languages(std::move(languages))
{
}

TesseractEngine::~TesseractEngine()
{
    if (m_api)
        m_api->End();
    if (m_figures)
        m_figures->End();
    if (m_han)
        m_han->End();
}

void TesseractEngine::limitThreads()
{
    // Read by libgomp when it loads, which is before main(): it reaches what
    // this process starts later; the engine itself limits its own thread.
    if (qEnvironmentVariableIsEmpty("OMP_THREAD_LIMIT"))
        qputenv("OMP_THREAD_LIMIT", "1");
}

namespace {

// One model set in one page mode, its messages kept out of the terminal;
// null when the models cannot be loaded.
std::unique_ptr<tesseract::TessBaseAPI> loadedApi(const QByteArray &dataPath, const char *languages,
                                                  tesseract::PageSegMode mode)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(dataPath.isEmpty() ? nullptr : dataPath.constData(), languages, tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    api->SetPageSegMode(mode);
    api->SetVariable("debug_file", "/dev/null");
    return api;
}

} // namespace

bool TesseractEngine::ensureLoaded(QString *error)
{
    if (m_api)
        return true;
    // Every OpenMP loop of this thread runs on this thread alone. The setting
    // belongs to the calling thread, so it is made here, not at start-up.
    omp_set_max_active_levels(0);
    const QByteArray path = m_dataPath.toLocal8Bit();
    const auto failed = [&](const QString &languages) {
        m_api.reset();
        *error = u"Tesseract could not load the models \""_s + languages + u"\" from "_s
            + (m_dataPath.isEmpty() ? u"its default folder"_s : m_dataPath);
        return false;
    };
    m_api = loadedApi(path, m_languages.toUtf8().constData(), tesseract::PSM_AUTO);
    if (!m_api)
        return failed(m_languages);
    m_api->SetVariable("preserve_interword_spaces", "1");

    // Figures are read a second time by English alone, told to expect
    // nothing but digits and their signs: the general models take a "%" for
    // a 9, a comma for a point, or drop a minus in a coloured figure.
    m_figures = loadedApi(path, "eng", tesseract::PSM_SINGLE_LINE);
    if (!m_figures)
        return failed(u"eng"_s);
    m_figures->SetVariable("tessedit_char_whitelist", "0123456789,.%+-");
    m_figures->SetVariable("preserve_interword_spaces", "1");

    // Optional: without it, words are left as the first reading has them.
    m_han = loadedApi(path, "HanS", tesseract::PSM_SINGLE_LINE);
    if (!m_han)
        qCWarning(lcPlatform) << "no Han script model: Han names read as Latin stay so";
    return true;
}

namespace {

// Where a word's ink has its widest gap of blank columns, as columns of the
// image: first blank and first inked after it; null when there is no gap as
// wide as half the word's height.
std::optional<std::pair<int, int>> widestGap(const QImage &image, const QRect &box)
{
    const QRect area = box.intersected(image.rect());
    int best = 0, bestStart = 0, run = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        run = columnInked(image, x, area.top(), area.bottom()) ? 0 : run + 1;
        if (run > best) {
            best = run;
            bestStart = x - run + 1;
        }
    }
    if (best * 2 < box.height())
        return std::nullopt;
    return std::pair{bestStart, bestStart + best};
}

bool hasLatin(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.script() == QChar::Script_Latin; });
}

// A cell: the words of a line from one on, with no gap between them wider
// than they are high.
struct Cell {
    qsizetype end; // the index after its last word
    QRect box;
    QString text; // its words' texts run together
};

Cell cellAt(const QList<RecognizedWord> &words, qsizetype begin)
{
    Cell cell{begin + 1, words.at(begin).box, words.at(begin).text};
    while (cell.end < words.size() && words.at(cell.end).line == words.at(begin).line
           && words.at(cell.end).box.left() - cell.box.right() <= cell.box.height()) {
        cell.box = cell.box.united(words.at(cell.end).box);
        cell.text += words.at(cell.end++).text;
    }
    return cell;
}

// The words of a cell made one word that reads text; returns the index after it.
qsizetype joinedCell(QList<RecognizedWord> &words, qsizetype begin, qsizetype end, const QRect &box, const QString &text)
{
    words[begin].text = text;
    words[begin].box = box;
    words.remove(begin + 1, end - begin - 1);
    return begin + 1;
}

// A word with a box far lower than the word before it on its line was boxed
// by part of its ink alone (a cut name's "E…" by its dots): its box takes in
// the ink left of it, as high as the word before.
void growFlatWords(QList<RecognizedWord> &words, const QImage &image)
{
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QRect before = words.at(i - 1).box;
        RecognizedWord &word = words[i];
        if (word.line != words.at(i - 1).line || word.box.height() * 3 > before.height()
            || !std::any_of(word.text.begin(), word.text.end(), [](QChar ch) { return ch.isLetterOrNumber(); }))
            continue;
        int left = word.box.left(), blank = 0;
        for (int x = word.box.left() - 1; x > before.right() && blank <= before.height() / 4; --x) {
            if (columnInked(image, x, before.top(), before.bottom())) {
                left = x;
                blank = 0;
            } else {
                ++blank;
            }
        }
        word.box = QRect(QPoint(left, std::min(before.top(), word.box.top())), QPoint(word.box.right(), std::max(before.bottom(), word.box.bottom())));
    }
}

// Cut names and the figures after them, read as one word, made two.
void splitCutNames(QList<RecognizedWord> &words, const QImage &image)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QStringList parts = FigureText::splitAfterEllipsis(words.at(i).text);
        if (parts.isEmpty())
            continue;
        const QRect box = words.at(i).box;
        const std::optional<std::pair<int, int>> gap = widestGap(image, box);
        if (!gap)
            continue;
        RecognizedWord figure{parts.at(1), QRect(QPoint(gap->second, box.top()), box.bottomRight()), words.at(i).line, true};
        words[i].text = parts.at(0);
        words[i].box.setRight(gap->first - 1);
        words.insert(++i, std::move(figure));
    }
}

} // namespace

// The head of a long figure now and then comes out as letters ("9,999,999.99"
// as "IGE." and "5999.99"): a Latin word right before a figure is read with
// it as one figure, kept when the ink of both shows just that figure.
void TesseractEngine::joinFiguresReadAsLetters(QList<RecognizedWord> &words, const QImage &image, tesseract::ETEXT_DESC &monitor)
{
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const RecognizedWord &head = words.at(i);
        const RecognizedWord &figure = words.at(i + 1);
        if (figure.line != head.line || HanText::hasHan(head.text) || !hasLatin(head.text) || FigureText::isFigureLike(head.text)
            || !FigureText::isFigureLike(figure.text) || figure.box.left() - head.box.right() > figure.box.height())
            continue;
        const QRect both = head.box.united(figure.box);
        const QList<FigureInk::Mark> marks = inkMarks(image, both);
        if (marks.isEmpty() || marks.contains(FigureInk::Mark::Other))
            continue; // letters or signs the ink shows: no figure alone
        const int margin = both.height() / 4;
        const QString read = readBlackAndWhite(*m_api, image, around(both, margin, image), monitor);
        if (stopped(monitor))
            return;
        if (!FigureText::isWellFormed(read) || !FigureInk::fits(read, marks))
            continue;
        words[i + 1].text = read;
        words[i + 1].box = both;
        words[i + 1].spaceBefore = head.spaceBefore;
        words.remove(i);
    }
}

void TesseractEngine::rereadFigures(QList<RecognizedWord> &words, const QImage &image, bool countersShow,
                                    tesseract::ETEXT_DESC &monitor)
{
    growFlatWords(words, image);
    splitCutNames(words, image);
    // A long dash read as a word of its own ("一", "~") is the next figure's minus.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        RecognizedWord &dash = words[i];
        const RecognizedWord &next = words.at(i + 1);
        if (next.line == dash.line && FigureText::isMinusAlone(dash.text) && FigureText::isFigureLike(next.text)
            && next.box.left() - dash.box.right() <= next.box.height()) {
            words[i + 1].text = u'-' + next.text;
            words[i + 1].box = next.box.united(dash.box);
            words[i + 1].spaceBefore = dash.spaceBefore;
            words.remove(i);
        }
    }
    joinFiguresReadAsLetters(words, image, monitor);
    bool imageSet = false;
    for (RecognizedWord &word : words) {
        word.text = FigureText::mendedMarks(word.text);
        if (!FigureText::isFigureLike(word.text))
            continue;
        if (!imageSet) {
            setImage(*m_figures, image);
            imageSet = true;
        }
        // Room for a sign the first reading left outside the word.
        const int height = word.box.height();
        const QRect box = word.box.adjusted(-height * 6 / 10, -height / 4, height / 4, height / 4).intersected(image.rect());
        const QString figure = readFigure(*m_figures, box, monitor);
        if (stopped(monitor))
            return;
        if (figure.isEmpty()) {
            word.text = FigureText::mendedSeparators(word.text);
            continue;
        }
        // Dashes are no figure characters: a minus printed as one is kept.
        static const QString signs = u"+-−–—"_s;
        const bool signed_ = signs.contains(figure.front());
        const QString reread = !signed_ && signs.contains(word.text.front()) ? word.text.front() + figure : figure;
        const QString first = FigureText::mendedSeparators(word.text);
        QString kept = FigureText::better(first, reread);
        // Readings at odds over a digit or the sign are not guessed between:
        // a third reading, in black and white on the word's own box, decides
        // the digits, and the ink before them whether there is a minus.
        std::optional<bool> minus;
        if (FigureText::disagree(first, reread)) {
            const QString third = readBlackAndWhite(*m_api, image, around(word.box, height / 4, image), monitor);
            if (stopped(monitor))
                return;
            if (const QString borne = FigureText::borneOut(first, reread, third); !borne.isEmpty())
                kept = borne;
            minus = FigureInk::showsMinus(kept, FigureInk::marks(image, box));
        }
        const QList<FigureInk::Mark> marks = inkMarks(image, word.box);
        // Readings alike but for digits: the one whose sevens the ink bears out.
        const QString other = kept == first ? reread : first;
        const bool alike = FigureText::isWellFormed(other) && other.size() == kept.size() && FigureText::better(kept, other) == kept;
        const QString mended = FigureInk::mended(alike ? FigureInk::likelier(kept, other, marks) : kept, marks);
        word.text = minus ? FigureText::withMinus(mended, *minus) : mended;
        // Both readings now and then take a large 5 for a 9 or an 8 for a 6
        // alike; the counters of the ink tell them apart.
        if (countersShow)
            word.text = FigureInk::mendedByCounters(word.text, image, word.box);
    }
}

// The Han script's model reads Han, Latin and digits alike, so a word it reads
// with Han characters is Han and one it reads as a figure ("777,777.77" taken
// for "YX") is a figure, read again as such next; what it reads as Latin
// again is left as it was.
void TesseractEngine::rereadLatinCells(QList<RecognizedWord> &words, const QImage &image, tesseract::ETEXT_DESC &monitor)
{
    if (!m_han)
        return;
    bool imageSet = false;
    bool figuresImageSet = false;
    for (qsizetype i = 0; i < words.size();) {
        // Only a cell with no Han at all is read again: "ETF" beside "沪深" is Latin.
        const auto [end, box, first] = cellAt(words, i);
        const bool candidate = std::all_of(words.begin() + i, words.begin() + end, [](const RecognizedWord &w) {
            return !HanText::hasHan(w.text) && !FigureText::isFigureLike(w.text);
        }) && std::any_of(words.begin() + i, words.begin() + end, [](const RecognizedWord &w) { return hasLatin(w.text); });
        if (!candidate) {
            i = end;
            continue;
        }
        if (!imageSet) {
            setImage(*m_han, image);
            imageSet = true;
        }
        const int margin = box.height() / 4;
        const QRect area = around(box, margin, image);
        const std::optional<QString> read = readArea(*m_han, area, monitor);
        if (!read || stopped(monitor))
            return;
        QString text = *read;
        // Two models that read the same Latin letters are right; where they
        // differ, a long figure ("777,777.77" as "YX" and as "EETLIIL") may lie beneath.
        if (!HanText::hasHan(text) && !FigureText::isFigureLike(text) && text.compare(first, Qt::CaseInsensitive) != 0) {
            if (!figuresImageSet) {
                setImage(*m_figures, image);
                figuresImageSet = true;
            }
            const auto longFigure = [](const QString &figure) {
                return std::count_if(figure.begin(), figure.end(), [](QChar ch) { return ch.isDigit(); }) >= 4;
            };
            QString figure = readFigure(*m_figures, area, monitor);
            // Four digits and more stand at least twice as wide as high.
            if (!longFigure(figure) && box.width() >= 2 * box.height() && !stopped(monitor)) {
                // Faint grey figures come out as letters to both; in black
                // and white the general models read them.
                figure = readBlackAndWhite(*m_api, image, area, monitor);
                if (!FigureText::isWellFormed(figure))
                    figure.clear();
            }
            if (longFigure(figure))
                text = figure;
        }
        i = HanText::hasHan(text) || FigureText::isFigureLike(text) ? joinedCell(words, i, end, box, text) : end;
    }
}

// The page's reading now and then takes a Han character for a commoner one
// that looks alike ("芯" for "心", "贵" for "贯", "苹果" for "平时"). Read alone,
// as one word, a cell is read again by the Han script's model and by the
// general models; a reading both give that differs only in Han characters
// is kept. Where they differ, both read a crop with a narrower margin: the
// models' reading of a large bold character turns on a few pixels of it.
void TesseractEngine::rereadHanCells(QList<RecognizedWord> &words, const QImage &image, tesseract::ETEXT_DESC &monitor)
{
    if (!m_han)
        return;
    // Names stand at least as high as most Han words of their page (labels,
    // tabs and notes are smaller): only cells with such a word are read again.
    std::vector<int> heights;
    for (const RecognizedWord &word : std::as_const(words)) {
        if (HanText::hasHan(word.text))
            heights.push_back(word.box.height());
    }
    if (heights.empty())
        return;
    const int least = median(std::move(heights));
    bool imageSet = false;
    m_han->SetPageSegMode(tesseract::PSM_SINGLE_WORD);
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_WORD);
    for (qsizetype i = 0; i < words.size() && !stopped(monitor);) {
        const auto [end, box, first] = cellAt(words, i);
        const bool candidate = std::any_of(words.begin() + i, words.begin() + end, [least](const RecognizedWord &w) {
            return HanText::hasHan(w.text) && w.box.height() >= least;
        }) && std::none_of(words.begin() + i, words.begin() + end, [](const RecognizedWord &w) { return FigureText::isFigureLike(w.text); });
        if (!candidate) {
            i = end;
            continue;
        }
        if (!imageSet) {
            setImage(*m_han, image);
            setImage(*m_api, image);
            imageSet = true;
        }
        const auto read = [&](tesseract::TessBaseAPI &api, int margin) {
            return readArea(api, around(box, margin, image), monitor).value_or(QString());
        };
        QString mended;
        const int wide = box.height() / 4, narrow = box.height() / 5;
        const QString han = read(*m_han, wide);
        // Most cells: the Han model reads them as the page did. Where it does
        // not, the general models and a crop with a narrower margin read it
        // too (the models' reading of a large bold character turns on a few
        // pixels of it), and each character goes to the reading most give.
        if (han != first && HanText::hasHan(han)) {
            const QString voted = HanText::voted(first, {han, read(*m_api, wide), read(*m_han, narrow), read(*m_api, narrow)});
            if (voted != first)
                mended = voted;
        }
        i = mended.isEmpty() ? end : joinedCell(words, i, end, box, mended);
    }
    m_han->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
}

// The page layout now and then leaves out a word or a whole cell (a grey
// figure under a name, "777,777.77"): ink no word covers, in stretches as high
// as a line of text, is read again line by line. Now and then it leaves out
// whole columns of a table: then each column of such ink is read as a block,
// with the words already read whited out so none is read twice.
void TesseractEngine::readMissedText(QList<RecognizedWord> &words, const QImage &image, tesseract::ETEXT_DESC &monitor)
{
    if (words.isEmpty())
        return;
    std::vector<int> heights;
    for (const RecognizedWord &word : std::as_const(words))
        heights.push_back(word.box.height());
    const int lineHeight = std::max(median(std::move(heights)), 8);

    QList<QRect> read;
    for (const RecognizedWord &word : std::as_const(words))
        read.append(word.box);
    QList<QRect> areas = UncoveredInk::textAreas(image, read, lineHeight, kInk);
    if (areas.isEmpty())
        return;
    QImage masked;
    tesseract::PageSegMode mode = tesseract::PSM_SINGLE_LINE;
    if (areas.size() > kPiecemealAreas) {
        areas = UncoveredInk::columns(areas);
        // Read by column, a page the layout mostly missed would still take far too long.
        if (areas.size() > kPiecemealAreas)
            return;
        masked = image.copy();
        for (const RecognizedWord &word : std::as_const(words)) {
            const QRect box = word.box.adjusted(-1, -1, 1, 1) & image.rect();
            for (int y = box.top(); y <= box.bottom(); ++y)
                std::fill_n(masked.scanLine(y) + box.left(), box.width(), uchar(255));
        }
        setImage(*m_api, masked);
        mode = tesseract::PSM_SINGLE_BLOCK;
    }

    int line = 0;
    for (const RecognizedWord &word : std::as_const(words))
        line = std::max(line, word.line + 1);
    m_api->SetPageSegMode(mode);
    for (const QRect &area : std::as_const(areas)) {
        const int margin = lineHeight / 4;
        const QRect box = around(area, margin, image);
        m_api->SetRectangle(box.left(), box.top(), box.width(), box.height());
        if (m_api->Recognize(&monitor) != 0 || stopped(monitor))
            break;
        for (RecognizedWord &word : recognizedWords(*m_api)) {
            word.line += line;
            words.append(std::move(word));
        }
        line = words.isEmpty() ? line : words.last().line + 1;
    }
    m_api->SetPageSegMode(tesseract::PSM_AUTO);
    if (!masked.isNull())
        setImage(*m_api, image);
}

RecognizedText TesseractEngine::recognize(const QImage &prepared, const std::function<bool()> &stop)
{
    RecognizedText result;
    QString error;
    if (!ensureLoaded(&error)) {
        result.error = error;
        return result;
    }
    if (prepared.isNull() || prepared.format() != QImage::Format_Grayscale8) {
        result.error = u"no grayscale image to read"_s;
        return result;
    }
    QImage image = prepared;
    setImage(*m_api, image);
    const int lineHeight = medianLineHeight(*m_api);
    const double scale = RecognitionScale::factor(lineHeight, image.size());
    qCDebug(lcPlatform) << "recognising" << image.size() << "with text lines of" << lineHeight << "px at scale" << scale;
    if (scale != 1.0) {
        image = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_Grayscale8); // a no-op unless scaling changed it
        setImage(*m_api, image);
    }
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &stopRequested;
    monitor.cancel_this = const_cast<std::function<bool()> *>(&stop);
    monitor.set_deadline_msecs(int(kDeadline.count()));
    const int status = m_api->Recognize(&monitor);
    if (stop()) {
        result.stopped = true;
    } else if (status != 0) {
        result.error = monitor.deadline_exceeded() ? u"Tesseract took too long"_s : u"Tesseract failed"_s;
    } else {
        QList<RecognizedWord> words = recognizedWords(*m_api);
        readMissedText(words, image, monitor);
        rereadLatinCells(words, image, monitor);
        rereadHanCells(words, image, monitor);
        // Counters of digits on lines this high as the screenshot has them
        // stay open; smaller digits enlarged lose them.
        rereadFigures(words, image, lineHeight >= 16, monitor);
        if (stop())
            result.stopped = true;
        else
            result.fragments = RecognizedWords::fragments(words, image.size());
    }
    m_api->Clear();
    m_figures->Clear();
    if (m_han)
        m_han->Clear();
    return result;
}
