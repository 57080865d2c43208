#pragma once

#include <QString>

// How many frames a sprite skin has for one state: the imported record's
// count, else the number of consecutive image resources from frame 0 (at
// most maximumFrames), kept per skin and state until clearCache().
namespace PetFrameProbe {

inline constexpr int maximumFrames = 24;

int frameCount(const QString &skin, const QString &state);
void clearCache();

} // namespace PetFrameProbe
