#pragma once

#include "ViewModels/Dashboard/PositionRow.h"

#include <QWidget>

class AnimatedMarketValueView;
class FittedLabel;
class IconButton;
class InteractivePositionSparklineView;
class SessionTagView;

// One holding's row of either position table (positionMarketRow,
// peekPositionRow): its cells placed at the columns of its metrics. A new
// row model reaches each cell, and a cell whose look did not change is not
// repainted, so a refresh repaints only the figures that moved. The row is
// a table row to a screen reader (name, code, price, change, phase, value);
// its buttons ask for the holding editor and the price-alert editor.
class PositionRowView final : public QWidget {
    Q_OBJECT
public:
    explicit PositionRowView(QWidget *parent = nullptr);

    void setMetrics(const PositionRow::Metrics &metrics);
    const PositionRow::Metrics &metrics() const { return m_metrics; }
    void setRow(const PositionRow::Row &row);
    const PositionRow::Row &row() const { return m_row; }

    FittedLabel *nameLabel() const { return m_name; }
    FittedLabel *codeLabel() const { return m_code; }
    SessionTagView *tag() const { return m_tag; }
    InteractivePositionSparklineView *chart() const { return m_chart; }
    AnimatedMarketValueView *price() const { return m_price; }
    AnimatedMarketValueView *change() const { return m_change; }
    IconButton *editButton() const { return m_edit; }
    IconButton *priceAlertButton() const { return m_alert; }
    FittedLabel *valueLabel() const { return m_value; }

signals:
    void editRequested(const Position &position);
    void priceAlertRequested(const Position &position);

private:
    void relayout();

    PositionRow::Metrics m_metrics;
    PositionRow::Row m_row;
    FittedLabel *m_name;
    FittedLabel *m_code;
    SessionTagView *m_tag;
    InteractivePositionSparklineView *m_chart;
    AnimatedMarketValueView *m_price;
    AnimatedMarketValueView *m_change;
    IconButton *m_edit;
    IconButton *m_alert;
    FittedLabel *m_value;
};
