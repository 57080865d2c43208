/*
 * Chooses which sprite frame a pet shows at a given time and checks that its image exists. The
 * frame is computed from the pet's fields, the tuning and the time, with no frame counter to keep
 * or reset. SpriteFrameImages::resolve() tries the walk or configured action first, then the
 * skin's own sequence, then the mood frame, and takes the first whose image is there. Only the
 * answers about images are remembered, in m_known.
 */
#include "Pet/SpritePetMascot.h"

#include "Pet/PetImageResources.h"

#include <cmath>
#include <limits>

using A = PetAnimationAction;

namespace {

// One row of a return table: it applies from atLeast up to the bound of the row before it. speed
// is in frames per second, before the tuning multiplier.
struct Band {
    double atLeast;
    A state;
    int frames;
    double speed;
    bool pingPong;
};

constexpr double below = -std::numeric_limits<double>::infinity();

constexpr Band mechBands[] = {
    {5, A::shoot, 4, 3.0, true},   {2, A::happy, 10, 3.3, true}, {0.5, A::run, 8, 4.0, false},
    {-0.5, A::idle, 10, 2.3, false}, {-2, A::sad, 10, 3.0, true},  {below, A::crash, 10, 2.7, true},
};

// Losses are split more finely than for mech: -1 is hurt, -3 is sad, and only returns under -4
// crash.
constexpr Band polarBands[] = {
    {5, A::jump, 10, 3.3, false},  {2, A::run, 10, 4.0, false},   {0.5, A::happy, 12, 3.3, false},
    {-0.5, A::idle, 12, 2.3, false}, {-1.5, A::hurt, 6, 3.0, true}, {-4, A::sad, 10, 3.0, false},
    {below, A::crash, 10, 2.3, true},
};

// Reached from the top; a return that is not a number reaches no bound and
// takes the last row.
template<size_t N>
const Band &band(const Band (&table)[N], double returnRate)
{
    for (size_t i = 0; i + 1 < N; ++i)
        if (returnRate >= table[i].atLeast)
            return table[i];
    return table[N - 1];
}

SpriteFrameRef skinFrame(A state, int count, double speed, bool pingPong, double time)
{
    return {SpriteFrameRef::Family::skin, state, SpritePetMascot::frameIndex(time, count, speed, pingPong)};
}

// The whole part of time × rate, never below 0; 0 for anything not finite.
double ticks(double time, double rate)
{
    const double product = time * rate;
    if (!std::isfinite(product) || product <= 0)
        return 0;
    return std::floor(product);
}

// The tick stays a double until the remainder is taken, because seconds since 2001 times a frame
// rate can exceed a 32-bit int.
int modulo(double tick, int count)
{
    return count < 1 ? 0 : int(std::fmod(tick, double(count)));
}

} // namespace

QString SpriteFrameRef::name(const QString &skinId) const
{
    const QString index = QString::number(this->index);
    const QString stateName = PetAnimationActions::rawValue(state);
    switch (family) {
    case Family::cow: return QStringLiteral("cow_") + stateName + u'_' + index;
    case Family::bear: return QStringLiteral("bear_") + stateName + u'_' + index;
    case Family::skin: break;
    }
    return QStringLiteral("skin_") + skinId + u'_' + stateName + u'_' + index;
}

int SpritePetMascot::frameIndex(double time, int count, double speed, bool pingPong)
{
    if (count < 2)
        return 0;
    const double tick = ticks(time, speed * PetAnimTuning::speedMultiplier());
    if (!pingPong)
        return modulo(tick, count);
    // Plays there and back without repeating the end frames: with count 4 the period is 6, and
    // ticks 0 to 5 give 0, 1, 2, 3, 2, 1.
    const int period = 2 * (count - 1);
    const int m = modulo(tick, period);
    return m < count ? m : period - m;
}

// The limits are uneven: a bull at 0.6 stays idle while a bear at -0.6 is strong. An active action
// counts as strong at any return.
bool SpritePetMascot::isStrong() const
{
    if (actionActive)
        return true;
    return mood == PetMood::bull ? returnRate >= 1 : returnRate <= -0.5;
}

// A walking pet takes the run action for its direction if it has frames for it, and otherwise
// falls back to animationAction. With no action, or one without frames, it returns nothing so that
// resolve() can move on.
std::optional<SpriteFrameRef> SpritePetMascot::configuredFrame() const
{
    std::optional<A> chosen;
    if (walkDirection != 0) {
        const A walking = walkDirection > 0 ? A::runright : A::runleft;
        if (profile->frameCount(walking) > 0)
            chosen = walking;
    }
    if (!chosen)
        chosen = animationAction;
    if (!chosen)
        return std::nullopt;
    const int count = profile->frameCount(*chosen);
    if (count < 1)
        return std::nullopt;
    return skinFrame(*chosen, count, PetAnimationActions::playbackSpeed(*chosen), false, time);
}

