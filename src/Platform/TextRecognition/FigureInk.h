#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

#include <utility>

// What the ink of a figure shows of its marks, whatever the models read:
// digits stand full height, a decimal point is a small dot on the baseline, a
// minus a short bar at mid height. Tells a point read as a digit ("7.35" as
// "7235") and a minus read into a digit's flag ("1,009.90" as "-1,009.90").
namespace FigureInk {

// Seven: a full-height mark with a seven's form (a bar across the top, one
// stroke at the foot), which the models now and then take for a "1".
enum class Mark { Tall, Seven, Point, Comma, Bar, Other };

// The darkest and the lightest grey of an area inside a grayscale image:
// what lies halfway between them is where text parts from its ground.
std::pair<int, int> greyRange(const QImage &grayscale, const QRect &area);

// The marks of the ink in a box of a grayscale image with dark text on a
// light ground, left to right; touching parts of one mark (the rings of a
// "%") count once.
QList<Mark> marks(const QImage &grayscale, const QRect &box);

// A reading mended by the counters of its digits' ink: a "9" with none and
// a five's upright stroke is a 5, a "6" with two an 8 (the models' commonest
// slips on large figures). Left as it is when the ink and the reading do not
// pair up. Only for text large enough as the screenshot has it: enlarged
// small digits lose their counters.
QString mendedByCounters(const QString &reading, const QImage &grayscale, const QRect &box);

// A reading mended by the marks: a point the ink shows that the reading has
// as a digit or lacks is put in; a minus with no bar before the first digit
// is dropped; a "1" the ink shows in a seven's form is a 7 (in a percentage
// or beside a sign the ink shows otherwise, that alone). Left as it is when the ink and the reading do not match up.
QString mended(const QString &reading, const QList<Mark> &marks);

// Of two readings of a figure, the second when its 7s and the ink's sevens
// agree better than the first's; otherwise the first.
QString likelier(const QString &first, const QString &second, const QList<Mark> &marks);

// Whether the ink shows a minus before a reading's digits: the mark right
// before the first of them (counted from the right, where the ink and the
// reading end alike) is a bar. None when the ink has fewer full-height marks
// than the reading has digits and "%".
std::optional<bool> showsMinus(const QString &reading, const QList<Mark> &marks);

// Whether a reading has as many digits, points and commas as the ink has
// full-height marks, dots and commas (a "%" counts as a full-height mark);
// false when the ink shows anything else too, or nothing.
bool fits(const QString &reading, const QList<Mark> &marks);

} // namespace FigureInk
