/*
 * Turns an input of values and positions into points scaled to the widget, then draws them in two
 * layers. The still layer (mid line, band, time label, trend line and end dot) is kept in a
 * pixmap; the hover layer (guide, dot, read-out and link hint) is drawn over it at each paint.
 * setInput() and resizeEvent() rebuild the points, pointer events change only m_hover, and
 * whatever alters the still layer empties m_still so that the next paint redraws it. A click or a
 * key press opens the input's page, if it has one.
 */
#include "Views/Dashboard/InteractivePositionSparklineView.h"

#include "Foundation/Clock.h"
#include "News/WebLinks.h"
#include "Views/Dashboard/DashboardAccessibility.h"
#include "Views/Kit/KitPainting.h"
#include "Platform/UrlOpener.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
namespace Chart = IntradayChart;
using KitPainting::white;

namespace {

// Returns a reference so that setLinkOpener() can assign through it. There is one opener for all
// charts, and while it is empty openLink() uses UrlOpener instead.
InteractivePositionSparklineView::LinkOpener &linkOpener()
{
    static InteractivePositionSparklineView::LinkOpener opener;
    return opener;
}

void openLink(const QUrl &url)
{
    // Only web pages go to the desktop's handler.
    const auto link = WebLinks::openableLink(url.toString(QUrl::FullyEncoded));
    if (!link)
        return;
    if (linkOpener())
        linkOpener()(*link);
    else
        UrlOpener::open(*link);
}

void dashedLine(QPainter &painter, QPointF from, QPointF to, const QColor &colour, double dash)
{
    QPen pen(colour, 1);
    // Dash lengths count in pen widths; the pen is 1 wide, so they are pixels here. Flat caps keep
    // the gaps as long as the dashes, where square or round ones would eat into them.
    pen.setDashPattern({dash, dash});
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

} // namespace

// The trend's time window, on a plate of the panel's own dark, in a corner
// the line keeps clear of. The chart paints it under its line, so it never
// hides the line or its end dot; the label itself only tells screen readers
// what is written there, and where. The pointer goes through to the chart.
class ChartTimeWindowLabel final : public QLabel {
public:
    explicit ChartTimeWindowLabel(QWidget *parent)
        : QLabel(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(KitPainting::monospacedPixelFont(7, QFont::Medium));
        hide();
    }

    // Text size plus padding on both sides: a text box of 40 × 8 gives a plate of 46 × 10.
    QSize plateSize(const QString &label) const
    {
        return QFontMetrics(font()).boundingRect(label).size() + QSize(2 * padX, 2 * padY);
    }

