#pragma once

#include "Pet/ReturnSource.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The small speech bubble over the pet's head that says, every 30 seconds,
// whether the shown return rose, fell or held, and by how many points.
namespace PetReturnBubble {

// Seconds of one bubble window, and how long a bubble stays.
inline constexpr double comparisonWindow = 30.0;
inline constexpr double visibleSeconds = 4.2;
// Changes within this many percentage points count as none.
inline constexpr double steadyThreshold = 0.0001;

inline constexpr double width = 138;
inline constexpr double textHeight = 35;
// Room below the text for the tail.
inline constexpr double height = 44;
// Moved from the top centre of the pet's frame.
inline constexpr double offsetX = -28;
inline constexpr double offsetY = -42;

enum class Direction { rise, fall, steady };

struct Content {
    Direction direction = Direction::steady;
    QString title; // "收益上涨", "收益回落", "收益稳定"
    QString value; // "+0.12%", "-0.40%", "0.00%"
    // A locked or mocked return wears a padlock before the title.
    ReturnSource source = ReturnSource::live;

    // Title, two spaces, value.
    QString text() const;
    // "收益上涨，最近30秒收益变化+0.12%", and what stands in for the live return.
    QString accessibilityLabel() const;
};

Content content(double change, ReturnSource source = ReturnSource::live);

// Where the bubble sits for a pet frame (its 138 × 44 box).
QRectF placement(const QRectF &frame);

// The layer's look `age` seconds after it was shown: springing in, staying,
// fading out after visibleSeconds; none once it has gone.
struct Transition {
    double opacity = 1;
    // About the bubble's bottom centre.
    double scale = 1;
};
std::optional<Transition> transition(double age);
// How long the layer lasts in all, the exit included.
double lifetime();

// Draws the bubble (unscaled, opaque) in a 138 × 44 rectangle.
void paint(QPainter &painter, const QRectF &rect, const Content &content);

} // namespace PetReturnBubble

// The bubble's outline: a rounded body with a small tail at 74 % of its
// width, kept 7 points inside the corners.
namespace PetReturnBubbleShape {

struct Metrics {
    double tail = 0;
    double bottom = 0;
    double radius = 0;
    double tip = 0;
};
Metrics metrics(const QRectF &rect);
QPainterPath path(const QRectF &rect);

} // namespace PetReturnBubbleShape
