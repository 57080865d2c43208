/*
 * Turns market numbers into display text and picks the colour that goes with them. The text
 * functions that take a plain double check for non-finite input first and return the shared
 * placeholder, so the digit handling after that sees only finite values; percent() builds on
 * signedNumber().
 */
#include "ViewModels/Shared/MarketFormatting.h"
#include "Foundation/Numbers.h"

#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace MarketFormatting {

std::optional<double> finite(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

QString price(double value)
{
    if (!std::isfinite(value))
        return missing.toString();
    // The shortest digits that read back as the same double; exponent form
    // only below 0.0001, where it is shown as it is.
    char buffer[400];
    // Zero is excluded so that it prints as "0" rather than in exponent form.
    const bool tiny = value != 0 && std::fabs(value) < 1e-4;
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       tiny ? std::chars_format::scientific : std::chars_format::fixed);
    const QString text = QString::fromLatin1(buffer, int(written.ptr - buffer));
    const qsizetype point = text.indexOf(u'.');
    if (tiny || point < 0)
        return text;
    // 12.00003 gives the fraction "0000", which is chopped to nothing, so the result is "12"
    // without a point.
    QString fraction = text.mid(point + 1, 4);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    const QString whole = text.left(point);
    return fraction.isEmpty() ? whole : whole + u'.' + fraction;
}

QString signedNumber(double value)
{
    if (!std::isfinite(value))
        return missing.toString();
    return (value > 0 ? u"+"_s : QString()) + Numbers::fixed(value, 2);
}

QString percent(double value)
{
    if (!std::isfinite(value))
        return missing.toString();
    return signedNumber(value) + u'%';
}

QString percent(std::optional<double> value)
{
    return value ? percent(*value) : missing.toString();
}

QString currency(double value)
{
    if (!std::isfinite(value))
        return missing.toString();
    // The larger unit is tested first, since such amounts also pass the 万 test: 123,456,789 gives
    // "¥1.23亿".
    if (value >= 100'000'000)
        return u"¥"_s + Numbers::fixed(value / 100'000'000, 2) + u"亿"_s;
    if (value >= 10'000)
        return u"¥"_s + Numbers::fixed(value / 10'000, 2) + u"万"_s;
    return u"¥"_s + Numbers::fixed(value, 0);
}

} // namespace MarketFormatting

QColor MarketColorPalette::neutralMarketColor()
{
    return QColor::fromRgbF(1, 1, 1, 0.46f);
}

MarketColorPalette MarketColorPalette::of(PriceColorStyle style)
{
    return {PriceColors::gainColor(style), PriceColors::lossColor(style), neutralMarketColor()};
}

QColor MarketColorPalette::color(std::optional<double> value) const
{
    if (!value)
        return neutral;
    // A comparison with NaN is false, so NaN falls to loss; pass the value through finite() first
    // to get neutral.
    return *value >= 0 ? gain : loss;
}
