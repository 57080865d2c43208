#pragma once

#include "Models/PetMood.h"
#include "Models/PriceColorStyle.h"
#include "Pet/Drawing/DisplayList.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <optional>

class QPainter;

// How pleased the bull looks, in four steps of the return.
enum class BullHappiness { normal = 0, smiling = 1, happy = 2, ecstatic = 3 };

namespace BullHappinesses {
// 5 % and up ecstatic, 2 % happy, 1 % smiling, else (NaN included) normal.
BullHappiness fromReturn(double percent);
std::optional<BullHappiness> fromRawValue(int raw);
const char *name(BullHappiness happiness);
} // namespace BullHappinesses

// The drawn default pet: a chunky robot animal with a screen for a face, a
// bull in the gain colour while up and a bear in the loss colour while down.
// A pure function of its inputs: what moves, moves because the caller builds
// it again. Sizes are multiples of `side`, the shorter side of the rectangle
// it is given; the figure is centred in that rectangle.
struct TallypupMascot {
    PetMood mood = PetMood::bull;
    double returnRate = 0;
    bool blinking = false;
    // The bull swings its arms up; nothing for the bear.
    bool actionActive = false;
    PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;

    static QColor outlineColor();
    static QColor faceColor();
    static QColor glowColor();

    BullHappiness bullHappiness() const { return BullHappinesses::fromReturn(returnRate); }
    QColor baseColor() const;
    QColor darkColor() const;

    static double side(QSizeF size) { return std::min(size.width(), size.height()); }
    static double lineWidth(double side) { return std::max(2.0, side * 0.025); }

    // Body group then head group, positions from the figure's centre.
    PetDrawing::DisplayList displayList(double side) const;
    PetDrawing::DisplayList body(double side) const;
    PetDrawing::DisplayList head(double side) const;
    PetDrawing::DisplayList face(double side) const;

    // Draws the figure centred in `rect`.
    void paint(QPainter &painter, const QRectF &rect) const;

    // Equal for inputs that draw the same figure: a bear ignores the return
    // and the action pose, and of the bull's return only its level shows.
    quint32 lookKey() const;
};
