#pragma once

#include "Foundation/Numbers.h"
#include "Store/Import/PositionScreenshotOCR.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include <gtest/gtest.h>

// Holdings pages as a recogniser reads them, written by hand for the table
// reading's tests: runs of text with their boxes.
namespace ScreenshotPages {

using PositionScreenshotOCR::Fragment;

// A fragment at a normalised place: left edge, mid-y, width; a hundredth of the image high.
inline Fragment at(const QString &text, double left, double centerY, double width = 0.2, double height = 0.01)
{
    return {text, QRectF(left, centerY - height / 2, width, height)};
}

// One run of text on a line: its left edge in pixels; its width follows
// from its characters at the line's text height.
struct Run {
    QString text;
    double left = 0;
    double extra = 0; // pixels of ink beyond the text that the box holds (a sign not read)
};

// A page of an image size, in pixels from the top-left corner as
// recognisers give boxes.
class Page {
public:
    explicit Page(QSizeF size) : m_size(size) {}

    // Runs of text whose boxes are `height` pixels high with their middle at `middle`.
    Page &line(double middle, double height, std::initializer_list<Run> runs)
    {
        for (const Run &run : runs) {
            // As a font draws them: a digit about half its height wide, a point half a digit.
            double width = 0;
            for (const QChar c : run.text)
                width += height
                    * (c.script() == QChar::Script_Han || c.unicode() >= 0x3000 ? 1.0
                           : c == u'.' || c == u',' || c.isSpace()          ? 0.28
                           : c == u'%'                                      ? 0.88
                           : c == u'-' || c == u'+'                         ? 0.33
                                                                            : 0.55);
            m_fragments.append(Fragment::fromPixels(run.text, QRectF(run.left - run.extra, middle - height / 2, width + run.extra, height), m_size));
        }
        return *this;
    }

    const QList<Fragment> &fragments() const { return m_fragments; }

private:
    QSizeF m_size;
    QList<Fragment> m_fragments;
};

inline QString row(const Position &position)
{
    return position.name + u' ' + Numbers::shortest(position.value) + u' ' + Numbers::shortest(position.change);
}

inline QStringList rows(const QList<Position> &positions)
{
    QStringList rows;
    for (const Position &position : positions)
        rows.append(row(position));
    return rows;
}

// A page read whole: the holdings it gives ("name value change") and the rows it names as unread.
struct TableCase {
    const char *what;
    QList<Fragment> fragments;
    QStringList rows;
    QStringList unread;
    PositionScreenshotOCR::PageContext context = {};
};

inline void expectTables(const QList<TableCase> &cases)
{
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.what);
        const PositionScreenshotOCR::Table read = PositionScreenshotOCR::table(c.fragments, c.context);
        EXPECT_EQ(rows(read.positions), c.rows);
        EXPECT_EQ(labels(read.unreadRows), c.unread);
    }
}

} // namespace ScreenshotPages
