#pragma once

#include "Models/Currency.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// What a recogniser read from a screenshot, as the table reading takes it:
// runs of text with their boxes, and the visual lines they form.
namespace PositionScreenshotOCR {

// One run of recognised text. The box is normalised: 0…1 on both axes with
// the origin at the lower-left corner, so a larger y is higher up.
struct Fragment {
    QString text; // trimmed, never empty
    QRectF box;

    double centerY() const { return box.y() + box.height() / 2; }

    bool operator==(const Fragment &other) const = default;

    // From a box in pixels with the origin at the top-left corner (as
    // recognisers and image tools give them) in an image of imageSize.
    // Inline: the recogniser's module uses it without the parser.
    static Fragment fromPixels(QString text, const QRectF &pixelBox, const QSizeF &imageSize)
    {
        const double width = imageSize.width() > 0 ? imageSize.width() : 1;
        const double height = imageSize.height() > 0 ? imageSize.height() : 1;
        return {std::move(text), QRectF(pixelBox.left() / width, 1 - pixelBox.bottom() / height,
                                         pixelBox.width() / width, pixelBox.height() / height)};
    }
};

// Fragments sharing one visual line, in the order they joined it.
struct VisualLine {
    QList<Fragment> fragments;
    double centerY = 0; // running mean of the fragments' centerY

    // The fragments sorted by their left edge, joined with one space.
    QString text() const;
    // The fragments sorted by their left edge.
    QList<Fragment> leftToRight() const;
    // The highest top and the lowest bottom of its boxes (larger is higher up).
    double top() const;
    double bottom() const;
    // The median height of its boxes: the size of its text.
    double textHeight() const;
};

// What the reading knows of a page beside its text.
struct PageContext {
    // Yuan per unit of a currency ("HKD", "USD"): the program's own rates,
    // which tell a row valued in yuan beside a price in HK$. Empty: none known.
    RateTable rates;
    // How far a broker's rate may stand from the program's: its own margin
    // over the day's rate and a day's move.
    double rateMargin = 0.04;
    // Where the picture's decoded data ends, as the boxes measure height (0
    // at the bottom): below it the file was cut and nothing is the page's.
    // 0: the whole picture was decoded.
    double decodedDown = 0;
    // The picture's ink, one entry a pixel row from the top: the share of
    // the row's pixels that stand out from its ground. Empty: not measured.
    QList<float> ink;
    // The glyph at one end of a box (measured as the boxes are), the first
    // run of inked columns from its left or right end: for each pixel row
    // from the top, where its ink starts and ends across the box (0…1), or
    // none in a row it has no ink in. None: the picture is not at hand.
    std::function<QList<std::optional<std::pair<float, float>>>(const QRectF &box, bool fromLeft)> endGlyph;
};

} // namespace PositionScreenshotOCR
