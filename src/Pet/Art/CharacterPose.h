#pragma once

#include "Pet/Art/CharacterDesign.h"
#include "Pet/PetAnimationAction.h"

// One frame's pose of a drawn character: body motion, limbs, face and the
// little effects around it. Lengths are in the painter's design units (a
// body is about 100 units tall), angles in degrees, clockwise positive.
namespace Art {

enum class EyeState { open, happy, closed, sad, dizzy, squeeze, wide };
enum class MouthState { normal, grin, open, frown, wobble, small, flat };

struct Pose {
    double lift = 0;       // whole figure up
    double squash = 0;     // > 0 wider and shorter, < 0 taller
    double tilt = 0;       // whole figure
    bool tiltAboutCentre = false; // false: about the feet
    double lean = 0;       // body only, about the feet (running)
    int facing = 0;        // -1 left, 0 front, 1 right
    double lookX = 0;      // pupils and face, -1…1
    double lookY = 0;
    double armLeft = 18;   // 0 hangs down, 90 points outwards, 180 straight up
    double armRight = 18;
    double footLeftX = 0, footLeftLift = 0;
    double footRightX = 0, footRightLift = 0;
    double earDroop = 0;   // 0…1
    double tailWag = 0;    // -1…1
    double phase = 0;      // 0…1 through the action, for flicker and hems
    EyeState eyes = EyeState::open;
    MouthState mouth = MouthState::normal;

    // Effects; a negative phase means absent.
    double tears = -1;
    double rain = -1;
    double zzz = -1;
    double sparkles = -1;
    bool magnifier = false;
    bool question = false;
    double dust = -1;
    bool speedLines = false;
    double sweat = -1;
    double dizzyStars = -1;
    double impact = -1;    // burst at the right hand, 0…1 size
    double beam = -1;      // from the right hand
    double snowball = -1;  // flight 0…1 from the right hand
    double charge = -1;    // glow at the right hand
};

// The pose of frame `index` of `count` for the action. The frame set picks
// the attack: the polar bear throws, everything else punches.
Pose poseFor(FrameSet frames, PetAnimationAction action, int index, int count);

} // namespace Art
