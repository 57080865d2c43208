#pragma once

#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Dashboard/DashboardView.h"

#include "ViewModels/MainViewTestSupport.h"
#include "Market/MarketClockTimes.h"
#include "support/WidgetPixels.h"

#include <QApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <iterator>

// The expanded dashboard of a main view on a store with the default
// holdings, shown at 980 × 700 at 10:00 on a trading morning in Shanghai.
class DashboardFixture : public MainViewFixture {
protected:
    void SetUp() override
    {
        clock.setNow(MarketClockTimes::utcPlus8("2026-03-10 10:00"));
        dashboard.resize(980, 700);
        dashboard.show();
    }

    // A morning's trend ending at the price, and the price's day change.
    PositionMarketSnapshot snapshot(double price, double change)
    {
        PositionMarketSnapshot s;
        s.currentPrice = price;
        s.changePercent = change;
        s.changeAmount = price * change / 100;
        for (int i = 0; i < 30; ++i)
            s.trend.append(price * (1 - change / 100 * (29 - i) / 29.0 + 0.002 * std::sin(i / 3.0)));
        s.trend.last() = price;
        s.source = TrendSource::api;
        return s;
    }

    // Quotes, trends and two indices for the (first three) holdings, as one refresh publishes them.
    void publishQuotes(double moutaiPrice = 1688, double moutaiChange = 1.5)
    {
        const QList<Position> held = store.holdings().positions();
        const PositionMarketSnapshot quotes[] = {snapshot(moutaiPrice, moutaiChange), snapshot(190.5, -0.8), snapshot(388.2, 0.6)};
        PositionMarkets markets;
        for (qsizetype i = 0; i < std::min<qsizetype>(held.size(), std::size(quotes)); ++i)
            markets.insert(held[i].id, quotes[i]);
        store.market().setMarketIndices({{QStringLiteral("sh000001"), QStringLiteral("上证指数"), 3365.98, 12.34, 0.37},
                                         {QStringLiteral("sz399001"), QStringLiteral("深证成指"), 10876.5, -20.1, -0.18}});
        store.market().setPositionMarkets(markets);
        store.market().setMarketUpdatedAt(clock.now());
    }

    QImage render(const QString &name)
    {
        // Let cross-fades and pulses settle.
        clock.advance(std::chrono::seconds(1));
        const QImage image = WidgetPixels::rendered(dashboard);
        // A look at it: TALLYPUP_DASHBOARD_RENDER=/tmp/dashboard.png writes /tmp/dashboard-<name>.png.
        if (QString path = qEnvironmentVariable("TALLYPUP_DASHBOARD_RENDER"); !path.isEmpty()) {
            if (path.endsWith(QStringLiteral(".png")))
                path.chop(4);
            image.save(path + u'-' + name + QStringLiteral(".png"));
        }
        return image;
    }

    MainViewModel view{store, debugState, viewSettings, false};
    DashboardView dashboard{view};
};

// Every area of a window that was painted while it records, in the window's coordinates.
class PaintRecorder final : public QObject {
public:
    explicit PaintRecorder(QWidget &window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    const QRegion &painted() const { return m_painted; }
    const QSet<QWidget *> &paintedWidgets() const { return m_widgets; }
    void clear()
    {
        m_painted = {};
        m_widgets.clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == &m_window || m_window.isAncestorOf(widget)) {
                m_painted += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(&m_window, QPoint()));
                m_widgets.insert(widget);
            }
        }
        return false;
    }

private:
    QWidget &m_window;
    QRegion m_painted;
    QSet<QWidget *> m_widgets;
};
