#pragma once

#include "ViewModels/Dashboard/MarketDashboard.h"
#include "Views/Dashboard/DashboardEmptyState.h"
#include "Views/Kit/KitButton.h"

#include <QWidget>

class FittedLabel;
class MainViewModel;
class ReturnLockIndicator;
class PillButton;
class QBoxLayout;

// The brokerage hint of the market tab's status line: a small plain button
// with its symbol, the brokerage status and, while the keys are missing,
// "去配置 ↗" in a bolder weight, all in one colour.
class BrokerageHintButton final : public KitButton {
    Q_OBJECT
public:
    explicit BrokerageHintButton(QWidget *parent = nullptr);

    void setLook(const MarketDashboard::StatusLine &look);
    const MarketDashboard::StatusLine &look() const { return m_look; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MarketDashboard::StatusLine m_look;
};

// A caption above a figure, as both summary strips show them; the figure's
// line has room for a mark beside it.
struct SummaryFigure {
    FittedLabel *caption;
    FittedLabel *figure;
    QBoxLayout *figureLine;
    QBoxLayout *column;
};
SummaryFigure summaryFigure(const QString &caption, int captionPixels, double captionOpacity, int figurePixels,
                            Qt::Alignment alignment, QWidget *parent);

// The two figures of a summary strip, and the padlock beside today's return
// while the pet shows a locked demonstration return instead of it.
struct SummaryFigures {
    FittedLabel *totalValue = nullptr;
    FittedLabel *todayReturn = nullptr;
    ReturnLockIndicator *lock = nullptr;

    void show(const MainViewModel &view) const;
};

// The market tab's empty table: the chart symbol, "还没有添加股票", the
// search hint and "搜索股票", which opens the positions editor; symbol and
// button in the gain colour.
class MarketEmptyState final : public DashboardEmptyState {
    Q_OBJECT
public:
    explicit MarketEmptyState(QWidget *parent = nullptr);

    void setGainColor(const QColor &gain);
    PillButton *searchButton() const { return m_search; }

signals:
    void searchRequested();

private:
    PillButton *m_search;
};
