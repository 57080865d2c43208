#pragma once

#include "ViewModels/Dashboard/IntradayChart.h"

#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class ChartTimeWindowLabel;

// The intraday chart of a position row (InteractivePositionSparklineView):
// the trend line with its last-value dot over a dashed centre line, a hover
// rule and read-out, and a click that opens the holding's community page in
// the browser (web links only). The line is a path computed when the data or
// the size change; the still part is cached in a pixmap, so moving the
// pointer repaints only the hover marks on top of it. Screen readers hear
// the holding's name, last price, day change and trading phase; a chart with
// a page takes keyboard focus and opens it with Enter or Space.
class InteractivePositionSparklineView final : public QWidget {
    Q_OBJECT
public:
    using LinkOpener = std::function<void(const QUrl &)>;

    explicit InteractivePositionSparklineView(QWidget *parent = nullptr);

    // Tests replace the desktop's URL handler; null restores it.
    static void setLinkOpener(LinkOpener opener);

    void setInput(const IntradayChart::Input &input);
    const IntradayChart::Input &input() const { return m_input; }
    std::optional<QPointF> hoverLocation() const { return m_hover; }
    const QList<QPointF> &points() const { return m_points; }
    std::optional<qsizetype> hoveredIndex() const;

    // Paints the chart into any painter at the widget's size (benchmarks).
    void paintChart(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildGeometry();
    void placeTimeWindow();
    void paintStill(QPainter &painter) const;
    void paintHover(QPainter &painter, qsizetype index) const;
    void updateAccessibleText();

    IntradayChart::Input m_input;
    QList<QPointF> m_points;
    QPainterPath m_line;
    QPixmap m_still;
    std::optional<QPointF> m_hover;
    bool m_pressed = false;
    ChartTimeWindowLabel *m_timeWindow;
};
