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

void calendar(QPainter &p, const QRectF &b)
{
    // A page with a header bar, two rings over it and a grid of days.
    p.drawRoundedRect(QRectF(at(b, 0.10, 0.18), at(b, 0.90, 0.90)), b.width() * 0.1, b.width() * 0.1);
    p.drawLine(at(b, 0.10, 0.38), at(b, 0.90, 0.38));
    p.drawLine(at(b, 0.32, 0.08), at(b, 0.32, 0.26));
    p.drawLine(at(b, 0.68, 0.08), at(b, 0.68, 0.26));
    const QPen pen = p.pen();
    p.setPen(QPen(pen.color(), pen.widthF() * 1.2, Qt::SolidLine, Qt::RoundCap));
    for (const double y : {0.55, 0.74})
        for (const double x : {0.32, 0.50, 0.68})
            p.drawPoint(at(b, x, y));
    p.setPen(pen);
}

void trash(QPainter &p, const QRectF &b)
{
    p.drawLine(at(b, 0.14, 0.24), at(b, 0.86, 0.24));
    p.drawPolyline(QPolygonF{at(b, 0.38, 0.24), at(b, 0.40, 0.10), at(b, 0.60, 0.10), at(b, 0.62, 0.24)});
    p.drawPolyline(QPolygonF{at(b, 0.24, 0.24), at(b, 0.30, 0.90), at(b, 0.70, 0.90), at(b, 0.76, 0.24)});
    p.drawLine(at(b, 0.43, 0.40), at(b, 0.44, 0.74));
    p.drawLine(at(b, 0.57, 0.40), at(b, 0.56, 0.74));
}

void listBullet(QPainter &p, const QRectF &b)
{
    for (const double y : {0.22, 0.50, 0.78}) {
        p.drawPoint(at(b, 0.14, y));
        p.drawLine(at(b, 0.36, y), at(b, 0.90, y));
    }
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
    case Glyph::calendar:
        calendar(painter, box);
        break;
    case Glyph::chevronDown:
        painter.drawPolyline(QPolygonF{at(box, 0.16, 0.34), at(box, 0.50, 0.68), at(box, 0.84, 0.34)});
        break;
    case Glyph::chevronLeft:
        painter.drawPolyline(QPolygonF{at(box, 0.66, 0.16), at(box, 0.32, 0.50), at(box, 0.66, 0.84)});
        break;
    case Glyph::chevronRight:
        painter.drawPolyline(QPolygonF{at(box, 0.34, 0.16), at(box, 0.68, 0.50), at(box, 0.34, 0.84)});
        break;
    case Glyph::trash:
        trash(painter, box);
        break;
    case Glyph::listBullet:
        listBullet(painter, box);
        break;
    case Glyph::dot:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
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
