#include "Pet/AppIcon.h"

#include "Pet/TallypupMascot.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace AppIcon {

namespace {

// The tile's corner radius and the figure's inset, as shares of the side.
constexpr double kCorner = 0.22;
constexpr double kFigureInset = 0.08;

} // namespace

void paint(QPainter &painter, double side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, side, side);
    QLinearGradient dusk(tile.topLeft(), tile.bottomLeft());
    dusk.setColorAt(0, QColor(0x2b, 0x3a, 0x55));
    dusk.setColorAt(1, QColor(0x16, 0x1e, 0x2e));
    QPainterPath rounded;
    rounded.addRoundedRect(tile, side * kCorner, side * kCorner);
    painter.fillPath(rounded, dusk);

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
