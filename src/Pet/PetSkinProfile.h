#pragma once

#include "Pet/PetAppearance.h"

#include <array>
#include <optional>

// What a pet view needs to know about its pet on every frame, read from the
// catalogue once when the pet is chosen: a redraw then never asks the
// registry or the frame probe, and allocates nothing.
struct PetSkinProfile {
    enum class Kind {
        mascot,     // the drawn bull/bear
        mech,       // sprite pets that fall back to a return-band table
        polar,
        specSkin,   // sprite pets with a frame spec
        unspecified // no spec (an imported pet whose record has gone)
    };

    PetAppearance appearance = PetAppearance::robot();
    Kind kind = Kind::mascot;
    std::optional<PetSkinSpec> spec;
    std::array<int, 16> frameCounts{};
    // Bit n set: the pet can play action n.
    quint32 playable = 0;

    static PetSkinProfile of(const PetAppearance &appearance);

    int frameCount(PetAnimationAction action) const { return frameCounts[size_t(action)]; }
    bool canPlay(PetAnimationAction action) const { return playable & (1u << unsigned(action)); }
    bool isMascot() const { return kind == Kind::mascot; }
};
