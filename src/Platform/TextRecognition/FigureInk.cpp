#include "Platform/TextRecognition/FigureInk.h"

#include "Platform/TextRecognition/FigureText.h"

#include <algorithm>
#include <vector>

namespace FigureInk {

namespace {

struct Blob {
    int left, top, right, bottom;
    int pixels = 0;
};

// The ink of a box: which pixels are inked, row by row, and its connected parts.
struct Ink {
    std::vector<char> inked;
    int width = 0;
    std::vector<Blob> parts;

    // How much of a part's width its ink covers in the rows from top to bottom (inclusive).
    double cover(const Blob &part, int top, int bottom) const
    {
        int covered = 0;
        for (int x = part.left; x <= part.right; ++x) {
            bool any = false;
            for (int y = top; y <= bottom && !any; ++y)
                any = inked[size_t(y) * width + x];
            covered += any;
        }
        return double(covered) / (part.right - part.left + 1);
    }
};

// Connected parts of the ink (8-neighbourhood), from a threshold halfway
// between the darkest and the lightest pixel of the box.
Ink inkOf(const QImage &grayscale, const QRect &box)
{
    const QRect area = box.intersected(grayscale.rect());
    Ink result;
    std::vector<Blob> &found = result.parts;
    if (area.isEmpty() || grayscale.format() != QImage::Format_Grayscale8)
        return result;
    const auto [darkest, lightest] = greyRange(grayscale, area);
    if (lightest - darkest < 48) // no text, or too faint to tell
        return result;
    const int threshold = (darkest + lightest) / 2;
    const int width = area.width(), height = area.height();
    std::vector<char> ink(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar *row = grayscale.constScanLine(area.top() + y) + area.left();
        for (int x = 0; x < width; ++x)
            ink[size_t(y) * width + x] = row[x] < threshold;
    }
    result.inked = ink;
    result.width = width;
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (!ink[size_t(start)])
            continue;
        Blob part{width, height, -1, -1};
        ink[size_t(start)] = 0;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width, y = at / width;
            part = {std::min(part.left, x), std::min(part.top, y), std::max(part.right, x), std::max(part.bottom, y),
                    part.pixels + 1};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && ink[size_t(ny) * width + nx]) {
                        ink[size_t(ny) * width + nx] = 0;
                        stack.push_back(ny * width + nx);
                    }
                }
        }
        found.push_back(part);
    }
    return result;
}

// A seven's form: a bar across the top, a single stroke at the foot left of the middle.
bool sevenLike(const Ink &ink, const Blob &part)
{
    const int h = part.bottom - part.top + 1;
    const int band = std::max(1, h / 10);
    if (ink.cover(part, part.top, part.top + band - 1) < 0.8 || ink.cover(part, part.bottom - band + 1, part.bottom) > 0.5)
        return false;
    int footLeft = part.right, footRight = part.left;
    for (int x = part.left; x <= part.right; ++x)
        for (int y = part.bottom - band + 1; y <= part.bottom; ++y)
            if (ink.inked[size_t(y) * ink.width + x]) {
                footLeft = std::min(footLeft, x);
                footRight = std::max(footRight, x);
            }
    return footLeft + footRight <= part.left + part.right;
}

} // namespace

std::pair<int, int> greyRange(const QImage &grayscale, const QRect &area)
{
    int darkest = 255, lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = grayscale.constScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            darkest = std::min<int>(darkest, row[x]);
            lightest = std::max<int>(lightest, row[x]);
        }
    }
    return {darkest, lightest};
}

namespace {

bool isTall(Mark mark)
{
    return mark == Mark::Tall || mark == Mark::Seven;
}

// The characters of a reading that stand for a full-height mark of its ink.
bool pairsWithTall(QChar ch)
{
    return ch.isDigit() || ch == u'+' || ch == u'%';
}

qsizetype pairedCount(const QString &reading)
{
    return std::count_if(reading.begin(), reading.end(), pairsWithTall);
}

// The full-height marks that pair up with a reading's digits, plus signs and
// percent sign; empty when their numbers differ.
QList<Mark> tallMarks(const QString &reading, const QList<Mark> &marks)
{
    QList<Mark> talls;
    std::copy_if(marks.begin(), marks.end(), std::back_inserter(talls), isTall);
    return pairedCount(reading) == talls.size() ? talls : QList<Mark>();
}

} // namespace

