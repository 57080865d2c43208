#pragma once

#include "Models/PriceColorStyle.h"
#include "Pet/PetAppearance.h"

#include <QImage>
#include <QSize>

// The still picture of a pet on a picker tile: the drawn mascot as a pleased
// bull whatever the market does, any other pet its first idle frame scaled
// to fit with its proportions kept. Frames come from the pets' shared frame
// cache; the scaled tiles are kept here, so a picker redraw never scales.
namespace PetThumbnail {

// `size` in device-independent pixels at the given pixel ratio. A null image
// when the pet has no preview frame (the tile stays empty).
QImage image(const PetAppearance &pet, QSize size, qreal devicePixelRatio, PriceColorStyle style);

// Tiles kept so far (tests).
int cachedCount();
void clearCache();

} // namespace PetThumbnail
