/*
 * Renders one posed figure into a transparent image, with a scale taken from the design's idle
 * pose so that it stays constant while an action lifts and stretches the figure.
 */
#include "Pet/Art/CharacterPainter.h"

#include "Pet/Art/CharacterFigure.h"

#include <QHash>
#include <QPainter>

namespace Art {

namespace {

// Scale that makes the resting figure about as tall as 72 % of the frame.
double unitsToPixels(const Design &design, QSize size)
{
    static QHash<QString, QRectF> restBounds;
    const QString key(design.id);
    auto it = restBounds.constFind(key);
    if (it == restBounds.cend()) {
        const Pose rest = poseFor(design.frames, PetAnimationAction::idle, 0, 6);
        Figure figure(design, rest, QTransform(), 1.0);
        it = restBounds.insert(key, figure.build().bounds());
    }
    const QRectF bounds = *it;
    // A design 100 units tall in a 208-pixel-high frame gives 149.76 / 100 = 1.4976, so the 1.45
    // cap applies unless the width limit is lower still.
    return std::min({1.45, size.height() * 0.72 / bounds.height(), size.width() * 0.8 / bounds.width()});
}

} // namespace

QImage drawFrame(const Design &design, const Pose &pose, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const double unit = unitsToPixels(design, size);
    QTransform base;
    base.translate(size.width() / 2.0, size.height() * 0.965);
    base.scale(unit, unit);
    Figure figure(design, pose, base, unit);
    const Sketch sketch = figure.build();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    sketch.render(painter);
    return image;
}

} // namespace Art