namespace {

struct MarkedPart {
    Mark mark;
    Blob part;
};

// Background regions inside a part's box that its ink closes in (the
// counters of a 0, 6, 8 or 9), specks of a pixel or two aside.
int holesIn(const Ink &ink, const Blob &part)
{
    const int w = part.right - part.left + 1, h = part.bottom - part.top + 1;
    const auto open = [&](int x, int y) { return ink.inked[size_t(part.top + y) * ink.width + part.left + x] == 0; };
    std::vector<char> seen(size_t(w) * h, 0);
    std::vector<int> stack;
    const int least = std::max(2, h * h / 400);
    int holes = 0;
    for (int start = 0; start < w * h; ++start) {
        if (seen[size_t(start)] || !open(start % w, start / w))
            continue;
        // One background region: a hole unless it reaches the box's edge.
        int reached = 0;
        bool edge = false;
        seen[size_t(start)] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++reached;
            const int x = at % w, y = at / w;
            edge = edge || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &[nx, ny] : next)
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[size_t(ny) * w + nx] && open(nx, ny)) {
                    seen[size_t(ny) * w + nx] = 1;
                    stack.push_back(ny * w + nx);
                }
        }
        if (!edge && reached >= least)
            ++holes;
    }
    return holes;
}

std::pair<Ink, std::vector<MarkedPart>> analysed(const QImage &grayscale, const QRect &box)
{
    Ink ink = inkOf(grayscale, box);
    std::vector<Blob> all = ink.parts;
    int tallest = 0;
    for (const Blob &part : all)
        tallest = std::max(tallest, part.bottom - part.top + 1);
    if (tallest < 8)
        return {std::move(ink), {}};
    // Specks of noise and compression are no marks.
    std::erase_if(all, [&](const Blob &part) { return part.pixels * 25 < tallest * tallest / 4; });
    // Parts over one another are one mark (the rings and stroke of a "%").
    std::sort(all.begin(), all.end(), [](const Blob &a, const Blob &b) { return a.left < b.left; });
    std::vector<Blob> merged;
    for (const Blob &part : all) {
        if (!merged.empty() && part.left <= merged.back().right) {
            Blob &last = merged.back();
            last = {last.left, std::min(last.top, part.top), std::max(last.right, part.right),
                    std::max(last.bottom, part.bottom), last.pixels + part.pixels};
        } else {
            merged.push_back(part);
        }
    }
    // The baseline: the bottom of the full-height marks.
    std::vector<int> bottoms;
    for (const Blob &part : merged)
        if ((part.bottom - part.top + 1) * 10 >= tallest * 8)
            bottoms.push_back(part.bottom);
    if (bottoms.empty())
        return {std::move(ink), {}};
    std::nth_element(bottoms.begin(), bottoms.begin() + bottoms.size() / 2, bottoms.end());
    const int baseline = bottoms[bottoms.size() / 2];
    const int slack = std::max(2, tallest / 8);

    std::vector<MarkedPart> result;
    for (const Blob &part : merged) {
        const int w = part.right - part.left + 1, h = part.bottom - part.top + 1;
        const int middle = (part.top + part.bottom) / 2;
        Mark mark = Mark::Other;
        if (h * 10 >= tallest * 8)
            mark = sevenLike(ink, part) ? Mark::Seven : Mark::Tall;
        else if (w * 10 <= tallest * 4 && h * 10 <= tallest * 4 && part.bottom <= baseline + slack
                 && part.bottom >= baseline - slack && h * 2 <= w * 3)
            mark = Mark::Point;
        else if (w * 10 <= tallest * 4 && h * 10 <= tallest * 6 && part.bottom > baseline + slack && part.top < baseline)
            mark = Mark::Comma;
        else if (h * 10 <= tallest * 3 && w >= h * 2 && middle < baseline - tallest / 4 && middle > baseline - tallest * 3 / 4)
            mark = Mark::Bar;
        result.push_back({mark, part});
    }
    return {std::move(ink), std::move(result)};
}

} // namespace

QList<Mark> marks(const QImage &grayscale, const QRect &box)
{
    QList<Mark> result;
    for (const MarkedPart &marked : analysed(grayscale, box).second)
        result.append(marked.mark);
    return result;
}

namespace {

// A five's upright stroke: ink at the left edge all down the upper part
// below the top bar, where a three is open.
bool leftStrokeAbove(const Ink &ink, const Blob &part)
{
    const int h = part.bottom - part.top + 1, w = part.right - part.left + 1;
    const int from = part.top + h / 5, to = part.top + h * 2 / 5;
    int rows = 0;
    for (int y = from; y <= to; ++y) {
        bool any = false;
        for (int x = part.left; x <= part.left + w / 4 && !any; ++x)
            any = ink.inked[size_t(y) * ink.width + x];
        rows += any;
    }
    return rows * 10 >= (to - from + 1) * 8;
}

} // namespace

QString mendedByCounters(const QString &reading, const QImage &grayscale, const QRect &box)
{
    const auto [ink, parts] = analysed(grayscale, box);
    std::vector<Blob> talls;
    for (const MarkedPart &marked : parts)
        if (isTall(marked.mark))
            talls.push_back(marked.part);
    if (!FigureText::isWellFormed(reading) || pairedCount(reading) != qsizetype(talls.size()))
        return reading;
    QString mended = reading;
    size_t next = 0;
    for (QChar &ch : mended) {
        if (!pairsWithTall(ch))
            continue;
        const Blob &part = talls[next++];
        const int counters = holesIn(ink, part);
        if (ch == u'9' && counters == 0 && leftStrokeAbove(ink, part))
            ch = u'5';
        else if (ch == u'6' && counters == 2)
            ch = u'8';
    }
    return mended;
}

