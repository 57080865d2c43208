/*
 * Draws the compact window's small symbols as vector shapes in a single colour, either onto a
 * painter or into an icon. Both ways run through paint(), which has drawShapes() set a filled,
 * penless default and pick the shape, then copies the finished layer to its place. The outlined
 * shapes replace that default with a pen of their own, while the filled ones rely on it.
 * Coordinates are mostly fractions of the box's width, even vertically, so the box should be
 * square.
 */
#include "Views/Compact/CompactGlyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace CompactGlyphs {

namespace {

void bell(QPainter &p, const QRectF &b)
{
    const double w = b.width();
    QPainterPath body;
    body.moveTo(b.left() + w * 0.12, b.top() + w * 0.76);
    body.quadTo(b.left() + w * 0.24, b.top() + w * 0.62, b.left() + w * 0.24, b.top() + w * 0.42);
    body.cubicTo(b.left() + w * 0.24, b.top() + w * 0.10, b.right() - w * 0.24, b.top() + w * 0.10, b.right() - w * 0.24,
                 b.top() + w * 0.42);
    body.quadTo(b.right() - w * 0.24, b.top() + w * 0.62, b.right() - w * 0.12, b.top() + w * 0.76);
    body.closeSubpath();
    p.drawPath(body);
    // The clapper's top, at 0.87 - 0.11 = 0.76 of the width, just touches the base of the body.
    p.drawEllipse(QPointF(b.center().x(), b.top() + w * 0.87), w * 0.11, w * 0.11);
    p.drawEllipse(QPointF(b.center().x(), b.top() + w * 0.10), w * 0.07, w * 0.07);
}

void ladybug(QPainter &p, const QRectF &b, const QColor &colour)
{
    const double w = b.width();
    p.drawEllipse(QPointF(b.center().x(), b.top() + w * 0.22), w * 0.17, w * 0.14);
    const QRectF shell(b.left() + w * 0.14, b.top() + w * 0.30, w * 0.72, w * 0.64);
    p.drawEllipse(shell);
    // The split between the wings and the spots are cut out of the shell.
    p.save();
    // In this mode whatever is drawn becomes transparent, so the seam's colour does not matter,
    // only its width. It needs a target with an alpha channel and nothing else on it, which the
    // layer in paint() provides.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    QPen seam(colour, std::max(0.8, w * 0.08));
    p.setPen(seam);
    p.drawLine(QPointF(b.center().x(), shell.top()), QPointF(b.center().x(), shell.bottom()));
    p.setPen(Qt::NoPen);
    // The spots are placed in fractions of the whole box, not of the shell: in a box 32 wide the
    // first lies near (10.9, 16.6) with a radius of 1.9.
    for (const QPointF &spot : {QPointF(0.34, 0.52), QPointF(0.66, 0.52), QPointF(0.36, 0.76), QPointF(0.64, 0.76)})
        p.drawEllipse(QPointF(b.left() + w * spot.x(), b.top() + w * spot.y()), w * 0.06, w * 0.06);
    p.restore();
}

void gear(QPainter &p, const QRectF &b)
{
    const QPointF c = b.center();
    const double outer = b.width() * 0.48;
    const double inner = b.width() * 0.36;
    QPainterPath teeth;
    constexpr int count = 8;
    for (int i = 0; i < count * 2; ++i) {
        const double angle = i * std::numbers::pi / count;
        const double r = (i % 2 == 0) ? outer : inner;
        // Steps are 22.5° apart and each covers 11.25° to either side, so one step ends at the
        // angle where the next begins. The line joining them therefore runs straight along a
        // radius and forms the side of a tooth.
        const double spread = std::numbers::pi / count * 0.5;
        const QPointF a(c.x() + r * std::cos(angle - spread), c.y() + r * std::sin(angle - spread));
        const QPointF z(c.x() + r * std::cos(angle + spread), c.y() + r * std::sin(angle + spread));
        if (i == 0)
            teeth.moveTo(a);
        else
            teeth.lineTo(a);
        teeth.lineTo(z);
    }
    teeth.closeSubpath();
    teeth.addEllipse(c, b.width() * 0.15, b.width() * 0.15);
    // With this rule the circle inside the outline counts as outside and stays open as the hub,
    // whatever direction either path runs in.
    teeth.setFillRule(Qt::OddEvenFill);
    p.drawPath(teeth);
}

void closeCircle(QPainter &p, const QRectF &b, const QColor &colour)
{
    const double w = b.width();
    p.setBrush(Qt::NoBrush);
    // The floor of one unit keeps the line visible in small boxes: a box 16 wide gives 1.28, and
    // below 12.5 the floor takes over.
    p.setPen(QPen(colour, std::max(1.0, w * 0.08)));
    p.drawEllipse(b.adjusted(w * 0.08, w * 0.08, -w * 0.08, -w * 0.08));
    const double d = w * 0.3;
    p.drawLine(QPointF(b.left() + d, b.top() + d), QPointF(b.right() - d, b.bottom() - d));
    p.drawLine(QPointF(b.right() - d, b.top() + d), QPointF(b.left() + d, b.bottom() - d));
}

void bolt(QPainter &p, const QRectF &b)
{
    const double w = b.width();
    QPainterPath path;
    path.moveTo(b.left() + w * 0.58, b.top() + w * 0.04);
    path.lineTo(b.left() + w * 0.18, b.top() + w * 0.56);
    path.lineTo(b.left() + w * 0.46, b.top() + w * 0.56);
    path.lineTo(b.left() + w * 0.38, b.top() + w * 0.96);
    path.lineTo(b.left() + w * 0.82, b.top() + w * 0.40);
    path.lineTo(b.left() + w * 0.54, b.top() + w * 0.40);
    path.closeSubpath();
    p.drawPath(path);
}

void refresh(QPainter &p, const QRectF &b, const QColor &colour)
{
    const double w = b.width();
    const QRectF ring = b.adjusted(w * 0.16, w * 0.16, -w * 0.16, -w * 0.16);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, std::max(1.0, w * 0.11), Qt::SolidLine, Qt::RoundCap));
    // Most of a circle, open at the top right where the arrow head sits.
    p.drawArc(ring, 70 * 16, 290 * 16);
    // The head is filled without a pen; the arc's thick round stroke would otherwise fatten it.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The point on the ring at 70°, where the arc starts. Qt counts arc angles anticlockwise while
    // y grows downwards, hence the minus for y. In a box 16 wide at the origin the ring's radius
    // is 5.44 and the point is about (9.9, 2.9).
    const QPointF tip(ring.center().x() + ring.width() * 0.5 * std::cos(70 * std::numbers::pi / 180),
                      ring.center().y() - ring.height() * 0.5 * std::sin(70 * std::numbers::pi / 180));
    QPainterPath head;
    head.moveTo(tip + QPointF(w * 0.20, 0));
    head.lineTo(tip + QPointF(-w * 0.06, -w * 0.17));
    head.lineTo(tip + QPointF(-w * 0.06, w * 0.17));
    head.closeSubpath();
    p.drawPath(head);
}

