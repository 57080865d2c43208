// The painter draws what the display list says: for every pose, a 400 × 400
// render is sampled inside each element that is visible there, and at a few
// spots placed by hand from the figure's measures.
#include "Pet/TallypupMascot.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <gtest/gtest.h>

using namespace PetDrawing;

namespace {

constexpr int kSize = 400;
// Figure coordinates have their origin at the centre of the image, so adding kCentre to both x and
// y turns them into pixels.
constexpr double kCentre = kSize / 2.0;
// Per channel, out of 255.
constexpr int kTolerance = 8;

QImage render(const TallypupMascot &mascot, QSize size = QSize(kSize, kSize))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The checks for untouched areas rely on everything
    // starting out with alpha 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    mascot.paint(painter, QRectF(QPointF(0, 0), size));
    return image;
}

// Undoes the element's placement, which turns a point about the element's origin and then shifts
// it by the offset. With offset (10, 0) and a turn of 90 degrees, local (1, 0) lands on figure
// (10, 1), and this maps (10, 1) back to (1, 0).
QPointF toLocal(const Element &e, QPointF figure)
{
    QTransform t;
    t.translate(e.offset.x(), e.offset.y());
    t.rotate(e.turnDegrees);
    return t.inverted().map(figure);
}

// Inside the element's outline, `margin` away from its edge.
bool deepInside(const Element &e, QPointF local, double margin)
{
    // Tests nine points, the centre and the edge points of a square with sides of 2 * margin, so
    // that antialiased edges and the stroke stay away from the sampled pixel.
    const QPainterPath path = e.path();
    for (double dx : {-margin, 0.0, margin})
        for (double dy : {-margin, 0.0, margin})
            if (!path.contains(local + QPointF(dx, dy)))
                return false;
    return true;
}

// Near the element: inside its outline grown by its stroke and halo.
bool touches(const Element &e, QPointF figure, double line)
{
    // Reach is how far paint may spill past the outline. With a line of 6 and a halo radius of 4
    // it is 6 + 8 + 2 = 16. Too large a reach only loses sample points, while too small a one
    // would let a covered pixel be compared with the wrong fill.
    const double reach = line + (e.halo ? 2 * e.halo->radius : 0) + 2;
    const QPainterPath path = e.path();
    // The smile is an open curve, and contains() on it would test the area closed off by its
    // chord. Stroking it gives the band that is really painted, reaching out on each side by reach
    // plus half the stroke width.
    if (e.shape == Shape::smileArc) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * reach + (e.stroke ? e.stroke->width : 0));
        return stroker.createStroke(path).contains(toLocal(e, figure));
    }
    const QPointF local = toLocal(e, figure);
    for (double dx : {-reach, 0.0, reach})
        for (double dy : {-reach, 0.0, reach})
            if (path.contains(local + QPointF(dx, dy)))
                return true;
    return false;
}

// A point (figure coordinates) where element `index` is the topmost thing drawn.
std::optional<QPointF> visiblePoint(const DisplayList &list, size_t index, double line)
{
    const Element &e = list[index];
    if (!e.fill)
        return std::nullopt;
    // Clears the element's own stroke, so that the sampled pixel shows fill and not outline.
    const double margin = (e.stroke ? e.stroke->width : 0) + 1.5;
    const QRectF bounds = e.path().boundingRect();
    // Tries an 11 by 11 grid strictly inside the bounds, row by row, and returns the first point
    // that passes. An element that is too thin or fully covered gives nullopt, which the caller
    // treats as not visible.
    for (int iy = 1; iy < 12; ++iy) {
        for (int ix = 1; ix < 12; ++ix) {
            const QPointF local(bounds.left() + bounds.width() * ix / 12, bounds.top() + bounds.height() * iy / 12);
            if (!deepInside(e, local, margin))
                continue;
            const QPointF figure = e.mapToFigure(local);
            bool covered = false;
            // Later entries in the list are drawn on top, so only those after index can cover the
            // point.
            for (size_t j = index + 1; j < list.size() && !covered; ++j)
                covered = touches(list[j], figure, line);
            if (!covered)
                return figure;
        }
    }
    return std::nullopt;
}

// The element's fill at a figure point: solid, or along its diagonal gradient.
QColor fillAt(const Element &e, QPointF figure)
{
    // The fill must be set. visiblePoint ensures this by returning no point for an element without
    // one.
    const Paint &paint = *e.fill;
    if (!paint.gradientEnd)
        return paint.color;
    const QPointF local = toLocal(e, figure);
    const double w = e.size.width(), h = e.size.height();
    // Projects the point onto the diagonal from the top left corner (t = 0) to the bottom right (t
    // = 1), with the local origin at the element's centre. For a 30 by 40 element, the top right
    // corner (15, -20) gives (30 * 30 + 0 * 40) / 2500 = 0.36, and the centre gives 0.5.
    const double t = std::clamp(((local.x() + w / 2) * w + (local.y() + h / 2) * h) / (w * w + h * h), 0.0, 1.0);
    const QColor a = paint.color, b = *paint.gradientEnd;
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

testing::AssertionResult pixelIs(const QImage &image, QPointF at, const QColor &expected)
{
    // The point is rounded to the nearest pixel and must lie inside the image. The worst of the
    // four channels decides: a difference of 8 passes, 9 fails.
    const QColor actual = QColor::fromRgba(image.pixel(at.toPoint()));
    const int d = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                            std::abs(actual.blue() - expected.blue()), std::abs(actual.alpha() - expected.alpha())});
    if (d <= kTolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << at.x() << "," << at.y() << " found " << actual.name(QColor::HexArgb).toStdString()
                                       << " expected " << expected.name(QColor::HexArgb).toStdString();
}

