/*
 * Turns a colour style and a pet mood into concrete colours. One red and one green serve both
 * styles, which merely swap their roles; moodColor joins the stored style with the mood.
 */
#include "Models/PriceColorStyle.h"

#include "Foundation/Settings.h"

namespace PriceColors {

namespace {
QColor red()
{
    return QColor::fromRgbF(1.0f, 0.28f, 0.30f);
}
QColor green()
{
    return QColor::fromRgbF(0.20f, 1.0f, 0.56f);
}
} // namespace

QColor gainColor(PriceColorStyle style)
{
    return style == PriceColorStyle::redUpGreenDown ? red() : green();
}

QColor lossColor(PriceColorStyle style)
{
    return style == PriceColorStyle::redUpGreenDown ? green() : red();
}

QColor gainAccentEndColor(PriceColorStyle style)
{
    // The dark red pairs with the red gain colour and the dark green with the green one, so the
    // gradient keeps its hue.
    return style == PriceColorStyle::redUpGreenDown ? QColor::fromRgbF(0.78f, 0.08f, 0.13f)
                                                    : QColor::fromRgbF(0.06f, 0.46f, 0.23f);
}

QColor color(PriceColorStyle style, PetMood mood)
{
    return mood == PetMood::bull ? gainColor(style) : lossColor(style);
}

PriceColorStyle saved(const Settings &settings)
{
    const auto text = settings.readString(SettingsKeys::priceColorStyle);
    if (!text)
        return PriceColorStyle::redUpGreenDown;
    // Unknown stored text falls back like an absent setting, so callers need no error path.
    return Enum::fromRawValue<PriceColorStyle>(*text).value_or(PriceColorStyle::redUpGreenDown);
}

PriceColorStyle saved()
{
    return saved(Settings::shared());
}

QColor moodColor(PetMood mood)
{
    // The setting is read on each call, so a changed style shows at the next call without any
    // cache to reset.
    return color(saved(), mood);
}

} // namespace PriceColors
