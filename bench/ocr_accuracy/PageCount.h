#pragma once

#include "Models/Position.h"

#include <QList>
#include <QString>
#include <QStringList>

// How one page's import compares with the page's truth: the counting
// ocr_accuracy prints, apart from reading the page.
namespace OcrAccuracy {

// A row a page shows, as the import should read it.
struct Row {
    QString name;
    double value = 0;
    double change = 0;
    bool cut = false; // cut by the picture's edge: naming it is reading it right
};

struct PageCount {
    int holdings = 0;
    int exact = 0;
    int wrongSign = 0;  // a holding's figure read with the other sign
    int wrongValue = 0; // a holding imported with another value or change, or a row imported for none
    int lost = 0;       // nothing read has the holding's name, value or change, and the import does not say so
    int told = 0;       // lost, but named among the rows the import could not read
    int alarms = 0;     // rows the import says it could not read that the page does not lose
    int extra = 0;      // rows read that no holding has
    int labels = 0;     // summary labels or totals taken for holdings
    QStringList misses; // each holding not read exactly, with what was read instead
};

// The import's holdings and the rows it named as unread against the page's
// rows; labels: the words of the page no name holds, besides the usual totals.
PageCount countPage(const QList<Row> &rows, const QList<Position> &imported, QStringList unread,
                    const QStringList &labels);

} // namespace OcrAccuracy
