#pragma once

#include "ViewModels/Dashboard/TradeRecordTable.h"
#include "Views/Dashboard/DashboardPlace.h"

#include <QHash>
#include <QWidget>

class DashboardEmptyState;
class FittedLabel;
class LazyRowList;
class MainViewModel;
class PillButton;
class SidewaysScroller;

// One record of the trade-record table: twelve cells painted at the
// columns' places and the edit button. A screen reader hears every column
// title with its text.
class TradeRecordRowView final : public QWidget {
    Q_OBJECT
public:
    explicit TradeRecordRowView(QWidget *parent = nullptr);

    void setRow(const TradeRecordTable::Row &row);
    const TradeRecordTable::Row &row() const { return m_row; }
    PillButton *editButton() const { return m_edit; }

signals:
    void editRequested(const TradeRecord &record);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TradeRecordTable::Row m_row;
    PillButton *m_edit;
};

// The trade-record tab (tradeRecordsDashboard): the action bar with
// "添加交易记录", the column titles, and the journal newest first (rows
// built as they come into view, kept by record id), or the empty state. The
// table scrolls sideways when the window is narrower than its columns.
class TradeRecordsDashboardView final : public DashboardPlace {
    Q_OBJECT
public:
    enum Part { rowsPart = 1, moodPart = 2 };

    explicit TradeRecordsDashboardView(MainViewModel &view, QWidget *parent = nullptr);

    PillButton *newRecordButton() const { return m_new; }
    QList<FittedLabel *> headerTitles() const { return m_titles; }
    TradeRecordRowView *rowView(const QUuid &id) const;
    QList<TradeRecordRowView *> rowViews() const;
    DashboardEmptyState *emptyState() const { return m_empty; }
    SidewaysScroller *scroller() const { return m_scroller; }
    // The narrowest the columns fit, the note column at its smallest.
    static double minimumTableWidth();

private:
    void apply(int parts) override;
    void relayout() override;
    void paintOver(QPainter &painter, const QRegion &region) override;
    void layOutSheet();
    void placeEmptyState();

    PillButton *m_new;
    SidewaysScroller *m_scroller;
    QWidget *m_sheet;
    QWidget *m_header;
    QList<FittedLabel *> m_titles;
    LazyRowList *m_list;
    DashboardEmptyState *m_empty;
    QHash<QUuid, TradeRecordTable::Row> m_rows;
};
