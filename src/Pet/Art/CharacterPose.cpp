/*
 * Turns an action and a frame number into a pose, as a pure function of its arguments. Two clocks
 * drive it: t stops one step short of 1, so a loop doesn't show its first frame twice, while story
 * reaches 1 on the last frame. Motion comes from sines of t, from the shared run cycle or from
 * interpolated key tables. Each case overrides only what it needs, and the rest keeps the defaults
 * of Pose, where negative effect phases mean absent.
 */
#include "Pet/Art/CharacterPose.h"

#include <array>
#include <cmath>
#include <numbers>

namespace Art {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Keyframes for actions that tell a small story; frames in between are
// interpolated so the same story stretches over any frame count.
struct Key {
    double lift, squash, tilt, armLeft, armRight;
};

// Blends the two keys around t. A loop has N spans, the last one leading back to key 0; a story
// has N - 1 and ends on the last key. With six keys and story = 3/7, position is 2.14, so the
// result lies 14 % of the way from key 2 to key 3.
template<size_t N>
Key keyAt(const std::array<Key, N> &keys, double t, bool loop)
{
    const double position = t * double(loop ? N : N - 1);
    const size_t i = std::min(size_t(position), N - 1);
    // At t = 1 a story has i = N - 1; clamping j to the same key keeps the read inside the array.
    const size_t j = loop ? (i + 1) % N : std::min(i + 1, N - 1);
    const double f = position - double(i);
    const Key &a = keys[i];
    const Key &b = keys[j];
    return {lerp(a.lift, b.lift, f), lerp(a.squash, b.squash, f), lerp(a.tilt, b.tilt, f),
            lerp(a.armLeft, b.armLeft, f), lerp(a.armRight, b.armRight, f)};
}

// Overwrites all five keyed fields, so a case must make its own changes to them after this call.
void apply(Pose &pose, const Key &key)
{
    pose.lift = key.lift;
    pose.squash = key.squash;
    pose.tilt = key.tilt;
    pose.armLeft = key.armLeft;
    pose.armRight = key.armRight;
}

// One full stride over t = 0…1. The feet swing in opposition and each lifts during its own half of
// the cycle, so they are never both raised. The body rises twice per cycle, once for each step,
// and stretches slightly as it does.
void runCycle(Pose &pose, double t, double stride, double step)
{
    const double s = std::sin(kTau * t);
    const double c = std::cos(kTau * t);
    pose.lift = 4 * std::abs(s);
    pose.squash = -0.03 * std::abs(s);
    pose.footLeftX = stride * c;
    pose.footRightX = -stride * c;
    pose.footLeftLift = std::max(0.0, s) * step;
    pose.footRightLift = std::max(0.0, -s) * step;
    pose.armLeft = 35 + 40 * s;
    pose.armRight = 35 - 40 * s;
    pose.tailWag = s;
}

} // namespace

