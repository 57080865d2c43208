/*
 * Paints a figure from its list of elements, in list order, so later elements cover earlier ones.
 * Each element gets its own saved painter state, moved and turned to its place; its outline is
 * then built around the origin and drawn as halo, fill and stroke, from back to front. The halo
 * alone leaves that local space and works on an offscreen image.
 */
#include "Pet/Drawing/DisplayList.h"

#include "Pet/Drawing/Blur.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstring>

namespace PetDrawing {

namespace {

QRectF box(const QSizeF &size)
{
    return QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
}

QBrush brush(const Paint &paint, const QSizeF &size)
{
    if (!paint.gradientEnd)
        return QBrush(paint.color);
    const QRectF r = box(size);
    // The gradient runs in box coordinates, so it turns and moves with the element.
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, paint.color);
    gradient.setColorAt(1, *paint.gradientEnd);
    return QBrush(gradient);
}

QPen pen(const Stroke &stroke)
{
    QPen pen(stroke.color, stroke.width, Qt::SolidLine, stroke.cap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// The silhouette of `path` under the painter's transform, blurred and drawn
// in device space beneath whatever comes next.
void drawHalo(QPainter &painter, const QPainterPath &path, const Halo &halo)
{
    const QTransform transform = painter.worldTransform();
    // Mapping the path first keeps the blur radius free of any scaling in the painter's transform.
    const QPainterPath mapped = transform.map(path);
    // Leaves room for the blur to fade out: radius 6 gives 13 units on each side, more than four
    // times the standard deviation of 3.
    const double margin = std::ceil(halo.radius * 2.0) + 1.0;
    const QRect area = mapped.boundingRect().adjusted(-margin, -margin, margin, margin).toAlignedRect();
    if (area.isEmpty())
        return;
    const double dpr = painter.device()->devicePixelRatioF();
    QImage glow(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    glow.setDevicePixelRatio(dpr);
    glow.fill(Qt::transparent);
    {
        // The inner scope ends this painter before blur works on the image's pixels.
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
        p.fillPath(mapped, halo.color);
    }
    blur(glow, halo.radius);
    painter.save();
    // The mapped path already contains the transform, which would otherwise be applied twice.
    painter.resetTransform();
    painter.drawImage(area.topLeft(), glow);
    painter.restore();
}

} // namespace

QPainterPath Element::path() const
{
    QPainterPath p;
    const QRectF r = box(size);
    switch (shape) {
    case Shape::roundedRect:
        p.addRoundedRect(r, cornerRadius, cornerRadius);
        break;
    case Shape::capsule: {
        const double radius = std::min(size.width(), size.height()) / 2;
        p.addRoundedRect(r, radius, radius);
        break;
    }
    case Shape::circle: {
        const double radius = std::min(size.width(), size.height()) / 2;
        p.addEllipse(QPointF(0, 0), radius, radius);
        break;
    }
    case Shape::smileArc:
        p = SmileArc::path(r);
        break;
    case Shape::glyph:
        // A glyph's outline follows pointSize alone; the element's size does not scale it.
        p = glyphPath(glyph, weight, pointSize);
        break;
    }
    return p;
}

QPointF Element::mapToFigure(QPointF local) const
{
    QTransform t;
    // The call made last acts on the point first, so it is turned and then moved, as in render.
    // With offset (10, 0) and a turn of 90 degrees, (5, 0) becomes (0, 5) and then (10, 5).
    t.translate(offset.x(), offset.y());
    t.rotate(turnDegrees);
    return t.map(local);
}

void render(QPainter &painter, const DisplayList &list, QPointF centre)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Element &element : list) {
        painter.save();
        painter.translate(centre + element.offset);
        painter.rotate(element.turnDegrees);
        const QPainterPath path = element.path();
        if (element.halo)
            drawHalo(painter, path, *element.halo);
        // Filling would close the open smile curve with a straight edge, so its fill is ignored.
        if (element.fill && element.shape != Shape::smileArc)
            painter.fillPath(path, brush(*element.fill, element.size));
        if (element.stroke)
            painter.strokePath(path, pen(*element.stroke));
        painter.restore();
    }
    painter.restore();
}

const Element *find(const DisplayList &list, const char *name)
{
    // Both names must be non-null for strcmp. The returned pointer refers into the list and is
    // valid only while the list is not changed.
    for (const Element &element : list)
        if (std::strcmp(element.name, name) == 0)
            return &element;
    return nullptr;
}

} // namespace PetDrawing

namespace SmileArc {

QPainterPath path(const QRectF &rect)
{
    QPainterPath p;
    p.moveTo(rect.topLeft());
    p.quadTo(QPointF(rect.center().x(), rect.bottom()), rect.topRight());
    return p;
}

} // namespace SmileArc
