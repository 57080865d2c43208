#pragma once

#include "ViewModels/Dashboard/PositionRow.h"

#include <QHash>
#include <QWidget>

class FittedLabel;
class LazyRowList;
class MainViewSheets;
class PositionRowView;
class SidewaysScroller;

// The column titles of a position table on their band, with an optional
// control after the chart column's title (the session picker).
class PositionTableHeader final : public QWidget {
    Q_OBJECT
public:
    struct Style {
        double height = 36;
        int fontPixels = 10;
        QColor text = QColor::fromRgbF(1, 1, 1, 0.38f);
        QColor fill = QColor::fromRgbF(0, 0, 0, 0.16f);
    };

    explicit PositionTableHeader(const Style &style, QWidget *parent = nullptr);

    void setMetrics(const PositionRow::Metrics &metrics);
    void setChartAccessory(QWidget *accessory);
    QList<FittedLabel *> titles() const { return m_titles; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    Style m_style;
    PositionRow::Metrics m_metrics;
    QList<FittedLabel *> m_titles;
    QWidget *m_accessory = nullptr;
};

// A position table: the header, and below it the rows (built lazily, keyed
// by the holding's id) or the empty state. Header and rows scroll sideways
// together when the table is wider than its place; the rows also scroll
// down. Rows are given whole row models and repaint only what changed.
class PositionTableView final : public QWidget {
    Q_OBJECT
public:
    struct Style {
        PositionTableHeader::Style header;
        QColor divider = QColor::fromRgbF(1, 1, 1, 0.06f);
        bool showsHorizontalScrollBar = false;
        double emptyStateMinimumHeight = 240;
    };

    // Takes the empty state, shown below the header while there are no rows.
    PositionTableView(const Style &style, QWidget *emptyState, QWidget *parent = nullptr);

    PositionTableHeader *header() const { return m_header; }
    // The table's width (at least its place's) and its rows' metrics. The
    // header's band, the rows and their dividers share one left and one
    // right edge, the rows' own, centred in the table's width.
    void setTableLayout(const PositionRow::Metrics &metrics, double tableWidth);
    // The rows in display order.
    void setRows(const QList<PositionRow::Row> &rows);
    // The row buttons open the holding editor and the price-alert editor of these sheets.
    void openSheetsOf(MainViewSheets &sheets);

    PositionRowView *rowView(const QUuid &id) const;
    QList<PositionRowView *> rowViews() const;
    QWidget *emptyState() const { return m_empty; }
    SidewaysScroller *scroller() const { return m_scroller; }
    LazyRowList *list() const { return m_list; }

signals:
    void editRequested(const Position &position);
    void priceAlertRequested(const Position &position);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    Style m_style;
    PositionRow::Metrics m_metrics;
    double m_tableWidth = 0;
    SidewaysScroller *m_scroller;
    QWidget *m_sheet;
    PositionTableHeader *m_header;
    LazyRowList *m_list;
    QWidget *m_empty;
    QHash<QUuid, PositionRow::Row> m_rows;
};