std::optional<SpriteFrameRef> SpritePetMascot::currentSkinFrame() const
{
    if (profile->kind != PetSkinProfile::Kind::specSkin || !profile->spec)
        return std::nullopt;
    const PetSkinSpec &spec = *profile->spec;
    const double multiplier = PetAnimTuning::speedMultiplier();
    if (walkDirection != 0 && spec.runFrames > 0) {
        const int index = modulo(ticks(time, 6 * multiplier), spec.runFrames);
        return SpriteFrameRef{SpriteFrameRef::Family::skin, walkDirection < 1 ? A::runleft : A::runright, index};
    }
    struct Segment {
        A state;
        int count;
    };
    // A strong mood plays its own frames and then the idle ones as one loop; otherwise the second
    // segment is empty.
    Segment sequence[2]{{A::idle, spec.idleFrames}, {A::idle, 0}};
    if (isStrong()) {
        sequence[0] = mood == PetMood::bull ? Segment{A::happy, spec.happyFrames} : Segment{A::sad, spec.sadFrames};
        sequence[1] = {A::idle, spec.idleFrames};
    }
    const int total = std::max(0, sequence[0].count) + std::max(0, sequence[1].count);
    if (total < 1)
        return std::nullopt;
    const int t = modulo(ticks(time, (actionActive ? 5.5 : 4.0) * multiplier), total);
    int offset = 0;
    for (const Segment &segment : sequence) {
        // With 9 happy and 6 idle frames the total is 15: t = 11 passes the first segment and
        // gives idle frame 11 - 9 = 2.
        if (t < offset + segment.count)
            return SpriteFrameRef{SpriteFrameRef::Family::skin, segment.state, t - offset};
        offset += std::max(0, segment.count);
    }
    return std::nullopt;
}

// An active action overrides the return altogether; only the mood then matters.
SpriteFrameRef SpritePetMascot::mechFrame(double time, double returnRate, bool actionActive, PetMood mood)
{
    if (actionActive)
        return mood == PetMood::bull ? skinFrame(A::attack, 8, 4.0, true, time) : skinFrame(A::crash, 10, 3.3, true, time);
    const Band &row = band(mechBands, returnRate);
    return skinFrame(row.state, row.frames, row.speed, row.pingPong, time);
}

SpriteFrameRef SpritePetMascot::polarFrame(double time, double returnRate, bool actionActive, PetMood mood)
{
    if (actionActive)
        return mood == PetMood::bull ? skinFrame(A::attack, 8, 3.7, true, time) : skinFrame(A::hurt, 6, 3.7, true, time);
    const Band &row = band(polarBands, returnRate);
    return skinFrame(row.state, row.frames, row.speed, row.pingPong, time);
}

// The last choice, so it names a frame for any pet, though the image may still be missing. It
// ignores walking, and a spec skin loops one state without the idle frames that currentSkinFrame()
// appends.
SpriteFrameRef SpritePetMascot::moodFrame() const
{
    if (profile->kind == PetSkinProfile::Kind::mech)
        return mechFrame(time, returnRate, actionActive, mood);
    if (profile->kind == PetSkinProfile::Kind::polar)
        return polarFrame(time, returnRate, actionActive, mood);
    const double tick = ticks(time, (actionActive ? 3.4 : 2.4) * PetAnimTuning::speedMultiplier());
    const bool strong = isStrong();
    const bool bull = mood == PetMood::bull;
    // Pets without a spec use the shared cow and bear sets, four frames for each state.
    if (!profile->spec) {
        const A state = strong ? (bull ? A::happy : A::sad) : A::idle;
        return {bull ? SpriteFrameRef::Family::cow : SpriteFrameRef::Family::bear, state, modulo(tick, 4)};
    }
    const PetSkinSpec &spec = *profile->spec;
    A state = A::idle;
    int count = spec.idleFrames;
    if (strong && bull) {
        state = A::happy;
        count = spec.happyFrames;
    } else if (strong) {
        state = A::sad;
        count = spec.sadFrames;
    }
    return {SpriteFrameRef::Family::skin, state, modulo(tick, std::max(1, count))};
}

SpriteFrameImages::SpriteFrameImages(const PetSkinProfile &profile)
    : m_profile(profile)
    , m_imported(profile.appearance.isImported())
{
}

bool SpriteFrameImages::has(const SpriteFrameRef &frame)
{
    // The key leaves out the skin id, so the cache holds for one pet only. Misses are stored too,
    // which spares a repeated probe on each redraw.
    const quint32 key = frame.packed();
    if (const auto it = m_known.constFind(key); it != m_known.cend())
        return *it;
    const QString name = frame.name(m_profile.appearance.rawValue());
    // An imported pet is probed by asking for the image itself; a built-in one needs only a lookup
    // by name.
    const bool found = m_imported ? !m_profile.appearance.image(name).isNull() : PetImageResources::contains(name);
    m_known.insert(key, found);
    return found;
}

QImage SpriteFrameImages::image(const SpriteFrameRef &frame) const
{
    return m_profile.appearance.image(frame.name(m_profile.appearance.rawValue()));
}

std::optional<SpriteFrameRef> SpriteFrameImages::resolve(const SpritePetMascot &pet)
{
    if (const auto configured = pet.configuredFrame(); configured && has(*configured))
        return configured;
    if (const auto skin = pet.currentSkinFrame(); skin && has(*skin))
        return skin;
    if (const SpriteFrameRef mood = pet.moodFrame(); has(mood))
        return mood;
    // None of the three choices has an image, so the caller gets no sprite to draw.
    return std::nullopt;
}
