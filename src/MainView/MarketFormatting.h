#pragma once

#include "Models/PriceColorStyle.h"

#include <QColor>
#include <QString>

#include <optional>

// How changes are written and coloured wherever market figures are shown.
namespace MarketFormatting {

// "+1.50%", "0.00%", "-0.00%": a plus sign only above 0, two decimals.
QString percent(double value);
// percent(), or "--" when there is no value.
QString percent(std::optional<double> value);

} // namespace MarketFormatting

// The colours of gains, losses and missing values.
struct MarketColorPalette {
    QColor gain;
    QColor loss;
    QColor neutral;

    // White at 46 %: a value that is not there.
    static QColor neutralMarketColor();
    static MarketColorPalette of(PriceColorStyle style);

    // The gain colour from 0 up, the loss colour below 0 (and for a value
    // that is not a number), neutral without a value.
    QColor color(std::optional<double> value) const;
};
