#pragma once

#include "Models/PriceColorStyle.h"

#include <QColor>
#include <QString>

#include <optional>

// How market figures are written wherever they are shown: prices, signed
// changes, percentages and yuan amounts. Locale-free ("." as the decimal
// point, no grouping). A value that is not a finite number is written "--",
// never "nan" or "inf".
namespace MarketFormatting {

// The shortest exact decimal text cut (not rounded) to four fraction digits,
// trailing zeros dropped: 12.0 → "12", 3.14159 → "3.1415", -0.0 → "-0".
// Magnitudes below 0.0001 keep their exponent form ("9e-05").
QString price(double value);
// "+" above 0, then two decimals: "+2.50", "0.00", "-0.00".
QString signedNumber(double value);
// signedNumber() followed by "%"; the value is already in percent.
QString percent(double value);
// percent(), or "--" without a value.
QString percent(std::optional<double> value);
// "¥1.23亿" from 100,000,000 up, "¥1.23万" from 10,000 up, otherwise whole
// yuan ("¥9999", "¥-250000": negative amounts are never scaled).
QString currency(double value);

// The value when it is there and finite; none otherwise: a value that is not
// a number is shown, coloured and animated as no value.
std::optional<double> finite(std::optional<double> value);

// The text shown for a value that is missing or not a finite number.
inline constexpr QStringView missing = u"--";

} // namespace MarketFormatting

// The colours of gains, losses and missing values.
struct MarketColorPalette {
    QColor gain;
    QColor loss;
    QColor neutral;

    bool operator==(const MarketColorPalette &other) const = default;

    // White at 46 %: a value that is not there.
    static QColor neutralMarketColor();
    static MarketColorPalette of(PriceColorStyle style);

    // The gain colour from 0 up (negative zero included), the loss colour
    // below 0 and for a value that is not a number, neutral without a value.
    QColor color(std::optional<double> value) const;
};