    void paintPlate(QPainter &painter) const
    {
        // The painter is the chart's, so the plate uses geometry(), which is in the chart's
        // coordinates, and not rect().
        const QRectF plate(geometry());
        KitPainting::paintRoundedBox(painter, plate, 3, QColor::fromRgbF(0.06f, 0.07f, 0.1f, 0.92f), Qt::transparent);
        painter.setFont(font());
        // Small print: clearly lighter than the chart's other marks, readable at 4.5 : 1 and more.
        painter.setPen(white(0.62));
        painter.drawText(plate.adjusted(padX, padY, -padX, -padY), Qt::AlignRight | Qt::AlignTop, text());
    }

protected:
    // Left empty because the chart draws the plate itself; QLabel's own painting would put the
    // text over the line a second time.
    void paintEvent(QPaintEvent *) override {}

private:
    static constexpr int padX = 3;
    static constexpr int padY = 1;
};

InteractivePositionSparklineView::InteractivePositionSparklineView(QWidget *parent)
    : QWidget(parent)
    , m_timeWindow(new ChartTimeWindowLabel(this))
{
    DashboardAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, moves would arrive only while a button is held, and there would be no
    // hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    updateAccessibleText();
}

void InteractivePositionSparklineView::setLinkOpener(LinkOpener opener)
{
    linkOpener() = std::move(opener);
}

void InteractivePositionSparklineView::setInput(const Chart::Input &input)
{
    if (input == m_input)
        return;
    // Every quote brings a new price, but the line, its colour and its label
    // change only with a new trend: the chart is not drawn again for the price alone.
    const bool still = input.values == m_input.values && input.xPositions == m_input.xPositions &&
                       input.color == m_input.color && input.isLive == m_input.isLive &&
                       input.isOvernight == m_input.isOvernight;
    // Compared apart from the fields above, so that a label that changes while the line stays the
    // same is still noticed.
    const bool label = Chart::timeRangeLabel(input) == Chart::timeRangeLabel(m_input);
    m_input = input;
    // Only a chart with a page to open is a Tab stop, since the keys do nothing on the others.
    setFocusPolicy(m_input.destination ? Qt::TabFocus : Qt::NoFocus);
    // A new line needs new points, and rebuildGeometry() places the label as well. With the same
    // line and a new label, only the label moves.
    if (!still)
        rebuildGeometry();
    else if (!label)
        placeTimeWindow();
    updateAccessibleText();
    // The hover read-out shows the price and the link.
    if (!still || !label || m_hover)
        update();
}

// Sets name and description only when they differ, so that a new quote does not announce unchanged
// text to screen readers.
void InteractivePositionSparklineView::updateAccessibleText()
{
    const QString name = Chart::accessibleName(m_input);
    if (name != accessibleName())
        setAccessibleName(name);
    const QString hint = Chart::accessibilityHint(m_input);
    if (hint != accessibleDescription())
        setAccessibleDescription(hint);
}

// Gives the point under the pointer, or nothing when there is no chartable data or no match.
// paintHover() indexes without checks of its own and depends on these bounds.
std::optional<qsizetype> InteractivePositionSparklineView::hoveredIndex() const
{
    if (!Chart::hasChartableData(m_input))
        return std::nullopt;
    const auto index = Chart::hoveredIndex(m_points, m_hover);
    // Used only when it lies within both the values and the points.
    if (!index || *index >= m_points.size() || *index >= m_input.values.size())
        return std::nullopt;
    return index;
}

// The label shows only when there are points and no hover, so it gives way to the read-out. Called
// after every change to the points, the hover or the label's text.
void InteractivePositionSparklineView::placeTimeWindow()
{
    const std::optional<QString> label =
        !m_points.isEmpty() && !m_hover ? Chart::timeRangeLabel(m_input) : std::nullopt;
    const QRect place =
        label ? Chart::timeWindowPlace(m_points, m_timeWindow->plateSize(*label), size()).toRect() : QRect();
    // A hidden label's geometry is stale: only a shown one is compared.
    const bool shown = !m_timeWindow->isHidden();
    // With a label, nothing is left to do if it is shown at the same place with the same text;
    // without one, if it is already hidden. Returning here keeps the still layer, which matters as
    // this runs at every pointer move.
    if (label ? shown && place == m_timeWindow->geometry() && *label == m_timeWindow->text() : !shown)
        return;
    if (label) {
        m_timeWindow->setText(*label);
        m_timeWindow->setGeometry(place);
    }
    m_timeWindow->setVisible(label.has_value());
    // The still layer carries it.
    m_still = QPixmap();
    update();
}

void InteractivePositionSparklineView::rebuildGeometry()
{
    // The points depend on both the data and the widget's size. An empty list stands for "nothing
    // to chart" in the painting and label code.
    m_points = Chart::hasChartableData(m_input) ? Chart::normalizedPoints(m_input.values, m_input.xPositions, size())
                                                 : QList<QPointF>{};
    m_line = QPainterPath();
    if (!m_points.isEmpty()) {
        m_line.moveTo(m_points.first());
        for (qsizetype i = 1; i < m_points.size(); ++i)
            m_line.lineTo(m_points[i]);
    }
    // Dropped here too, because placeTimeWindow() may return early with the label unchanged while
    // the line is new.
    m_still = QPixmap();
    placeTimeWindow();
}

void InteractivePositionSparklineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildGeometry();
}

