// Drawing and caching the frames of our sprite pets, and the per-frame lookups
// a pet view makes.
#include "Pet/Art/SkinFrames.h"
#include "Pet/PetAppearance.h"

#include <benchmark/benchmark.h>

namespace {

using A = PetAnimationAction;
const QString kSkin = QStringLiteral("sprout");

// Every frame name of one pet.
QStringList frameNames(const QString &skin)
{
    // Names come in allCases() order and, within an action, by index from 0, so an action with a
    // frame count of 0 adds nothing.
    QStringList names;
    for (A action : PetAnimationActions::allCases())
        for (int i = 0; i < SkinFrames::frameCount(skin, action); ++i)
            names.append(SkinFrames::name(skin, action, i));
    return names;
}

void BM_DrawOneFrame(benchmark::State &state)
{
    int index = 0;
    for (auto _ : state) {
        // The index wraps through 0 to 8, so the tenth pass draws frame 0 again and the reported
        // time is an average over nine frames.
        QImage frame = SkinFrames::draw(kSkin, A::happy, index++ % 9);
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_DrawOneFrame)->Unit(benchmark::kMicrosecond);

void BM_FillOneSkinCache(benchmark::State &state)
{
    const QStringList names = frameNames(kSkin);
    SkinFrames &frames = SkinFrames::shared();
    for (auto _ : state) {
        // Clearing is part of the timed pass. Without it only the first pass would start from an
        // empty cache, and the average would mostly show repeat lookups.
        frames.clearCache();
        for (const QString &name : names)
            benchmark::DoNotOptimize(frames.image(name));
    }
    state.counters["frames"] = double(names.size());
    // Read after the last pass, which began with a clear, so the passes do not add up in it.
    state.counters["cacheBytes"] = double(frames.cachedBytes());
}
BENCHMARK(BM_FillOneSkinCache)->Unit(benchmark::kMillisecond);

void BM_CachedFrameLookup(benchmark::State &state)
{
    // The result is dereferenced unchecked, so kSkin must stay a raw value that PetAppearance
    // knows.
    const PetAppearance pet = *PetAppearance::fromRawValue(kSkin);
    const QString name = SkinFrames::name(kSkin, A::idle, 2);
    // This untimed call takes the first-use cost, leaving repeat lookups of one name to the loop.
    pet.image(name);
    for (auto _ : state)
        benchmark::DoNotOptimize(pet.image(name));
}
BENCHMARK(BM_CachedFrameLookup);

void BM_AnimationFrameCount(benchmark::State &state)
{
    const PetAppearance pet = *PetAppearance::fromRawValue(kSkin);
    pet.animationFrameCount(A::waiting);
    for (auto _ : state)
        benchmark::DoNotOptimize(pet.animationFrameCount(A::waiting));
}
BENCHMARK(BM_AnimationFrameCount);

} // namespace
