#include "Platform/TextRecognition/UncoveredInk.h"

#include <algorithm>
#include <vector>

namespace UncoveredInk {

namespace {

struct Ink {
    int width = 0, height = 0;
    std::vector<uchar> at; // 1 where there is ink no word covers

    qint64 count(int y, int left, int right) const
    {
        const auto row = at.begin() + qsizetype(y) * width;
        return std::count(row + left, row + right + 1, uchar(1));
    }
};

// A stretch's rows, split where a blank run of them is a third of a line high
// (the gaps inside a line of characters are narrower): one area per run of
// inked rows, kept when it is shaped like text.
void appendAreas(QList<QRect> &areas, const Ink &ink, int left, int right, int top, int bottom, int lineHeight)
{
    const int blankRun = std::max(2, lineHeight / 3);
    int first = -1, last = -1, blank = 0;
    qint64 covered = 0;
    const auto close = [&] {
        if (first < 0)
            return;
        // The area's own columns with ink: a cut may leave it narrower than the stretch.
        int l = right, r = left;
        for (int y = first; y <= last; ++y)
            for (int x = left; x <= right; ++x)
                if (ink.at[size_t(y) * ink.width + x]) {
                    l = std::min(l, x);
                    r = std::max(r, x);
                }
        const QRect area(QPoint(l, first), QPoint(r, last));
        // Strokes cover at most about two thirds of a text's box (bold Han
        // characters in a blurred JPEG the most); icons nearly all of theirs.
        if (area.width() >= lineHeight / 2 && area.height() >= lineHeight / 2 && area.height() <= lineHeight * 2
            && covered * 4 < qint64(area.width()) * area.height() * 3)
            areas.append(area);
        first = -1;
        covered = 0;
    };
    for (int y = top; y <= bottom; ++y) {
        const qint64 n = ink.count(y, left, right);
        if (n == 0) {
            if (++blank >= blankRun)
                close();
            continue;
        }
        blank = 0;
        if (first < 0)
            first = y;
        last = y;
        covered += n;
    }
    close();
}

} // namespace

QList<QRect> textAreas(const QImage &grayscale, const QList<QRect> &read, int lineHeight, int inkLevel)
{
    Ink ink{grayscale.width(), grayscale.height(), {}};
    const int width = ink.width, height = ink.height;
    ink.at.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar *row = grayscale.constScanLine(y);
        for (int x = 0; x < width; ++x)
            ink.at[size_t(y) * width + x] = row[x] < inkLevel;
    }
    for (const QRect &box : read) {
        // Wider across: the ends of a bold word's strokes stand out of its box.
        const int margin = box.height() / 4 + 2, across = box.height() / 2 + 2;
        const QRect cleared = box.adjusted(-across, -margin, across, margin).intersected(grayscale.rect());
        for (int y = cleared.top(); y <= cleared.bottom(); ++y)
            std::fill_n(ink.at.begin() + qsizetype(y) * width + cleared.left(), cleared.width(), uchar(0));
    }

    // Bands of rows with ink, then stretches of a band apart by more than a line height.
    QList<QRect> areas;
    for (int top = 0; top < height;) {
        if (ink.count(top, 0, width - 1) == 0) {
            ++top;
            continue;
        }
        int bottom = top;
        while (bottom + 1 < height && ink.count(bottom + 1, 0, width - 1) > 0)
            ++bottom;
        if (bottom - top + 1 >= lineHeight / 2) {
            int left = -1, right = -1, gap = 0;
            for (int x = 0; x <= width; ++x) {
                bool column = false;
                for (int y = top; x < width && y <= bottom && !column; ++y)
                    column = ink.at[size_t(y) * width + x];
                if (column) {
                    if (left < 0)
                        left = x;
                    right = x;
                    gap = 0;
                } else if (left >= 0 && (++gap > lineHeight || x == width)) {
                    appendAreas(areas, ink, left, right, top, bottom, lineHeight);
                    left = -1;
                }
            }
        }
        top = bottom + 1;
    }
    return areas;
}

QList<QRect> columns(const QList<QRect> &areas)
{
    QList<QRect> found;
    for (const QRect &area : areas) {
        QRect column = area;
        for (qsizetype i = found.size() - 1; i >= 0; --i) {
            if (found.at(i).left() <= column.right() && column.left() <= found.at(i).right()) {
                column = column.united(found.at(i));
                found.remove(i);
            }
        }
        found.append(column);
    }
    return found;
}

} // namespace UncoveredInk
