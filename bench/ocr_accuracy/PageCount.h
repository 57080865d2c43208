#pragma once

#include "Models/Position.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How one page's import compares with the page's truth: the counting
// ocr_accuracy prints, apart from reading the page.
namespace OcrAccuracy {

// A row a page shows, as the import should read it.
struct Row {
    QString name;
    double value = 0;
    double change = 0;
    bool cut = false; // cut by the picture's edge: naming it is reading it right
    QString code;        // the code the row shows, where it shows one
    QStringList figures; // the figures it prints, as printed
    std::optional<double> shownValue; // its value as shown in another currency (a 港股通 row's yuan)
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
    int others = 0;     // rows of another list, or texts that are no holding, taken for holdings
    int phantoms = 0;   // rows the import says it could not read that stand for no holding of the page
    int cutRows = 0;    // rows cut by the picture's edge
    int cutNamed = 0;   // of them, named among the rows the import could not read (or read whole)
    int foreignRows = 0;  // rows valued on the page in another currency than their own
    int foreignExact = 0; // of them, imported exact in their own currency
    int foreignShown = 0; // of them, imported with the value as shown, in the other currency
    QStringList misses; // each holding not read exactly, with what was read instead
};

// The import's holdings and the rows it named as unread against the page's
// rows; labels: the words of the page no name holds, besides the usual totals;
// others: what the page shows that is no holding (the names of another list's
// rows, banners, status texts).
PageCount countPage(const QList<Row> &rows, const QList<Position> &imported, QStringList unread,
                    const QStringList &labels, const QStringList &others = {});

} // namespace OcrAccuracy
