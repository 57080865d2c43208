/*
 * Paints two small charts, a sparkline and a row of bars. The sparkline hands each series to its
 * model, whose change signal kicks the frame ticker; every paint then asks the model for progress
 * and glow at the current time, so the view keeps no animation state of its own. The bars are
 * worked out from the seed each time they are measured or painted.
 */
#include "Views/Dashboard/SparklineViews.h"

#include "Views/Kit/FrameTicker.h"
#include "Views/Kit/KitPainting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

void glowUnder(QPainter &painter, const QPainterPath &shape, const QColor &colour, double radius, double opacity, bool stroke)
{
    if (radius <= 0 || opacity <= 0)
        return;
    // A few widening, fading copies stand in for a blur.
    for (int ring = 3; ring >= 1; --ring) {
        // The widest and faintest ring goes first, so the stronger ones lie on top. Radius 5 and
        // opacity 0.55 give widths of 5, 3.3 and 1.7 with opacities of about 0.14, 0.18 and 0.28.
        // The shape itself must be painted after this.
        const double grow = radius * ring / 3;
        const QColor c = KitPainting::faded(colour, opacity / (ring + 1));
        if (stroke) {
            painter.strokePath(shape, QPen(c, Sparkline::lineWidth + grow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            painter.fillPath(shape, c);
            painter.strokePath(shape, QPen(c, grow));
        }
    }
}

} // namespace

SparklineView::SparklineView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_frames = new FrameTicker(this, [this] { return m_model.isAnimating(ViewTransition::nowMs()); });
    connect(&m_model, &Sparkline::changed, m_frames, &FrameTicker::kick);
}

bool SparklineView::isAnimating() const
{
    return m_frames->isRunning();
}

void SparklineView::setValues(const QList<double> &values)
{
    // Coming on screen never glows; changes after that do.
    if (m_appeared)
        m_model.setValues(values);
    else
        m_model.appear(values);
    update();
}

void SparklineView::setColor(const QColor &colour)
{
    m_colour = colour;
    update();
}

void SparklineView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Set on the first show and not cleared, so a series that arrives while the view is hidden
    // later on counts as a change.
    m_appeared = true;
}

void SparklineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = Sparkline::verticalInset;
    const QSizeF area(width(), std::max(0.0, height() - 2 * inset));
    painter.translate(0, inset);
    QPen centre(KitPainting::white(0.1), 1);
    centre.setDashPattern({3, 3});
    // Qt's default square caps would lengthen each dash and eat into the gaps.
    centre.setCapStyle(Qt::FlatCap);
    painter.setPen(centre);
    // The half pixel centres the line on one pixel row, given a whole inset: an area 20 high puts
    // it at 10.5.
    const double middle = std::floor(area.height() / 2) + 0.5;
    painter.drawLine(QPointF(0, middle), QPointF(area.width(), middle));

    const qint64 now = ViewTransition::nowMs();
    QList<QPointF> points = Sparkline::normalizedPoints(m_model.values(), area);
    const QList<QPointF> before = Sparkline::normalizedPoints(m_model.previousValues(), area);
    const double progress = m_model.valuesProgress(now);
    // Points can be paired only when both series have the same count; otherwise the new one is
    // drawn at once. Halfway through, a point going from y 10 to y 4 stands at 7.
    if (progress < 1 && before.size() == points.size()) {
        for (qsizetype i = 0; i < points.size(); ++i)
            points[i] = before[i] + (points[i] - before[i]) * progress;
    }
    // Without points only the centre line remains; first() and last() below need at least one.
    if (points.isEmpty())
        return;
    // Negative glow is cut to 0. Above 1 the halo and the dot still grow, while the opacity stays
    // capped.
    const double glow = std::max(0.0, m_model.glow(now));
    QPainterPath series(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        series.lineTo(points[i]);
    glowUnder(painter, series, m_colour, 5 * glow, 0.55 * std::min(glow, 1.0), true);
    painter.strokePath(series, QPen(m_colour, Sparkline::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // Grows from the plain size at glow 0 to glowDotScale times that at glow 1.
    const double side = Sparkline::dotSide * (1 + (Sparkline::glowDotScale - 1) * glow);
    QPainterPath dot;
    dot.addEllipse(points.last(), side / 2, side / 2);
    glowUnder(painter, dot, m_colour, 5 * glow, 0.6 * std::min(glow, 1.0), false);
    painter.fillPath(dot, m_colour);
}

MiniBarsView::MiniBarsView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MiniBarsView::setSeed(double seed)
{
    m_seed = seed;
    update();
}

void MiniBarsView::setColor(const QColor &colour)
{
    m_colour = colour;
    update();
}

QSize MiniBarsView::sizeHint() const
{
    // Counts 3 pixels per bar plus the gaps between them. The height matters most, as the vertical
    // size policy is fixed.
    const auto heights = MiniBars::values(m_seed);
    return {MiniBars::barCount * 3 + (MiniBars::barCount - 1) * int(MiniBars::spacing),
            *std::max_element(heights.cbegin(), heights.cend())};
}

void MiniBarsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto heights = MiniBars::values(m_seed);
    // The gaps are taken off first and the bars share the rest; when the gaps alone exceed the
    // width, the bars shrink to 0.
    const double barWidth = std::max(0.0, (width() - MiniBars::spacing * (MiniBars::barCount - 1)) / MiniBars::barCount);
    const QColor fill = KitPainting::faded(m_colour, MiniBars::opacity);
    for (int i = 0; i < MiniBars::barCount; ++i) {
        const double h = heights[size_t(i)];
        const QRectF bar(i * (barWidth + MiniBars::spacing), height() - h, barWidth, h);
        KitPainting::paintRoundedBox(painter, bar, MiniBars::cornerRadius, fill, Qt::transparent);
    }
}
