#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// Where a page shows text that no word the recogniser read covers: the
// page layout now and then leaves out a word or a whole cell.
namespace UncoveredInk {

// The areas of a grayscale image (dark text on a light ground; ink is darker
// than inkLevel) that hold ink no box of `read` covers (with a margin of a
// quarter of its height), each about one line of text high: bands of rows
// with ink, cut into stretches where the ink leaves a gap wider than a line,
// and each stretch cut again where its own rows leave a blank run a third of
// a line high, so cells stacked in one column come apart. Icons (ink covering three quarters of
// their box and more), specks and areas more than two lines high are left out.
QList<QRect> textAreas(const QImage &grayscale, const QList<QRect> &read, int lineHeight, int inkLevel);

// Areas that share columns of the image, as the bounding box of each such
// group (an area spanning two groups joins them), in no set order.
QList<QRect> columns(const QList<QRect> &areas);

} // namespace UncoveredInk
