#pragma once

#include "Store/Import/PositionScreenshotOCR.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// One word as a text recogniser reports it, in pixels of the recognised image
// with the origin at the top-left corner.
struct RecognizedWord {
    QString text;
    QRect box;
    int line = 0;             // words with one number stand on one recognised text line
    bool spaceBefore = false; // the recogniser read a space between this word and the previous one

    bool operator==(const RecognizedWord &other) const = default;
};

namespace RecognizedWords {

// A gap wider than this many line heights separates two table cells.
inline constexpr double kCellGap = 1.0;

// The fragments of a page: each line's words, left to right, joined into one
// fragment per table cell (split where the gap between words is wider than
// kCellGap line heights), normalised to the image. Fragments lower than
// PositionScreenshotOCR::kMinimumTextHeight of the image, or blank, are left out.
QList<PositionScreenshotOCR::Fragment> fragments(const QList<RecognizedWord> &words, const QSize &imageSize);

} // namespace RecognizedWords
