/*
 * Works out the wording, place, motion and drawing of the return bubble in functions that keep no
 * state between calls. content() turns a change into title and value, placement() gives the
 * rectangle, and transition() gives opacity and scale for an age. paint() draws into the rectangle
 * it is handed, with the outline from PetReturnBubbleShape. It neither scales nor fades, so
 * applying the transition is left to the caller.
 */
#include "Pet/PetReturnBubble.h"
#include "Foundation/Numbers.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace PetReturnBubble {

namespace {

// The spring that brings the bubble in (0.3 s response, 0.78 damping).
constexpr double springResponse = 0.3;
constexpr double springDamping = 0.78;
// After this the spring is at rest to well under a thousandth.
constexpr double springSettled = 0.6;
constexpr double exitSeconds = 0.22;
constexpr double enterScale = 0.9;

// Step response of an underdamped spring, 0 at t = 0. It passes its goal: with these constants it
// peaks at about 1.02 near 0.24 s, then settles on 1.
double springProgress(double t)
{
    if (t >= springSettled)
        return 1;
    const double omega = 2 * M_PI / springResponse;
    const double decay = springDamping * omega;
    // Needs springDamping below 1; at 1 this would be 0, and it is a divisor below.
    const double damped = omega * std::sqrt(1 - springDamping * springDamping);
    return 1 - std::exp(-decay * t) * (std::cos(damped * t) + decay / damped * std::sin(damped * t));
}

double easeOut(double u)
{
    return 1 - (1 - u) * (1 - u);
}

} // namespace

QString Content::text() const
{
    return title + u"  "_s + value;
}

QString Content::accessibilityLabel() const
{
    return title + u"，最近"_s + QString::number(int(comparisonWindow)) + u"秒收益变化"_s + value +
           ReturnSources::accessibleSuffix(source);
}

Content content(double change, ReturnSource source)
{
    // Both tests are strict and NaN fails both, so a change of exactly the threshold, or no number
    // at all, ends as steady.
    if (change > steadyThreshold)
        return {Direction::rise, u"收益上涨"_s, Numbers::fixed(change, 2, true) + u'%', source};
    if (change < -steadyThreshold)
        return {Direction::fall, u"收益回落"_s, Numbers::fixed(change, 2) + u'%', source};
    return {Direction::steady, u"收益稳定"_s, u"0.00%"_s, source};
}

QRectF placement(const QRectF &frame)
{
    // A frame centred on x = 100 with its top at 200 gives left 100 - 69 - 28 = 3 and top 158, so
    // the tail's end at 202 reaches 2 points into the frame.
    return QRectF(frame.center().x() - width / 2 + offsetX, frame.top() + offsetY, width, height);
}

std::optional<Transition> transition(double age)
{
    // Written as a negation so that NaN is turned away along with negative ages.
    if (!(age >= 0) || age >= lifetime())
        return std::nullopt;
    if (age < visibleSeconds) {
        const double p = springProgress(age);
        // Opacity has to stay within 0 to 1, but the scale keeps the spring's overshoot and
        // reaches about 1.002.
        return Transition{std::clamp(p, 0.0, 1.0), enterScale + (1 - enterScale) * p};
    }
    // Halfway through the exit q is 0.75, which gives opacity 0.25 and scale 0.925.
    const double q = easeOut((age - visibleSeconds) / exitSeconds);
    return Transition{1 - q, 1 - (1 - enterScale) * q};
}

double lifetime()
{
    return visibleSeconds + exitSeconds;
}

