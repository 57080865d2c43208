// One frame of the animated pet: composing it (what every redraw tick pays),
// looking ahead for the next visible change, and composing plus painting it
// into a 116 × 116 image for the drawn mascot and for a sprite pet, with warm
// layer caches as on screen and with a cold cache (first sight of a look).
#include "Pet/PetFrame.h"
#include "Pet/PetFramePainter.h"
#include "Pet/PetTime.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr double frameInterval = 1.0 / 30;
const QRectF kArea(0, 0, 116, 116);

PetAppearance petFor(benchmark::State &state)
{
    return state.range(0) == 0 ? PetAppearance::robot() : *PetAppearance::fromRawValue(QStringLiteral("sprout"));
}

void label(benchmark::State &state)
{
    state.SetLabel(state.range(0) == 0 ? "mascot" : "sprite");
}

void BM_ComposeFrame(benchmark::State &state)
{
    AnimatedTallypup pet(petFor(state));
    pet.setReturnRate(1.25);
    SpriteFrameImages images(pet.profile());
    double t = PetTime::now();
    for (auto _ : state) {
        t += frameInterval;
        const PetFrame frame = PetFrame::compose(pet, t, kArea.size(), &images);
        benchmark::DoNotOptimize(PetFrameLayout::of(frame, kArea, 0.5));
    }
    label(state);
}
BENCHMARK(BM_ComposeFrame)->Arg(0)->Arg(1);

void BM_LookAheadTwoSeconds(benchmark::State &state)
{
    AnimatedTallypup pet(petFor(state));
    pet.setReturnRate(1.25);
    SpriteFrameImages images(pet.profile());
    double t = PetTime::now();
    for (auto _ : state) {
        t += frameInterval;
        const PetFrameLayout layout = PetFrameLayout::of(PetFrame::compose(pet, t, kArea.size(), &images), kArea, 0.5);
        benchmark::DoNotOptimize(PetFrameLayout::framesUntilChange(pet, t, frameInterval, layout, &images, 60));
    }
    label(state);
}
BENCHMARK(BM_LookAheadTwoSeconds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void composeAndPaint(benchmark::State &state, bool coldCache)
{
    AnimatedTallypup pet(petFor(state));
    pet.setReturnRate(1.25);
    SpriteFrameImages images(pet.profile());
    PetFramePainter painter;
    QImage target(kArea.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    double t = PetTime::now();
    for (auto _ : state) {
        t += frameInterval;
        if (coldCache)
            painter.clear();
        const PetFrame frame = PetFrame::compose(pet, t, kArea.size(), &images);
        const PetFrameLayout layout = PetFrameLayout::of(frame, kArea, 0.5);
        target.fill(Qt::transparent);
        QPainter p(&target);
        painter.paint(p, frame, layout, &images);
    }
    label(state);
}

void BM_ComposeAndPaint(benchmark::State &state)
{
    composeAndPaint(state, false);
}
BENCHMARK(BM_ComposeAndPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ComposeAndPaintColdLayers(benchmark::State &state)
{
    composeAndPaint(state, true);
}
BENCHMARK(BM_ComposeAndPaintColdLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
