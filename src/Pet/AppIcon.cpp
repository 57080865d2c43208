#include "Pet/AppIcon.h"

#include "Pet/TallypupMascot.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace AppIcon {

namespace {

// The tile's corner radius and the figure's inset, as shares of the side.
constexpr double kCorner = 0.22;
constexpr double kFigureInset = 0.08;

QColor tileTop() { return {0x2b, 0x3a, 0x55}; }
QColor tileBottom() { return {0x16, 0x1e, 0x2e}; }
// Lifts the tile's edge off dark panels, where the dusk blue alone would melt in.
QColor tileRim() { return {0x71, 0x86, 0xb0}; }

void paintTile(QPainter &painter, double side)
{
    const QRectF tile(0, 0, side, side);
    QLinearGradient dusk(tile.topLeft(), tile.bottomLeft());
    dusk.setColorAt(0, tileTop());
    dusk.setColorAt(1, tileBottom());
    QPainterPath rounded;
    rounded.addRoundedRect(tile, side * kCorner, side * kCorner);
    painter.fillPath(rounded, dusk);
}

// Below this side the mascot's outlines, arms and sparkles blur into a dark
// blot: a simpler picture of its own takes their place, built on a 16-cell
// grid whose edges fall on whole pixels.
constexpr int kSimpleUpTo = 48;

void paintSimple(QPainter &painter, double side)
{
    const double cell = side / 16.0;
    const auto box = [cell](double left, double top, double right, double bottom) {
        const auto at = [cell](double units) { return std::round(units * cell); };
        return QRectF(QPointF(at(left), at(top)), QPointF(at(right), at(bottom)));
    };
    const auto fill = [&painter](const QRectF &rect, const QColor &colour, double radius) {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        painter.fillPath(path, colour);
    };

    // The rim, then the tile inset by one pixel inside it.
    const double rim = std::max(1.0, std::round(side / 32.0));
    QPainterPath outer;
    outer.addRoundedRect(QRectF(0, 0, side, side), side * kCorner, side * kCorner);
    painter.fillPath(outer, tileRim());
    const QRectF inner(rim, rim, side - 2 * rim, side - 2 * rim);
    QLinearGradient dusk(inner.topLeft(), inner.bottomLeft());
    dusk.setColorAt(0, tileTop());
    dusk.setColorAt(1, tileBottom());
    QPainterPath tile;
    tile.addRoundedRect(inner, side * kCorner - rim, side * kCorner - rim);
    painter.fillPath(tile, dusk);

    TallypupMascot bull;
    bull.mood = PetMood::bull;
    const QColor red = bull.baseColor();
    const bool tiny = side < 24;
    // Ears, then the red head that fills most of the tile, its dark screen,
    // two glowing eyes and (from 24 px) the snout and the body.
    const QColor horn(0xff, 0xd4, 0x85);
    fill(box(3, 2, 5, 5), horn, cell * 0.6);
    fill(box(11, 2, 13, 5), horn, cell * 0.6);
    const QRectF head = tiny ? box(2, 4, 14, 14) : box(2, 4, 14, 12);
    fill(head, red, cell * 2.2);
    const QRectF screen = tiny ? box(4, 6, 12, 11) : box(4, 6, 12, 10);
    fill(screen, TallypupMascot::faceColor(), cell * 1.2);
    const QColor glow = TallypupMascot::glowColor();
    if (tiny) {
        fill(box(5, 8, 7, 9), glow, 0);
        fill(box(9, 8, 11, 9), glow, 0);
        return;
    }
    // Smiling eyes, as the mascot's: two small arches.
    QPen arch(glow, cell, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(arch);
    for (const double left : {4.8, 8.8}) {
        QPainterPath eye;
        eye.moveTo(cell * left, cell * 8.2);
        eye.lineTo(cell * (left + 1.2), cell * 7.1);
        eye.lineTo(cell * (left + 2.4), cell * 8.2);
        painter.drawPath(eye);
    }
    painter.setPen(Qt::NoPen);
    fill(box(7, 8.6, 9, 9.8), QColor(0xff, 0xb8, 0x4a), cell * 0.4);
    fill(box(4.5, 12, 11.5, 14.5), red.darker(135), cell * 1.2);
}

} // namespace

void paint(QPainter &painter, double side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (side <= kSimpleUpTo) {
        paintSimple(painter, side);
        painter.restore();
        return;
    }
    paintTile(painter, side);
    const QRectF tile(0, 0, side, side);
    TallypupMascot mascot;
    mascot.mood = PetMood::bull;
    mascot.returnRate = 2.5; // happy, not beside itself
    const double inset = side * kFigureInset;
    mascot.paint(painter, tile.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

QImage image(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, side);
    return image;
}

} // namespace AppIcon
