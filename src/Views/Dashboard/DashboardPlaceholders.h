#pragma once

#include "MainView/MarketPreview.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

class AnimatedMarketValueView;
class FittedLabel;
class InteractivePositionSparklineView;
class MainViewModel;
class QVBoxLayout;
class SessionTagView;

// Stand-ins for the dashboard's places until their views are built. The
// market places list the holdings with their session tags, pulsing figures
// and intraday charts, driven by the store, under a note saying the full
// table comes later; the trade-record place says the same of its table.

// One holding's line: name, session tag, price, day change, chart.
class MarketPreviewRow final : public QWidget {
    Q_OBJECT
public:
    MarketPreviewRow(bool compact, QWidget *parent = nullptr);

    void setRow(const MarketPreview::Row &row, const MarketColorPalette &palette);
    SessionTagView *tag() const { return m_tag; }
    AnimatedMarketValueView *price() const { return m_price; }
    AnimatedMarketValueView *change() const { return m_change; }
    InteractivePositionSparklineView *chart() const { return m_chart; }

private:
    bool m_compact;
    FittedLabel *m_name;
    SessionTagView *m_tag;
    AnimatedMarketValueView *m_price;
    AnimatedMarketValueView *m_change;
    InteractivePositionSparklineView *m_chart;
};

// The holdings in the user's order, each row keeping its identity (and so
// its pulses) across refreshes; scrolls when there are many.
class MarketPreviewList final : public QWidget {
    Q_OBJECT
public:
    MarketPreviewList(MainViewModel &model, bool compact, QWidget *parent = nullptr);

    QList<MarketPreviewRow *> rows() const;
    void refresh();

private:
    MainViewModel &m_model;
    bool m_compact;
    QVBoxLayout *m_rows;
    QHash<QUuid, MarketPreviewRow *> m_byID;
};

// The market tab's stand-in (the summary strip, index cards and position
// table come later).
class MarketTabPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit MarketTabPlaceholder(MainViewModel &model, QWidget *parent = nullptr);
};

// The small-window dashboard's stand-in, with the extended-session picker
// beside "分时" while a US holding is held.
class PeekDashboardPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit PeekDashboardPlaceholder(MainViewModel &model, QWidget *parent = nullptr);

private:
    void refresh();

    MainViewModel &m_model;
    QWidget *m_picker;
};

// The trade-record tab's stand-in.
class TradeRecordsPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit TradeRecordsPlaceholder(MainViewModel &model, QWidget *parent = nullptr);

private:
    void refresh();

    MainViewModel &m_model;
    FittedLabel *m_count;
};
