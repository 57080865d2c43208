// Painting the dashboard: one intraday chart of a full US session (390
// minutes) at 400 × 120, with its data new (path and still layer rebuilt),
// repainted unchanged (the cached still layer only), and repainted while the
// pointer hovers (still layer plus rule, dot and read-out); and one full
// repaint of the expanded window at 980 × 700 with the default holdings,
// their quotes and morning trends.
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"
#include "Views/Dashboard/DashboardView.h"
#include "Views/Dashboard/InteractivePositionSparklineView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// One value per minute, a sine wave on a slow climb. The drift shifts only the phase of the wave,
// so two sessions with different drifts have different values but the same length, colours and
// name. With drift 0 the first value is 180, and the climb alone adds 3.89 by the last minute (i =
// 389).
IntradayChart::Input session(double drift)
{
    IntradayChart::Input input;
    for (int i = 0; i < 390; ++i)
        input.values.append(180 + 3 * std::sin(i / 23.0 + drift) + i * 0.01);
    input.isLive = true;
    input.color = QColor(255, 71, 77);
    input.gainColor = QColor(255, 71, 77);
    input.lossColor = QColor(51, 255, 143);
    input.symbol = QStringLiteral("usAAPL");
    input.currentPrice = input.values.last();
    input.dayChangePercent = 1.2;
    input.name = QStringLiteral("苹果");
    return input;
}

// Holds the chart and the picture it is painted on. The chart is never shown: paint() calls its
// painting directly, so no window or paint event enters the timing. The picture is cleared once,
// in the constructor, and later passes paint over the earlier ones.
struct ChartBench {
    ChartBench()
    {
        chart.resize(400, 120);
        image.fill(Qt::transparent);
    }
    void paint()
    {
        QPainter painter(&image);
        chart.paintChart(painter);
    }
    InteractivePositionSparklineView chart;
    QImage image{400, 120, QImage::Format_ARGB32_Premultiplied};
};

void BM_IntradayChartNewData(benchmark::State &state)
{
    ChartBench bench;
    // Both inputs are made before the loop, so building them is not timed. The index alternates 1,
    // 0, 1, so each setInput brings values that differ from the pass before.
    const IntradayChart::Input inputs[] = {session(0), session(0.5)};
    int i = 0;
    for (auto _ : state) {
        bench.chart.setInput(inputs[++i % 2]);
        bench.paint();
    }
}
BENCHMARK(BM_IntradayChartNewData)->Unit(benchmark::kMicrosecond);

void BM_IntradayChartRepaint(benchmark::State &state)
{
    ChartBench bench;
    bench.chart.setInput(session(0));
    // A first paint outside the loop, so the timed ones find the still layer already built.
    bench.paint();
    for (auto _ : state)
        bench.paint();
}
BENCHMARK(BM_IntradayChartRepaint)->Unit(benchmark::kMicrosecond);

void BM_IntradayChartHover(benchmark::State &state)
{
    ChartBench bench;
    bench.chart.setInput(session(0));
    int x = 0;
    for (auto _ : state) {
        // 7 and 400 share no factor, so the pointer reaches all 400 columns before it repeats: 7,
        // 14, up to 399, then 6.
        x = (x + 7) % 400;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 60), QPointF(x, 60), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent returns after the chart has handled the move, so the paint that follows
        // already shows the new pointer position.
        QCoreApplication::sendEvent(&bench.chart, &move);
        bench.paint();
    }
}
BENCHMARK(BM_IntradayChartHover)->Unit(benchmark::kMicrosecond);

void BM_DashboardFullRepaint(benchmark::State &state)
{
    // Declared first and so destroyed last: the folder outlives the settings and the store that
    // use it.
    QTemporaryDir dir;
    Settings settings(dir.path() + QStringLiteral("/tallypup.conf"));
    PetStore store(settings);
    PetDebugState debugState(settings);
    ViewSettings viewSettings(settings);
    PositionMarkets markets;
    double drift = 0;
    for (const Position &position : store.holdings().positions()) {
        PositionMarketSnapshot snapshot;
        // The drift is raised before use, so the first holding gets 0.7, the second 1.4, and no
        // two neighbours share a curve.
        const IntradayChart::Input trend = session(drift += 0.7);
        // Only the first 120 minutes are kept, and the current price is taken from this cut, so
        // price and curve end agree.
        snapshot.trend = trend.values.mid(0, 120);
        snapshot.currentPrice = snapshot.trend.last();
        snapshot.changePercent = 0.8;
        snapshot.source = TrendSource::api;
        markets.insert(position.id, snapshot);
    }
    store.market().setPositionMarkets(markets);
    MainViewModel view(store, debugState, viewSettings, false);
    DashboardView dashboard(view);
    dashboard.resize(980, 700);
    dashboard.show();
    QImage image(980, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, hence the transparent fill before
        // each pass; that fill is part of the measured time.
        dashboard.render(&image, {}, {}, QWidget::DrawChildren);
    }
}
BENCHMARK(BM_DashboardFullRepaint)->Unit(benchmark::kMillisecond);

} // namespace