void eyeSlash(QPainter &p, const QRectF &b, const QColor &colour)
{
    const double w = b.width();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, std::max(1.0, w * 0.09), Qt::SolidLine, Qt::RoundCap));
    QPainterPath eye;
    eye.moveTo(b.left() + w * 0.06, b.center().y());
    // A quadratic curve reaches only halfway to its control point, so the lid peaks at 0.29 of a
    // square box's height, not at 0.08.
    eye.quadTo(b.center().x(), b.top() + w * 0.08, b.right() - w * 0.06, b.center().y());
    eye.quadTo(b.center().x(), b.bottom() - w * 0.08, b.left() + w * 0.06, b.center().y());
    p.drawPath(eye);
    p.drawEllipse(b.center(), w * 0.12, w * 0.12);
    p.drawLine(QPointF(b.left() + w * 0.16, b.top() + w * 0.12), QPointF(b.right() - w * 0.16, b.bottom() - w * 0.12));
}

void xmark(QPainter &p, const QRectF &b, const QColor &colour)
{
    const double w = b.width();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, std::max(1.0, w * 0.14), Qt::SolidLine, Qt::RoundCap));
    const double d = w * 0.2;
    p.drawLine(QPointF(b.left() + d, b.top() + d), QPointF(b.right() - d, b.bottom() - d));
    p.drawLine(QPointF(b.right() - d, b.top() + d), QPointF(b.left() + d, b.bottom() - d));
}

void drawShapes(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour)
{
    // The filled shapes set neither pen nor brush for their bodies, so these defaults must be in
    // place before the switch.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    switch (glyph) {
    case Glyph::bell:
        bell(painter, box);
        break;
    case Glyph::ladybug:
        ladybug(painter, box, colour);
        break;
    case Glyph::gear:
        gear(painter, box);
        break;
    case Glyph::closeCircle:
        closeCircle(painter, box, colour);
        break;
    case Glyph::bolt:
        bolt(painter, box);
        break;
    case Glyph::refresh:
        refresh(painter, box, colour);
        break;
    case Glyph::eyeSlash:
        eyeSlash(painter, box, colour);
        break;
    case Glyph::xmark:
        xmark(painter, box, colour);
        break;
    }
}

} // namespace

void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour)
{
    // Drawn on its own layer first: the ladybug's spots are cut out of its
    // shell, which must not cut through what lies beneath.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The layer has device pixels, so the glyph stays sharp on scaled screens: a box 17 wide at
    // ratio 1.5 gets 26. At least one pixel is kept, since a painter cannot work on an empty
    // image.
    QImage layer((box.size() * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, which would show around the glyph.
    layer.fill(Qt::transparent);
    QPainter onLayer(&layer);
    drawShapes(onLayer, glyph, QRectF(QPointF(0, 0), box.size()), colour);
    // Painting on the layer is finished before the layer is used as a source.
    onLayer.end();
    painter.drawImage(box.topLeft(), layer);
}

QIcon icon(Glyph glyph, const QColor &colour)
{
    QIcon out;
    // Each size is drawn from the shapes rather than scaled from the other, so the minimum line
    // widths apply to each.
    for (int side : {16, 32}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, glyph, QRectF(0, 0, side, side), colour);
        // The painter lets go of the pixmap before the icon takes its copy.
        painter.end();
        out.addPixmap(pixmap);
    }
    return out;
}

} // namespace CompactGlyphs
