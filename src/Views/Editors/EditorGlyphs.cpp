#include "Views/Editors/EditorGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace EditorGlyphs {

namespace {

QPointF at(const QRectF &b, double x, double y)
{
    return {b.left() + b.width() * x, b.top() + b.height() * y};
}

void pencilClipboard(QPainter &p, const QRectF &b)
{
    // The board, its clip, two lines of writing, and a pencil across its corner.
    p.drawRoundedRect(QRectF(at(b, 0.14, 0.16), at(b, 0.70, 0.92)), b.width() * 0.07, b.width() * 0.07);
    p.drawRoundedRect(QRectF(at(b, 0.30, 0.06), at(b, 0.54, 0.22)), b.width() * 0.04, b.width() * 0.04);
    p.drawLine(at(b, 0.26, 0.42), at(b, 0.56, 0.42));
    p.drawLine(at(b, 0.26, 0.58), at(b, 0.46, 0.58));
    QPainterPath pencil;
    pencil.moveTo(at(b, 0.90, 0.40));
    pencil.lineTo(at(b, 0.98, 0.48));
    pencil.lineTo(at(b, 0.64, 0.82));
    pencil.lineTo(at(b, 0.53, 0.86));
    pencil.lineTo(at(b, 0.56, 0.74));
    pencil.closeSubpath();
    p.drawPath(pencil);
}

void arrowLeftRight(QPainter &p, const QRectF &b)
{
    p.drawLine(at(b, 0.12, 0.32), at(b, 0.86, 0.32));
    p.drawPolyline(QPolygonF{at(b, 0.68, 0.14), at(b, 0.88, 0.32), at(b, 0.68, 0.50)});
    p.drawLine(at(b, 0.14, 0.70), at(b, 0.88, 0.70));
    p.drawPolyline(QPolygonF{at(b, 0.32, 0.52), at(b, 0.12, 0.70), at(b, 0.32, 0.88)});
}

void function(QPainter &p, const QRectF &b)
{
    // A slanted f with a hooked top and tail, crossed near its middle.
    QPainterPath stem;
    stem.moveTo(at(b, 0.80, 0.16));
    stem.cubicTo(at(b, 0.66, 0.02), at(b, 0.50, 0.12), at(b, 0.48, 0.34));
    stem.lineTo(at(b, 0.42, 0.74));
    stem.cubicTo(at(b, 0.40, 0.94), at(b, 0.24, 0.98), at(b, 0.14, 0.86));
    p.drawPath(stem);
    p.drawLine(at(b, 0.26, 0.42), at(b, 0.70, 0.42));
}

} // namespace

void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour, double weight)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, std::max(1.0, box.width() * 0.1 * weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::pencilClipboard:
        pencilClipboard(painter, box);
        break;
    case Glyph::xmark:
        painter.drawLine(at(box, 0.18, 0.18), at(box, 0.82, 0.82));
        painter.drawLine(at(box, 0.82, 0.18), at(box, 0.18, 0.82));
        break;
    case Glyph::arrowLeftRight:
        arrowLeftRight(painter, box);
        break;
    case Glyph::function:
        function(painter, box);
        break;
    case Glyph::plus:
        painter.drawLine(at(box, 0.5, 0.14), at(box, 0.5, 0.86));
        painter.drawLine(at(box, 0.14, 0.5), at(box, 0.86, 0.5));
        break;
    case Glyph::minus:
        painter.drawLine(at(box, 0.14, 0.5), at(box, 0.86, 0.5));
        break;
    case Glyph::checkmark:
        painter.drawPolyline(QPolygonF{at(box, 0.14, 0.54), at(box, 0.40, 0.80), at(box, 0.88, 0.22)});
        break;
    }
    painter.restore();
}

QIcon icon(Glyph glyph, const QColor &colour, int size, double weight)
{
    QIcon out;
    for (const double scale : {1.0, 2.0}) {
        QPixmap pixmap(int(size * scale), int(size * scale));
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, glyph, QRectF(0, 0, size, size), colour, weight);
        painter.end();
        out.addPixmap(pixmap);
    }
    return out;
}

} // namespace EditorGlyphs