namespace {

// Monospaced digits: every digit takes the widest digit's cell, so the text
// keeps its width (and its place) as the number changes.
double digitCell(const QFontMetricsF &metrics)
{
    double widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

// Must add up widths just as drawTabular() advances, or centred text would sit off centre.
double tabularWidth(const QFontMetricsF &metrics, const QString &text)
{
    const double cell = digitCell(metrics);
    double width = 0;
    for (const QChar c : text)
        width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

// The text from `left`, vertically centred in `box`.
void drawTabular(QPainter &painter, double left, const QRectF &box, const QString &text)
{
    const QFontMetricsF metrics(painter.font());
    const double cell = digitCell(metrics);
    // Puts the span from ascent to descent evenly about the centre: with ascent 10 and descent 3
    // the baseline lies 3.5 below it.
    const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    double x = left;
    for (const QChar c : text) {
        const double advance = metrics.horizontalAdvance(c);
        const double width = c.isDigit() ? cell : advance;
        // A narrow digit is centred in its cell; for other characters the shift is 0.
        painter.drawText(QPointF(x + (width - advance) / 2, baseline), QString(c));
        x += width;
    }
}

} // namespace

void paint(QPainter &painter, const QRectF &rect, const Content &content)
{
    const QPainterPath outline = PetReturnBubbleShape::path(rect);
    // Pen, font and render hint change below, so both ways out must call restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Stands in for a blurred backdrop: a light veil under the gradient.
    painter.fillPath(outline, QColor::fromRgbF(1, 1, 1, 0.3f));
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.88f));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.66f));
    painter.fillPath(outline, gradient);
    painter.strokePath(outline, QPen(QColor::fromRgbF(1, 1, 1, 0.96f), 0.9));

    QFont font = painter.font();
    // 10.5 pixels on a 96 dpi surface, the bubble's cached image.
    font.setPointSizeF(10.5 * 72.0 / 96.0);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QColor ink = QColor::fromRgbF(0, 0, 0, 0.78f);
    painter.setPen(ink);
    const QRectF textBox(rect.left(), rect.top(), rect.width(), textHeight);
    const auto glyph = ReturnSources::glyph(content.source);
    const double textWidth = tabularWidth(QFontMetricsF(font), content.text());
    if (!glyph) {
        drawTabular(painter, textBox.center().x() - textWidth / 2, textBox, content.text());
        painter.restore();
        return;
    }
    // The padlock and the text are centred together.
    constexpr double glyphPoints = 10;
    constexpr double gap = 3;
    const QSizeF glyphBox = PetDrawing::glyphSize(*glyph, PetDrawing::GlyphWeight::bold, glyphPoints);
    // With a glyph 10 wide and text 80 wide in a 138 box at x = 0, the row starts at 69 - 46.5 =
    // 22.5 and the text at 35.5.
    const double left = textBox.center().x() - (glyphBox.width() + gap + textWidth) / 2;
    const QPointF glyphCentre(left + glyphBox.width() / 2, textBox.center().y());
    painter.fillPath(PetDrawing::glyphPath(*glyph, PetDrawing::GlyphWeight::bold, glyphPoints).translated(glyphCentre), ink);
    drawTabular(painter, left + glyphBox.width() + gap, textBox, content.text());
    painter.restore();
}

} // namespace PetReturnBubble

namespace PetReturnBubbleShape {

// For the 138 × 44 box at the origin: tail 8.8, bottom 35.2, radius 17.6 and tip 102.12. In a very
// narrow box the two limits for the tip can cross, and the right one wins because it is applied
// last.
Metrics metrics(const QRectF &rect)
{
    Metrics m;
    m.tail = std::min(11.0, 0.2 * rect.height());
    m.bottom = rect.bottom() - m.tail;
    m.radius = std::min(19.0, std::min(rect.width(), m.bottom - rect.top()) / 2);
    m.tip = std::min(rect.right() - m.radius - 7, std::max(rect.left() + m.radius + 7, rect.left() + 0.74 * rect.width()));
    return m;
}

QPainterPath path(const QRectF &rect)
{
    const Metrics m = metrics(rect);
    const double x0 = rect.left(), x1 = rect.right(), y0 = rect.top(), y1 = rect.bottom();
    const double r = m.radius, bottom = m.bottom, tip = m.tip;
    QPainterPath p;
    p.moveTo(x0 + r, y0);
    p.lineTo(x1 - r, y0);
    p.quadTo(QPointF(x1, y0), QPointF(x1, y0 + r));
    p.lineTo(x1, bottom - r);
    p.quadTo(QPointF(x1, bottom), QPointF(x1 - r, bottom));
    p.lineTo(tip + 8, bottom);
    // The tail's lowest point lies 4 to the right of tip, while its base runs from tip - 8 to tip
    // + 8.
    p.quadTo(QPointF(tip + 5, bottom + 5), QPointF(tip + 4, y1));
    p.quadTo(QPointF(tip - 2, bottom + 5), QPointF(tip - 8, bottom));
    p.lineTo(x0 + r, bottom);
    p.quadTo(QPointF(x0, bottom), QPointF(x0, bottom - r));
    p.lineTo(x0, y0 + r);
    p.quadTo(QPointF(x0, y0), QPointF(x0 + r, y0));
    p.closeSubpath();
    return p;
}

} // namespace PetReturnBubbleShape
