#pragma once

#include "Pet/Art/CharacterDesign.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace Art {

// Where the parts of a body shape sit, in design units: x to the right of the
// centre line, y upwards negative from the ground. Right-side anchors are
// given; the left side mirrors them.
struct Geometry {
    QPainterPath body;
    QPainterPath torso;  // chibi: the dressed body under the head
    QPainterPath pot;    // potted: the pot and its rim
    QPainterPath potRim;
    QPainterPath dome;   // ingot: the raised middle
    QPainterPath inner;  // flame: the bright core
    QPointF face;
    double faceScale = 1.0;
    QPointF headCentre;  // the circle ears, hair and hats attach to
    double headRadius = 40;
    double top = -100;
    QPointF shoulder;
    double hipX = 18;
    QPointF tailBase;
    QRectF belly;
    double centreY = -52;
    double neckY = -30;
    double neckHalfWidth = 40;
    QPointF eyeBumps[2];
};

// The shape's geometry at `phase` (0…1), which moves hems and flames.
Geometry geometryFor(const Design &design, double phase);

} // namespace Art
