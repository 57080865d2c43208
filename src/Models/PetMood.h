#pragma once

#include <QString>

// The pet's two moods: rising (bull) and falling (bear).
enum class PetMood { bull, bear };

namespace PetMoods {
// Names a screen reader speaks for the pet.
QString accessibilityName(PetMood mood);
} // namespace PetMoods
