// One frame of the animated pet: composing it (what every redraw tick pays),
// looking ahead for the next visible change, and composing plus painting it
// into a 116 × 116 image for the drawn mascot and for a sprite pet, with warm
// layer caches as on screen and with a cold cache (first sight of a look).
#include "Pet/PetFrame.h"
#include "Pet/PetFramePainter.h"
#include "Pet/PetTime.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr double frameInterval = 1.0 / 30;
const QRectF kArea(0, 0, 116, 116);

PetAppearance petFor(benchmark::State &state)
{
    return state.range(0) == 0 ? PetAppearance::robot() : *PetAppearance::fromRawValue(QStringLiteral("sprout"));
}

// The mascot (argument 0) or a sprite pet at rest at +1.25 %, with its image catalogue.
struct RestingPet {
    explicit RestingPet(benchmark::State &state)
        : pet(petFor(state))
        , images(pet.profile())
    {
        pet.setReturnRate(1.25);
        state.SetLabel(state.range(0) == 0 ? "mascot" : "sprite");
    }
    PetFrame frame(double t) { return PetFrame::compose(pet, t, kArea.size(), &images); }

    AnimatedTallypup pet;
    SpriteFrameImages images;
};

void BM_ComposeFrame(benchmark::State &state)
{
    RestingPet resting(state);
    double t = PetTime::now();
    for (auto _ : state) {
        t += frameInterval;
        benchmark::DoNotOptimize(PetFrameLayout::of(resting.frame(t), kArea, 0.5));
    }
}
BENCHMARK(BM_ComposeFrame)->Arg(0)->Arg(1);

void BM_LookAheadTwoSeconds(benchmark::State &state)
{
    RestingPet resting(state);
    double t = PetTime::now();
    for (auto _ : state) {
        t += frameInterval;
        const PetFrameLayout layout = PetFrameLayout::of(resting.frame(t), kArea, 0.5);
        benchmark::DoNotOptimize(PetFrameLayout::framesUntilChange(resting.pet, t, frameInterval, layout, &resting.images, 60));
    }
}
BENCHMARK(BM_LookAheadTwoSeconds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void composeAndPaint(benchmark::State &state, bool coldCache)
{
    RestingPet resting(state);
    PetFramePainter painter;
    QImage target(kArea.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    double t = PetTime::now();
    for (auto _ : state) {
        t += frameInterval;
        if (coldCache)
            painter.clear();
        const PetFrame frame = resting.frame(t);
        const PetFrameLayout layout = PetFrameLayout::of(frame, kArea, 0.5);
        target.fill(Qt::transparent);
        QPainter p(&target);
        painter.paint(p, frame, layout, &resting.images);
    }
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
