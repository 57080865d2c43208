/*
 * Draws small icons as vector shapes, so they scale with their box and take the colour they are
 * given. A symbol name is looked up to get a glyph, and paint then takes one of two routes:
 * outline glyphs collect a path that is stroked once, while solid glyphs are filled and may add
 * details with a pen or brush of their own. Both describe their shapes in unit coordinates that
 * Frame maps into the box. The widget at the end holds one glyph and one colour and repaints when
 * either changes.
 */
#include "Views/Preferences/PreferenceGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace PreferenceGlyphs {

namespace {

// Points in a unit square mapped into the box.
struct Frame {
    // Should be square: positions scale by width and height separately, but lengths scale by the
    // width alone, so the parts of a glyph would not fit together in an oblong box.
    QRectF box;
    QPointF at(double x, double y) const { return {box.left() + x * box.width(), box.top() + y * box.height()}; }
    double len(double fraction) const { return fraction * box.width(); }
    // In a box at (10, 10) of 20 by 20, rect(0.1, 0.15, 0.8, 0.7) starts at (12, 13) and measures
    // 16 by 14.
    QRectF rect(double x, double y, double w, double h) const { return {at(x, y), QSizeF(len(w), len(h))}; }
};

// Adds a four-pointed star to the path, so several can be filled in one go. Each side curves from
// tip to tip with the centre as its control point, which pulls it inward.
void star(QPainterPath &path, QPointF c, double r)
{
    path.moveTo(c.x(), c.y() - r);
    path.quadTo(c, QPointF(c.x() + r, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() + r));
    path.quadTo(c, QPointF(c.x() - r, c.y()));
    path.quadTo(c, QPointF(c.x(), c.y() - r));
    path.closeSubpath();
}

// Expects no pen and a brush of the given colour, as paint sets them. Cases may leave pen and
// brush changed, since paint restores them. The colour is passed as well for the pin, whose needle
// is a line and needs a pen.
void drawFilled(QPainter &p, const Frame &f, Glyph glyph, const QColor &colour)
{
    QPainterPath path;
    switch (glyph) {
    case Glyph::newspaper:
        path.addRoundedRect(f.rect(0.1, 0.15, 0.8, 0.7), f.len(0.1), f.len(0.1));
        p.drawPath(path);
        p.setPen(QPen(QColor(0, 0, 0, 150), f.len(0.07), Qt::SolidLine, Qt::RoundCap));
        for (double y : {0.35, 0.5, 0.65})
            p.drawLine(f.at(0.25, y), f.at(0.75, y));
        return;
    case Glyph::pawprint:
        p.drawEllipse(f.rect(0.28, 0.48, 0.44, 0.38));
        for (const QPointF &toe : {QPointF(0.18, 0.36), QPointF(0.36, 0.18), QPointF(0.64, 0.18), QPointF(0.82, 0.36)})
            p.drawEllipse(f.at(toe.x(), toe.y()), f.len(0.1), f.len(0.12));
        return;
    case Glyph::lockShield:
        path.moveTo(f.at(0.5, 0.05));
        path.lineTo(f.at(0.88, 0.2));
        path.quadTo(f.at(0.88, 0.75), f.at(0.5, 0.95));
        path.quadTo(f.at(0.12, 0.75), f.at(0.12, 0.2));
        path.closeSubpath();
        p.drawPath(path);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(f.rect(0.36, 0.45, 0.28, 0.22), f.len(0.04), f.len(0.04));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 150), f.len(0.06)));
        // Angles count in sixteenths of a degree, anticlockwise from three o'clock, so 180 * 16 is
        // the upper half. Its ends at 0.44 come down to the lock body, which starts at 0.45.
        p.drawArc(f.rect(0.4, 0.3, 0.2, 0.28), 0, 180 * 16);
        return;
    case Glyph::pin:
        path.addEllipse(f.rect(0.3, 0.05, 0.4, 0.4));
        p.drawPath(path);
        p.setPen(QPen(colour, f.len(0.09), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(f.at(0.5, 0.45), f.at(0.5, 0.95));
        return;
    case Glyph::sparkles:
        star(path, f.at(0.4, 0.55), f.len(0.36));
        star(path, f.at(0.78, 0.22), f.len(0.18));
        p.drawPath(path);
        return;
    case Glyph::bubbles:
        p.drawEllipse(f.rect(0.05, 0.12, 0.6, 0.46));
        p.drawEllipse(f.rect(0.38, 0.42, 0.56, 0.42));
        return;
    case Glyph::drive:
        p.drawRoundedRect(f.rect(0.05, 0.3, 0.9, 0.42), f.len(0.1), f.len(0.1));
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawEllipse(f.at(0.78, 0.51), f.len(0.05), f.len(0.05));
        return;
    case Glyph::hand:
        // The inner fingers reach higher: tops are at 0.08 + 1.5 * 0.06 = 0.17 for the outer two
        // and at 0.11 for the inner two. They all end below 0.45, where the palm starts, so they
        // join it.
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(f.rect(0.2 + i * 0.16, 0.08 + std::abs(1.5 - i) * 0.06, 0.12, 0.5), f.len(0.06), f.len(0.06));
        p.drawRoundedRect(f.rect(0.2, 0.45, 0.62, 0.48), f.len(0.2), f.len(0.2));
        // The thumb is an upright rounded bar around a moved origin, which the rotation tilts 40
        // degrees to the left.
        p.save();
        p.translate(f.at(0.16, 0.62));
        p.rotate(-40);
        p.drawRoundedRect(QRectF(-f.len(0.06), -f.len(0.2), f.len(0.12), f.len(0.3)), f.len(0.06), f.len(0.06));
        p.restore();
        return;
    case Glyph::bellBadge:
        path.moveTo(f.at(0.1, 0.78));
        path.quadTo(f.at(0.22, 0.64), f.at(0.22, 0.44));
        path.cubicTo(f.at(0.22, 0.1), f.at(0.72, 0.1), f.at(0.72, 0.44));
        path.quadTo(f.at(0.72, 0.64), f.at(0.84, 0.78));
        path.closeSubpath();
        p.drawPath(path);
        p.drawEllipse(f.at(0.47, 0.88), f.len(0.1), f.len(0.08));
        p.drawEllipse(f.at(0.8, 0.2), f.len(0.14), f.len(0.14));
        return;
    case Glyph::moonStars:
        path.addEllipse(f.rect(0.05, 0.2, 0.7, 0.7));
        {
            // Cutting an offset disc out of the full one leaves the crescent. The star is added
            // afterwards because its centre lies inside the cut-out disc, which would take most of
            // it away.
            QPainterPath bite;
            bite.addEllipse(f.rect(0.3, 0.08, 0.6, 0.6));
            path = path.subtracted(bite);
        }
        star(path, f.at(0.78, 0.2), f.len(0.14));
        p.drawPath(path);
        return;
    case Glyph::checkCircle:
        p.drawEllipse(f.rect(0.04, 0.04, 0.92, 0.92));
        p.setPen(QPen(QColor(0x14, 0x15, 0x1c), f.len(0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // With a brush set, the open tick would be filled as if its ends were joined.
        p.setBrush(Qt::NoBrush);
        path.moveTo(f.at(0.28, 0.52));
        path.lineTo(f.at(0.44, 0.67));
        path.lineTo(f.at(0.72, 0.35));
        p.drawPath(path);
        return;
    case Glyph::warning:
        path.moveTo(f.at(0.5, 0.06));
        path.lineTo(f.at(0.96, 0.9));
        path.lineTo(f.at(0.04, 0.9));
        path.closeSubpath();
        p.drawPath(path);
        p.setPen(QPen(QColor(0, 0, 0, 190), f.len(0.1), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(f.at(0.5, 0.36), f.at(0.5, 0.6));
        p.drawPoint(f.at(0.5, 0.76));
        return;
    default:
        return;
    }
}

// Builds one path and strokes it at the end with the pen that paint has set. A moveTo starts a
// separate line within that path.
void drawStroked(QPainter &p, const Frame &f, Glyph glyph)
{
    QPainterPath path;
    switch (glyph) {
    case Glyph::chartUp:
        path.moveTo(f.at(0.1, 0.05));
        path.lineTo(f.at(0.1, 0.9));
        path.lineTo(f.at(0.95, 0.9));
        path.moveTo(f.at(0.22, 0.72));
        path.lineTo(f.at(0.45, 0.48));
        path.lineTo(f.at(0.6, 0.6));
        path.lineTo(f.at(0.9, 0.22));
        break;
    case Glyph::waveform:
        for (int i = 0; i < 7; ++i) {
            // Seven bars centred on the middle line, one per height in the array, so the loop
            // count and the array must change together. The third stands at 0.1 + 2 * 0.133 =
            // 0.366 and runs from 0.1 to 0.9.
            const double x = 0.1 + i * 0.133;
            const double h = std::array{0.2, 0.5, 0.8, 0.45, 0.7, 0.35, 0.15}[size_t(i)];
            path.moveTo(f.at(x, 0.5 - h / 2));
            path.lineTo(f.at(x, 0.5 + h / 2));
        }
        break;
    case Glyph::headphones:
        path.moveTo(f.at(0.14, 0.7));
        path.lineTo(f.at(0.14, 0.5));
        path.cubicTo(f.at(0.14, 0.05), f.at(0.86, 0.05), f.at(0.86, 0.5));
        path.lineTo(f.at(0.86, 0.7));
        path.addRoundedRect(f.rect(0.1, 0.55, 0.18, 0.35), f.len(0.06), f.len(0.06));
        path.addRoundedRect(f.rect(0.72, 0.55, 0.18, 0.35), f.len(0.06), f.len(0.06));
        break;
    case Glyph::speaker:
        path.moveTo(f.at(0.08, 0.38));
        path.lineTo(f.at(0.25, 0.38));
        path.lineTo(f.at(0.45, 0.18));
        path.lineTo(f.at(0.45, 0.82));
        path.lineTo(f.at(0.25, 0.62));
        path.lineTo(f.at(0.08, 0.62));
        path.closeSubpath();
        // Positive angles go anticlockwise, so 50 with a sweep of -100 runs down the right side to
        // -50. arcMoveTo goes to the start first; arcTo alone would join the arc to the speaker
        // with a line.
        path.arcMoveTo(f.rect(0.4, 0.3, 0.28, 0.4), 50);
        path.arcTo(f.rect(0.4, 0.3, 0.28, 0.4), 50, -100);
        path.arcMoveTo(f.rect(0.4, 0.14, 0.5, 0.72), 50);
        path.arcTo(f.rect(0.4, 0.14, 0.5, 0.72), 50, -100);
        break;
    case Glyph::circle:
        path.addEllipse(f.rect(0.08, 0.08, 0.84, 0.84));
        break;
    case Glyph::plusCircle:
        path.addEllipse(f.rect(0.08, 0.08, 0.84, 0.84));
        path.moveTo(f.at(0.5, 0.3));
        path.lineTo(f.at(0.5, 0.7));
        path.moveTo(f.at(0.3, 0.5));
        path.lineTo(f.at(0.7, 0.5));
        break;
    case Glyph::xmark:
        path.moveTo(f.at(0.15, 0.15));
        path.lineTo(f.at(0.85, 0.85));
        path.moveTo(f.at(0.85, 0.15));
        path.lineTo(f.at(0.15, 0.85));
        break;
    case Glyph::scope:
        path.addEllipse(f.rect(0.16, 0.16, 0.68, 0.68));
        for (const auto &[a, b] : {std::pair{QPointF(0.5, 0.02), QPointF(0.5, 0.3)}, {QPointF(0.5, 0.7), QPointF(0.5, 0.98)},
                                   {QPointF(0.02, 0.5), QPointF(0.3, 0.5)}, {QPointF(0.7, 0.5), QPointF(0.98, 0.5)}}) {
            path.moveTo(f.at(a.x(), a.y()));
            path.lineTo(f.at(b.x(), b.y()));
        }
        break;
    case Glyph::pencil:
        path.moveTo(f.at(0.15, 0.7));
        path.lineTo(f.at(0.65, 0.2));
        path.lineTo(f.at(0.8, 0.35));
        path.lineTo(f.at(0.3, 0.85));
        path.lineTo(f.at(0.12, 0.88));
        path.closeSubpath();
        path.moveTo(f.at(0.5, 0.95));
        path.lineTo(f.at(0.95, 0.95));
        break;
    case Glyph::arrowClockwise:
        path.arcMoveTo(f.rect(0.12, 0.12, 0.76, 0.76), 70);
        // Starts at 70 degrees and sweeps 320 clockwise to 110, leaving 40 degrees open at the
        // top.
        path.arcTo(f.rect(0.12, 0.12, 0.76, 0.76), 70, -320);
        path.moveTo(f.at(0.62, 0.04));
        path.lineTo(f.at(0.76, 0.16));
        path.lineTo(f.at(0.6, 0.28));
        break;
    default:
        return;
    }
    p.drawPath(path);
}

// Decides which drawing function gets the glyph, so it must list the same cases as drawStroked: an
// outline glyph left out here would go to drawFilled, whose default draws nothing.
bool isStroked(Glyph glyph)
{
    switch (glyph) {
    case Glyph::chartUp:
    case Glyph::waveform:
    case Glyph::headphones:
    case Glyph::speaker:
    case Glyph::circle:
    case Glyph::plusCircle:
    case Glyph::xmark:
    case Glyph::scope:
    case Glyph::pencil:
    case Glyph::arrowClockwise:
        return true;
    default:
        return false;
    }
}

} // namespace

Glyph fromSymbolName(const QString &name)
{
    // Built on the first call and kept. Names must match exactly; an unknown one gives none, which
    // paint skips.
    static const QHash<QString, Glyph> names{
        {u"chart.line.uptrend.xyaxis"_s, Glyph::chartUp},
        {u"newspaper.fill"_s, Glyph::newspaper},
        {u"pawprint.fill"_s, Glyph::pawprint},
        {u"lock.shield.fill"_s, Glyph::lockShield},
        {u"pin.fill"_s, Glyph::pin},
        {u"sparkles"_s, Glyph::sparkles},
        {u"bubble.left.and.bubble.right.fill"_s, Glyph::bubbles},
        {u"internaldrive.fill"_s, Glyph::drive},
        {u"hand.raised.fill"_s, Glyph::hand},
        {u"bell.badge.fill"_s, Glyph::bellBadge},
        {u"waveform"_s, Glyph::waveform},
        {u"moon.stars.fill"_s, Glyph::moonStars},
        {u"headphones"_s, Glyph::headphones},
        {u"speaker.wave.2"_s, Glyph::speaker},
        {u"checkmark.circle.fill"_s, Glyph::checkCircle},
        {u"circle"_s, Glyph::circle},
        {u"plus.circle"_s, Glyph::plusCircle},
        {u"xmark"_s, Glyph::xmark},
        {u"exclamationmark.triangle.fill"_s, Glyph::warning},
        {u"scope"_s, Glyph::scope},
        {u"pencil.line"_s, Glyph::pencil},
        {u"arrow.clockwise"_s, Glyph::arrowClockwise},
    };
    return names.value(name, Glyph::none);
}

void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour)
{
    if (glyph == Glyph::none)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Frame frame{box};
    if (isStroked(glyph)) {
        // A tenth of the box width but at least 1: a box of 14 gets 1.4, and one of 8 gets 1
        // instead of 0.8.
        painter.setPen(QPen(colour, std::max(1.0, box.width() * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        drawStroked(painter, frame, glyph);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        drawFilled(painter, frame, glyph, colour);
    }
    painter.restore();
}

} // namespace PreferenceGlyphs

PreferenceGlyphView::PreferenceGlyphView(PreferenceGlyphs::Glyph glyph, int side, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colour(colour)
{
    setFixedSize(side, side);
    // Mouse events go to the widget behind, so an icon placed on a button does not swallow its
    // clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PreferenceGlyphView::setGlyph(PreferenceGlyphs::Glyph glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void PreferenceGlyphView::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void PreferenceGlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The margin of 1 leaves room for strokes that reach slightly past the box; a side of 16 gives
    // a box of 14.
    PreferenceGlyphs::paint(painter, m_glyph, QRectF(rect()).adjusted(1, 1, -1, -1), m_colour);
}
