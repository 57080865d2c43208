/*
 * Writes a change as signed percent text and picks its colour, with "--" and the neutral colour
 * standing for a missing value.
 */
#include "MainView/MarketFormatting.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace MarketFormatting {

// The sign follows the unrounded value, so 0.001 reads "+0.00%".
QString percent(double value)
{
    // asprintf formats in the C locale, whatever the user's.
    return (value > 0 ? u"+"_s : QString()) + QString::asprintf("%.2f", value) + u'%';
}

QString percent(std::optional<double> value)
{
    return value ? percent(*value) : u"--"_s;
}

} // namespace MarketFormatting

QColor MarketColorPalette::neutralMarketColor()
{
    return QColor::fromRgbF(1, 1, 1, 0.46f);
}

MarketColorPalette MarketColorPalette::of(PriceColorStyle style)
{
    // Positional: the order must match the fields gain, loss and neutral.
    return {PriceColors::gainColor(style), PriceColors::lossColor(style), neutralMarketColor()};
}

QColor MarketColorPalette::color(std::optional<double> value) const
{
    if (!value)
        return neutral;
    return *value >= 0 ? gain : loss;
}