Pose poseFor(FrameSet frames, PetAnimationAction action, int index, int count)
{
    using A = PetAnimationAction;
    Pose pose;
    // With six frames t runs from 0 to 5/6 and story from 0 to 1. The count checks avoid dividing
    // by zero and leave both at 0.
    const double t = count > 0 ? double(index) / double(count) : 0.0;
    // Non-looping stories reach their last key on the last frame.
    const double story = count > 1 ? double(index) / double(count - 1) : 0.0;
    const double s = std::sin(kTau * t);
    pose.phase = t;

    switch (action) {
    case A::idle:
        pose.squash = 0.05 * s;
        pose.armLeft = pose.armRight = 16 + 8 * s;
        pose.tailWag = s;
        pose.lookX = 0.15 * std::sin(kTau * t + 1);
        // The blink lasts a single frame, the last but one: frame 4 of 6. Shorter loops don't
        // blink.
        if (count >= 6 && index == count - 2)
            pose.eyes = EyeState::closed;
        break;
    case A::happy: {
        const double bounce = std::abs(std::sin(kTau * t));
        pose.lift = 20 * bounce;
        // On the ground (bounce 0) the figure is squashed by 0.11, at the top (bounce 1) stretched
        // by 0.05. The cube makes the landing squash fade quickly once the figure leaves the
        // ground.
        pose.squash = 0.11 * std::pow(1 - bounce, 3) - 0.05 * bounce;
        pose.armLeft = pose.armRight = 140 + 18 * std::sin(2 * kTau * t);
        pose.eyes = EyeState::happy;
        pose.mouth = MouthState::grin;
        pose.sparkles = t;
        pose.tailWag = std::sin(2 * kTau * t);
        break;
    }
    case A::sad:
        pose.squash = 0.07 + 0.02 * s;
        pose.tilt = 2.5 * s;
        pose.lookY = 0.5;
        pose.armLeft = pose.armRight = 6;
        pose.earDroop = 1;
        pose.eyes = EyeState::sad;
        pose.mouth = MouthState::frown;
        // Zero already counts as present, so tears and rain show from the first frame on.
        pose.tears = t;
        pose.rain = t;
        break;
    case A::waving:
        pose.armRight = 150 + 28 * s;
        pose.armLeft = 20;
        pose.tilt = -3;
        pose.mouth = MouthState::grin;
        pose.tailWag = s;
        break;
    case A::jump: {
        static constexpr std::array<Key, 5> keys{{
            {0, 0.14, 0, 40, 40},
            {16, -0.10, 0, 150, 150},
            {28, -0.03, 0, 165, 165},
            {14, -0.06, 0, 125, 125},
            {0, 0.10, 0, 60, 60},
        }};
        // Played as a loop: with five frames each frame lands on one key, and the last key leads
        // back into the opening crouch.
        apply(pose, keyAt(keys, t, true));
        // The face follows the height. With five frames the lifts are 0, 16, 28, 14 and 0, so the
        // eyes are happy on frame 2 only and the grin shows on frames 1 to 3.
        pose.eyes = pose.lift > 20 ? EyeState::happy : EyeState::open;
        pose.mouth = pose.lift > 8 ? MouthState::grin : MouthState::normal;
        pose.footLeftLift = pose.footRightLift = 0;
        break;
    }
    case A::failed: {
        static constexpr std::array<Key, 6> keys{{
            {0, 0, 0, 70, 70},
            {0, 0.02, -8, 90, 60},
            {0, 0.04, 12, 120, 40},
            {-4, 0.04, 45, 140, 30},
            {-6, 0.03, 80, 150, 20},
            {-6, 0.02, 88, 150, 20},
        }};
        apply(pose, keyAt(keys, story, false));
        // The keys tip the figure to 88 degrees, so it has to turn about its centre rather than
        // its feet; the negative lifts lower it as it falls.
        pose.tiltAboutCentre = true;
        pose.eyes = story < 0.35 ? EyeState::wide : EyeState::dizzy;
        pose.mouth = story < 0.35 ? MouthState::small : MouthState::wobble;
        // Over eight frames the eyes are wide with sweat on frames 0 to 2, dizzy from frame 3, and
        // the stars join from frame 5.
        if (story > 0.6)
            pose.dizzyStars = t;
        if (story < 0.35)
            pose.sweat = story;
        break;
    }
    case A::waiting:
        pose.squash = 0.04 * s;
        pose.tilt = 4;
        pose.lookY = 0.3;
        pose.armLeft = pose.armRight = 8;
        pose.earDroop = 0.5;
        pose.eyes = EyeState::closed;
        pose.mouth = MouthState::small;
        pose.zzz = t;
        break;
    case A::review:
        pose.armRight = 115 + 10 * s;
        pose.armLeft = 30;
        pose.lookX = 0.8 * s;
        pose.magnifier = true;
        // The question mark blinks on even frames; with fewer than four frames it stays on.
        pose.question = index % 2 == 0 || count < 4;
        pose.mouth = MouthState::flat;
        pose.tilt = 3 * s;
        break;
    case A::runleft:
    case A::runright:
        runCycle(pose, t, 16, 12);
        // The sign of facing also mirrors the lean and the gaze, so both directions share one set
        // of numbers.
        pose.facing = action == A::runright ? 1 : -1;
        pose.lean = 9 * pose.facing;
        pose.lookX = 0.7 * pose.facing;
        pose.mouth = MouthState::open;
        pose.dust = t;
        pose.speedLines = true;
        break;
    case A::run:
        runCycle(pose, t, 4, 16);
        pose.mouth = MouthState::open;
        pose.sweat = t;
        pose.dust = t;
        break;
    case A::walk:
        runCycle(pose, t, 8, 7);
        // Softens the cycle just applied, so it must follow runCycle: the bob peaks at 2 units
        // instead of 4 and the arms swing by 18 degrees instead of 40.
        pose.lift *= 0.5;
        pose.armLeft = 20 + 18 * s;
        pose.armRight = 20 - 18 * s;
        break;
    case A::attack: {
        static constexpr std::array<Key, 6> keys{{
            {0, 0.02, 0, 30, 40},
            {0, 0.06, -6, 40, 170},
            {2, -0.04, 8, 30, 95},
            {2, -0.04, 10, 25, 90},
            {0, 0.02, 4, 30, 70},
            {0, 0.02, 0, 30, 40},
        }};
        apply(pose, keyAt(keys, story, false));
        pose.facing = 1;
        pose.lookX = 0.8;
        pose.mouth = MouthState::open;
        // The snowball's flight starts at story 0.35 and ends at 1 on the last frame; before that
        // it is -1, absent. The punch burst peaks at story 0.5 and its window closes while the
        // size is still above 0: 0.4 at the start, 0.25 at the end.
        if (frames == FrameSet::polar)
            pose.snowball = story >= 0.35 ? (story - 0.35) / 0.65 : -1;
        else if (story > 0.3 && story < 0.75)
            pose.impact = 1 - std::abs(story - 0.5) * 3;
        break;
    }
    case A::shoot:
        pose.facing = 1;
        pose.lookX = 0.8;
        pose.armRight = 90;
        pose.armLeft = 30;
        pose.mouth = MouthState::flat;
        // Charge on the first frame, recoil on the last, beam in between. Over four frames the
        // beam runs at 1/3 and 2/3. Index 0 is tested first, so a single frame shows the charge.
        if (index == 0)
            pose.charge = 1;
        else if (index == count - 1)
            pose.lean = -5;
        else
            pose.beam = story;
        break;
    case A::hurt: {
        static constexpr std::array<Key, 4> keys{{
            {0, 0.06, -14, 80, 80},
            {0, 0.04, -10, 60, 60},
            {0, 0.02, -5, 40, 40},
            {0, 0, 0, 20, 20},
        }};
        apply(pose, keyAt(keys, story, false));
        pose.eyes = EyeState::squeeze;
        pose.mouth = MouthState::wobble;
        pose.sweat = story;
        // Over six frames the burst shows on frames 0 and 1, with sizes 1 and 0.6.
        if (story < 0.4)
            pose.impact = 1 - story * 2;
        break;
    }
    case A::crash:
        pose.tilt = 12 * std::sin(2 * kTau * t);
        pose.squash = 0.05;
        pose.armLeft = 100 + 40 * s;
        pose.armRight = 100 - 40 * s;
        pose.eyes = EyeState::dizzy;
        pose.mouth = MouthState::wobble;
        pose.dizzyStars = t;
        break;
    }
    return pose;
}

} // namespace Art
