#pragma once

#include "Models/PetMood.h"

#include <QString>

// The return a pet shows, as it enters the pet: whatever the caller hands
// over, a value that is not a sane number draws as a flat day, never as a
// blank or broken pet.
namespace PetReturn {

// Percent; NaN, ±inf and absurd magnitudes become 0.
double sanitized(double percent);
bool isUsable(double percent);

// The mood the pet takes for a return: bull from 0 up, bear below. An
// unusable return is a flat day, so the calm bull.
PetMood mood(double percent);

// "+1.25%", "-0.40%", "+0.00%"; "--" for an unusable return.
QString signedPercentText(double percent);

} // namespace PetReturn