// Draws from back to front: mid line, band, time plate, trend line, end dot. The plate has to come
// before the line to stay under it.
void InteractivePositionSparklineView::paintStill(QPainter &painter) const
{
    const double w = width();
    const double h = height();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel down: a crisp line on the pixel row at half height.
    dashedLine(painter, {0, std::floor(h / 2) + 0.5}, {w, std::floor(h / 2) + 0.5}, white(0.12), 4);
    if (m_points.isEmpty()) {
        painter.setFont(KitPainting::pixelFont(font(), 9, QFont::Medium));
        painter.setPen(white(0.3));
        painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, Chart::emptyStateText(m_input));
        return;
    }
    const double firstX = m_points.first().x();
    // A gap of 2 px or less at the left edge gets no band.
    if (firstX > 2) {
        // Before the first recorded tick: a faint band, "未采集" when it has room.
        painter.save();
        // Clipped so that the band's square corners do not stick out of the chart's rounded ones;
        // restore() lifts the clip before the line is drawn.
        painter.setClipPath(KitPainting::roundedBoxPath(QRectF(0, 0, w, h), Chart::bandCornerRadius));
        painter.fillRect(QRectF(0, 0, firstX, h), white(0.04));
        painter.restore();
        if (firstX > Chart::bandTextMinimumWidth) {
            painter.setFont(KitPainting::pixelFont(font(), 7, QFont::Medium));
            painter.setPen(white(0.3));
            painter.drawText(QRectF(0, 0, firstX, h), Qt::AlignCenter, u"未采集"_s);
        }
    }
    if (!m_timeWindow->isHidden())
        m_timeWindow->paintPlate(painter);
    QPen line(m_input.color, Chart::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_input.color);
    painter.drawEllipse(m_points.last(), Chart::dotDiameter / 2, Chart::dotDiameter / 2);
}

void InteractivePositionSparklineView::paintHover(QPainter &painter, qsizetype index) const
{
    const double w = width();
    const double h = height();
    const QPointF p = m_points[index];
    dashedLine(painter, {p.x(), 3}, {p.x(), h - 3}, white(0.48), 3);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(m_input.color, 2));
    painter.drawEllipse(p, Chart::hoverDotDiameter / 2, Chart::hoverDotDiameter / 2);

    const Chart::HoverSummary summary = Chart::hoverSummary(m_input, index, Clock::current().now());
    const QFont font = KitPainting::pixelFont(this->font(), 8, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // Five parts: the badge, then label–value pairs.
    struct Part {
        QString label;
        QString value;
        QColor colour;
    };
    const QColor plain = white(0.9);
    const Part parts[] = {{QString(), u"实时"_s, white(0.48)},
                          {u"时"_s, summary.time, plain},
                          {u"价"_s, summary.price, summary.tint},
                          {u"幅"_s, summary.change, summary.tint},
                          {u"均"_s, summary.average, plain}};
    // Five parts have four gaps between them, plus the padding at both ends. A part with a label 8
    // wide and a value 20 wide adds 8 + 2 + 20 = 30. The drawing loop below advances x by the same
    // amounts, so a change to one must be made in the other.
    double width = 2 * Chart::readoutPadding + 4 * Chart::readoutSpacing;
    for (const Part &part : parts)
        width += metrics.horizontalAdvance(part.value) + (part.label.isEmpty() ? 0 : metrics.horizontalAdvance(part.label) + 2);
    // Centred across the chart, not on the pointer; only its height depends on the hovered point.
    const QRectF capsule(w / 2 - width / 2, Chart::readoutCentreY(p, size()) - Chart::readoutHeight / 2, width,
                         Chart::readoutHeight);
    KitPainting::paintRoundedBox(painter, capsule, capsule.height() / 2, QColor::fromRgbF(0.06f, 0.07f, 0.1f, 0.82f),
                                 white(0.16), 0.75);
    painter.setFont(font);
    double x = capsule.left() + Chart::readoutPadding;
    for (const Part &part : parts) {
        if (!part.label.isEmpty()) {
            painter.setPen(white(0.42));
            // The box widths of 100 and 200 only leave room for left-aligned text; the next
            // position comes from the measured advance.
            painter.drawText(QRectF(x, capsule.top(), 100, capsule.height()), Qt::AlignLeft | Qt::AlignVCenter, part.label);
            x += metrics.horizontalAdvance(part.label) + 2;
        }
        painter.setPen(part.colour);
        painter.drawText(QRectF(x, capsule.top(), 200, capsule.height()), Qt::AlignLeft | Qt::AlignVCenter, part.value);
        x += metrics.horizontalAdvance(part.value) + Chart::readoutSpacing;
    }
}

