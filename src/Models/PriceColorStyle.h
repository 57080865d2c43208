#pragma once

#include "Foundation/Enumerations.h"
#include "Models/PetMood.h"

#include <QColor>

class Settings;

// Red-up/green-down or the reverse; every gain and loss colour comes from here.
enum class PriceColorStyle { redUpGreenDown, greenUpRedDown };

template<>
struct EnumTraits<PriceColorStyle> {
    static constexpr std::array<EnumCase<PriceColorStyle>, 2> cases{{
        {PriceColorStyle::redUpGreenDown, QLatin1StringView("redUpGreenDown"), u"红涨绿跌"},
        {PriceColorStyle::greenUpRedDown, QLatin1StringView("greenUpRedDown"), u"绿涨红跌"},
    }};
};

namespace PriceColors {

QColor gainColor(PriceColorStyle style);
QColor lossColor(PriceColorStyle style);
// The darker end of a gradient that starts at gainColor.
QColor gainAccentEndColor(PriceColorStyle style);
// Gain colour for the bull, loss colour for the bear.
QColor color(PriceColorStyle style, PetMood mood);

// The stored choice, read afresh; redUpGreenDown when absent or unknown.
PriceColorStyle saved(const Settings &settings);
PriceColorStyle saved();

// The mood's colour under the stored style.
QColor moodColor(PetMood mood);

} // namespace PriceColors