namespace {

// A "1" where the ink has a seven's form, the digits and "%" paired with the
// full-height marks from the right, where the ink and the reading end alike
// (a plus sign may or may not stand full height); left as read when anything
// but a digit's mark stands among them.
QString sevensMended(const QString &reading, const QList<Mark> &marks)
{
    QString result = reading;
    qsizetype mark = marks.size();
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const QChar ch = result.at(i);
        if (!ch.isDigit() && ch != u'%')
            continue;
        do
            --mark;
        while (mark >= 0 && !isTall(marks.at(mark)) && marks.at(mark) != Mark::Other);
        if (mark < 0 || marks.at(mark) == Mark::Other)
            return reading;
        if (ch == u'1' && marks.at(mark) == Mark::Seven)
            result[i] = u'7';
    }
    return result;
}

} // namespace

QString mended(const QString &reading, const QList<Mark> &marks)
{
    if (!FigureText::isWellFormed(reading))
        return reading;
    if (reading.endsWith(u'%') || marks.contains(Mark::Other))
        return sevensMended(reading, marks);
    const auto firstTall = std::find_if(marks.begin(), marks.end(), isTall);
    if (firstTall == marks.end())
        return reading;
    QString sign;
    QString body = reading;
    if (body.front() == u'+' || body.front() == u'-') {
        sign = body.front();
        body.remove(0, 1);
    }
    // A minus the ink does not show before the digits is a digit's flag.
    if (sign == u"-" && !std::any_of(marks.begin(), firstTall, [](Mark mark) { return mark == Mark::Bar; }))
        sign.clear();

    const qsizetype points = marks.count(Mark::Point);
    if (points == 1 && !body.contains(u'.')) {
        const qsizetype tall = std::count_if(marks.begin(), marks.end(), isTall);
        const qsizetype before = std::count_if(marks.begin(), std::find(marks.begin(), marks.end(), Mark::Point), isTall);
        QString digits = body;
        digits.remove(u',');
        QString fixed;
        if (digits.size() == tall + 1 && before < digits.size()) // the point read as a digit
            fixed = digits.left(before) + u'.' + digits.mid(before + 1);
        else if (digits.size() == tall) // the point left out
            fixed = digits.left(before) + u'.' + digits.mid(before);
        if (before > 0 && before < tall && !fixed.isEmpty()) {
            if (body.contains(u',')) // grouped as it was read
                for (qsizetype at = before - 3; at > 0; at -= 3)
                    fixed.insert(at, u',');
            body = fixed;
        }
    }
    // A "1" where the ink has a seven's form.
    const QList<Mark> talls = tallMarks(body, marks);
    qsizetype next = 0;
    for (QChar &ch : body) {
        if (talls.isEmpty() || (!ch.isDigit() && ch != u'+'))
            continue;
        if (ch == u'1' && talls.at(next) == Mark::Seven)
            ch = u'7';
        ++next;
    }
    return sign + body;
}

QString likelier(const QString &first, const QString &second, const QList<Mark> &marks)
{
    // How many of a reading's digits disagree with the ink on being a 7;
    // -1 when they do not pair up with its full-height marks.
    const auto mismatches = [&](const QString &reading) {
        const QList<Mark> talls = tallMarks(reading, marks);
        if (talls.isEmpty())
            return -1;
        int count = 0;
        qsizetype next = 0;
        for (QChar ch : reading) {
            if (!ch.isDigit() && ch != u'+')
                continue;
            count += (ch == u'7') != (talls.at(next++) == Mark::Seven);
        }
        return count;
    };
    const int firstMismatches = mismatches(first), secondMismatches = mismatches(second);
    return secondMismatches >= 0 && (firstMismatches < 0 || secondMismatches < firstMismatches) ? second : first;
}

std::optional<bool> showsMinus(const QString &reading, const QList<Mark> &marks)
{
    const qsizetype figures = std::count_if(reading.begin(), reading.end(), [](QChar ch) { return ch.isDigit() || ch == u'%'; });
    qsizetype talls = 0;
    for (qsizetype i = marks.size() - 1; i >= 0; --i) {
        if (isTall(marks.at(i)) && ++talls == figures)
            return i > 0 && marks.at(i - 1) == Mark::Bar;
    }
    return std::nullopt;
}

bool fits(const QString &reading, const QList<Mark> &marks)
{
    if (marks.isEmpty() || marks.contains(Mark::Other))
        return false;
    const qsizetype digits = std::count_if(reading.begin(), reading.end(), [](QChar ch) { return ch.isDigit(); });
    return digits + reading.count(u'%') == std::count_if(marks.begin(), marks.end(), isTall)
        && reading.count(u'.') == marks.count(Mark::Point) && reading.count(u',') == marks.count(Mark::Comma);
}

} // namespace FigureInk