void InteractivePositionSparklineView::paintChart(QPainter &painter)
{
    const double w = width();
    const double h = height();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hover) {
        KitPainting::paintRoundedBox(painter, QRectF(0, 0, w, h), Chart::panelCornerRadius, white(0.045), Qt::transparent);
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Redrawn when it was dropped or when the device's pixel ratio differs, as after a move to
    // another screen; otherwise the pixmap would be scaled and blur.
    if (m_still.isNull() || m_still.devicePixelRatio() != ratio) {
        // Sized in device pixels: a 100 × 28 chart at ratio 1.5 gets 150 × 42. With the ratio set
        // on the pixmap, paintStill() goes on working in widget units.
        m_still = QPixmap((QSizeF(size()) * ratio).toSize());
        m_still.setDevicePixelRatio(ratio);
        m_still.fill(Qt::transparent);
        QPainter still(&m_still);
        paintStill(still);
    }
    painter.drawPixmap(0, 0, m_still);

    if (const auto index = hoveredIndex())
        paintHover(painter, *index);
    // Tests the hover and not the index, so a chart without data shows the hint too when it has a
    // page.
    if (m_hover && m_input.destination) {
        painter.setFont(KitPainting::pixelFont(font(), 8, QFont::DemiBold));
        painter.setPen(white(0.48));
        painter.drawText(QRectF(0, 0, w - 7, h - 5), Qt::AlignRight | Qt::AlignBottom, u"雪球详情 ↗"_s);
    }
}

void InteractivePositionSparklineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChart(painter);
}

void InteractivePositionSparklineView::mouseMoveEvent(QMouseEvent *event)
{
    m_hover = event->position();
    // The first move hides a shown label and drops the still layer. Later moves return early in
    // there, so update() is needed here to move the read-out.
    placeTimeWindow();
    update();
    QWidget::mouseMoveEvent(event);
}

void InteractivePositionSparklineView::leaveEvent(QEvent *event)
{
    m_hover.reset();
    // With the hover gone, the label comes back and the still layer is redrawn with it.
    placeTimeWindow();
    update();
    QWidget::leaveEvent(event);
}

void InteractivePositionSparklineView::keyPressEvent(QKeyEvent *event)
{
    const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (opens && m_input.destination) {
        openLink(*m_input.destination);
        return;
    }
    // Keys not used here go on to the base class, which leaves them to the parent.
    QWidget::keyPressEvent(event);
}

void InteractivePositionSparklineView::mousePressEvent(QMouseEvent *event)
{
    // A press of another button clears the mark, so the left release after it does not count as a
    // click.
    m_pressed = event->button() == Qt::LeftButton;
    // Accepted so that the press does not travel on to the parent widgets.
    event->accept();
}

void InteractivePositionSparklineView::mouseReleaseEvent(QMouseEvent *event)
{
    // One click opens the page once; without a page it does nothing.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked && m_input.destination)
        openLink(*m_input.destination);
    event->accept();
}
