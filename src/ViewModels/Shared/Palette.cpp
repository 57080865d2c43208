/*
 * Builds the shared colours from fixed components and a variable opacity. Opacities given by
 * callers pass through unit(), since QColor::fromRgbF yields an invalid colour for an alpha
 * outside 0…1.
 */
#include "ViewModels/Shared/Palette.h"

#include <algorithm>

namespace Palette {

namespace {

float unit(double opacity)
{
    return float(std::clamp(opacity, 0.0, 1.0));
}

} // namespace

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, unit(opacity));
}

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, unit(opacity));
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(unit(opacity));
    return colour;
}

QColor faded(QColor colour, double share)
{
    // An alpha of 0.5 and a share of 0.4 give 0.2; a share of 3 would give 1.5 and is clamped to
    // 1.
    colour.setAlphaF(unit(colour.alphaF() * share));
    return colour;
}

QColor systemOrange(double opacity)
{
    return QColor::fromRgbF(1.0f, 0.62f, 0.04f, unit(opacity));
}

QColor systemGreen(double opacity)
{
    return QColor::fromRgbF(0.19f, 0.82f, 0.35f, unit(opacity));
}

QColor tradeActionGreen()
{
    return QColor::fromRgbF(0.20f, 1.0f, 0.56f);
}

} // namespace Palette