struct Pose {
    const char *name;
    TallypupMascot mascot;
    // Guards against a hollow pass. Elements without a visible point are skipped, so without this
    // minimum a pose where nothing could be sampled would succeed.
    int expectedVisible; // elements that must be sampled in this pose, at least
};

// The bull's numbers 0.5, 1.5, 3 and 6 each pick a different level of expression. Adding or
// removing a drawn element can shift how many are visible, and these minimums must then be checked
// again.
const Pose poses[] = {
    {"bull normal", {PetMood::bull, 0.5, false, false, PriceColorStyle::redUpGreenDown}, 12},
    {"bull smiling", {PetMood::bull, 1.5, false, false, PriceColorStyle::redUpGreenDown}, 12},
    {"bull happy", {PetMood::bull, 3, false, false, PriceColorStyle::redUpGreenDown}, 14},
    {"bull ecstatic", {PetMood::bull, 6, false, false, PriceColorStyle::redUpGreenDown}, 14},
    {"bull blinking", {PetMood::bull, 6, true, false, PriceColorStyle::redUpGreenDown}, 14},
    {"bull arms up", {PetMood::bull, 1.5, false, true, PriceColorStyle::redUpGreenDown}, 12},
    {"bear", {PetMood::bear, -2, false, true, PriceColorStyle::redUpGreenDown}, 12},
    {"bear blinking", {PetMood::bear, -2, true, false, PriceColorStyle::redUpGreenDown}, 10},
    {"bull, green gains", {PetMood::bull, 3, false, false, PriceColorStyle::greenUpRedDown}, 14},
};

} // namespace

TEST(MascotRenderTest, everyVisibleElementIsPaintedWithItsFill)
{
    for (const Pose &pose : poses) {
        SCOPED_TRACE(pose.name);
        const QImage image = render(pose.mascot);
        // The list must be built for the same side as the rendered image, because its offsets and
        // sizes are compared with that image's pixels.
        const DisplayList list = pose.mascot.displayList(kSize);
        const double line = TallypupMascot::lineWidth(kSize);
        int sampled = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto point = visiblePoint(list, i, line);
            if (!point)
                continue;
            ++sampled;
            EXPECT_TRUE(pixelIs(image, *point + QPointF(kCentre, kCentre), fillAt(list[i], *point))) << list[i].name;
        }
        EXPECT_GE(sampled, pose.expectedVisible);
    }
}

TEST(MascotRenderTest, spotsPlacedFromTheMeasures)
{
    const QColor face = TallypupMascot::faceColor();
    const QColor glow = TallypupMascot::glowColor();
    const QColor red = QColor::fromRgbF(1.0f, 0.28f, 0.30f);
    const QColor green = QColor::fromRgbF(0.20f, 1.0f, 0.56f);
    // Coordinates are fractions of the side, with y pointing down. The left dot eye at (-0.0975,
    // -0.095) is (-39, -38) at side 400, which is pixel (161, 162). Cases that leave out the
    // colour style expect a red bull arm and a green bear arm, so they also pin the default style.
    const struct {
        const char *what;
        TallypupMascot mascot;
        QPointF at; // in side units from the centre
        QColor expected;
    } cases[] = {
        {"plate left of the eyes", {PetMood::bull, 0.5}, {-0.2, -0.055}, face},
        {"bull's left dot eye", {PetMood::bull, 0.5}, {-0.0975, -0.095}, glow},
        {"bull's right dot eye", {PetMood::bull, 0.5}, {0.0975, -0.095}, glow},
        {"no mouth at the normal level", {PetMood::bull, 0.5}, {0, 0.085}, face},
        {"bear's slanted eye", {PetMood::bear, -1}, {0.095, -0.085}, glow},
        {"blinking bear: no frown", {PetMood::bear, -1, true}, {0, 0.04}, face},
        {"chest arrow", {PetMood::bull, 0.5}, {0, 0.27}, Qt::white},
        {"bull arm in its colour", {PetMood::bull, 0.5}, {-0.27, 0.3}, red},
        {"bear arm in its colour", {PetMood::bear, -1}, {0.27, 0.3}, green},
        {"green gains: bull arm", {PetMood::bull, 0.5, false, false, PriceColorStyle::greenUpRedDown}, {-0.27, 0.3}, green},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = render(c.mascot);
        EXPECT_TRUE(pixelIs(image, QPointF(kCentre, kCentre) + c.at * kSize, c.expected));
    }
}

TEST(MascotRenderTest, aWideRectangleCentresTheFigureInItsMiddleSquare)
{
    const TallypupMascot bull{PetMood::bull, 0.5};
    const QImage image = render(bull, QSize(200, 100));
    // side 100: the left dot eye sits at (100 - 9.75, 50 - 9.5).
    EXPECT_TRUE(pixelIs(image, QPointF(90.25, 40.5), TallypupMascot::glowColor()));
    // The figure's square spans x from 50 to 150, so 20 and 180 lie in the side margins, where
    // nothing may be painted.
    EXPECT_EQ(qAlpha(image.pixel(20, 50)), 0);
    EXPECT_EQ(qAlpha(image.pixel(180, 50)), 0);
}
