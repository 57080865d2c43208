/*
 * Maps a mood to fixed Chinese text for screen readers.
 */
#include "Models/PetMood.h"

namespace PetMoods {

QString accessibilityName(PetMood mood)
{
    return mood == PetMood::bull ? QStringLiteral("上涨宠物") : QStringLiteral("下跌宠物");
}

} // namespace PetMoods
