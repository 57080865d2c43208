#pragma once

#include "Models/Position.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Turns the text a recogniser read from a broker app's holdings screenshot
// into holdings: name, market value as shown and day change in percent, no
// codes. Pure: it sees only text fragments and where they stand, so it is
// tested on fragment fixtures without any recogniser.
namespace PositionScreenshotOCR {

// Geometry, as fractions of the image's height or width.
inline constexpr double kLineTolerance = 0.014;   // fragments closer than this in mid-y share a line
inline constexpr double kNameColumnLimit = 0.42;  // the name column holds fragments starting left of this
inline constexpr float kMinimumTextHeight = 0.008f; // smaller text is not read at all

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
};

// Top to bottom. A fragment joins the line opened or extended last when its
// mid-y is within kLineTolerance of that line's running centre.
QList<VisualLine> makeLines(QList<Fragment> fragments);

// The holdings named in the lines, top to bottom, one per distinct name.
QList<Position> parsePositions(const QList<VisualLine> &lines);

// The holdings, and the rows of the table that could not be read whole or
// for certain (a change whose sign the text leaves open, a bare count for a
// value): by name, or as "涨跌幅 +0.44% 的一行" when the name cannot be trusted.
struct Table {
    QList<Position> positions;
    QStringList unreadRows;
};
Table readTable(const QList<VisualLine> &lines);

// makeLines, then readTable.
Table table(const QList<Fragment> &fragments);

// makeLines, then parsePositions.
QList<Position> positions(const QList<Fragment> &fragments);

// The name in a name column: a trailing number and whatever follows it, a
// code printed before or after the name, "…" and "..." removed, white space,
// punctuation and symbols trimmed from both ends.
QString cleanSecurityName(const QString &nameColumn);

// At least two characters, a Han character or a Latin letter, no code or
// market badge alone ("688475.SH", "HK 00700", "US"), and no label
// of the app's own: no word that never stands in a name ("盈亏", "持仓",
// "市值"…) anywhere in it, and neither the whole text nor any of its tokens
// (split at white space, slashes and brackets, as column headers are written)
// is a screen label. A screen word that real names hold too ("中信证券",
// "证券ETF") does not count inside a name.
bool isSecurityName(const QString &name);

// Whether the text is one of the broker app's own screen words ("持仓", "市值"…).
bool isScreenWord(QStringView text);

// Whether the text is made of screen words alone ("持仓", "持仓盈亏", "买入卖出").
bool isScreenLabel(QStringView text);

// A number as the apps print it: commas that group thousands dropped (any
// other comma makes it no number), the minus and dash variants (full-width
// and small forms too) read as "-", an optional sign. None unless the whole text is one
// sane number.
std::optional<double> marketNumber(QStringView text);

} // namespace PositionScreenshotOCR
