/*
 * Turns one index snapshot into the texts and colours of its card: look() takes the level and the
 * change line from the other two functions and fades a single direction colour into the fill and
 * the outline, so the three cannot disagree.
 */
#include "ViewModels/Dashboard/MarketIndexCard.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shared/Palette.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace MarketIndexCard {

QString changeText(const MarketIndexSnapshot &index)
{
    // The percentage is tested first, so a point change of 12.5 without one still gives the
    // missing mark.
    const auto percent = MarketFormatting::finite(index.changePercent);
    if (!percent)
        return MarketFormatting::missing.toString();
    const auto change = MarketFormatting::finite(index.change);
    if (!change)
        return MarketFormatting::percent(*percent);
    return MarketFormatting::signedNumber(*change) + u"  "_s + MarketFormatting::percent(*percent);
}

QString levelText(double price)
{
    // NaN compares false with 0, so the second test alone would let it through.
    if (!std::isfinite(price) || price <= 0)
        return MarketFormatting::missing.toString();
    return MarketFormatting::price(price);
}

Look look(const MarketIndexSnapshot &index, const MarketColorPalette &palette)
{
    Look out;
    out.name = index.name;
    out.level = levelText(index.price);
    out.change = changeText(index);
    out.color = palette.color(MarketFormatting::finite(index.changePercent));
    out.fill = Palette::faded(out.color, fillOpacity);
    out.outline = Palette::faded(out.color, outlineOpacity);
    out.accessibleName = out.name + u"，"_s + out.level + u"，"_s + out.change;
    return out;
}

} // namespace MarketIndexCard
