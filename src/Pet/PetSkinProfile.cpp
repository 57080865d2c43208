/*
 * Copies a pet's catalogue facts into a flat record, so later lookups are array reads and bit
 * tests.
 */
#include "Pet/PetSkinProfile.h"

PetSkinProfile PetSkinProfile::of(const PetAppearance &appearance)
{
    PetSkinProfile profile;
    profile.appearance = appearance;
    profile.spec = appearance.skinSpec();
    // The catalogue gives mech and polar a spec too, so they are matched before the spec test.
    if (appearance == PetAppearance::robot())
        profile.kind = Kind::mascot;
    else if (appearance == PetAppearance::mech())
        profile.kind = Kind::mech;
    else if (appearance == PetAppearance::polar())
        profile.kind = Kind::polar;
    else
        profile.kind = profile.spec ? Kind::specSkin : Kind::unspecified;
    // Action values index the 16 slots directly, so each must stay below 16.
    for (PetAnimationAction action : PetAnimationActions::allCases())
        profile.frameCounts[size_t(action)] = appearance.animationFrameCount(action);
    for (PetAnimationAction action : appearance.availableAnimationActions())
        profile.playable |= 1u << unsigned(action);
    return profile;
}
