/*
 * Works out the numbers behind one price-alert editor and reads the text of its price boxes.
 * Draft's constructor runs the chain in a fixed order: the step from the latest price, the band
 * from the stored rule or the proposal, then the slider range around that band. Later edits and a
 * reset change the band alone, so step and range stay as they were at opening.
 */
#include "ViewModels/Preferences/PriceAlertEditorModel.h"

#include "Foundation/Numbers.h"
#include "News/PriceAlerting.h"
#include "ViewModels/Editors/NumberInput.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace PriceAlertEditorModel {

namespace {

// The latest price the step and the proposal are built on.
double basePrice(double currentPrice)
{
    // The constant stands first on purpose: std::max returns its first argument when the
    // comparison is false, so a NaN price also becomes 0.001 and p stays above zero.
    return std::max(0.001, currentPrice);
}

} // namespace

double priceStep(double currentPrice)
{
    const double p = basePrice(currentPrice);
    if (p < 1)
        return 0.001;
    if (p < 10)
        return 0.01;
    if (p < 100)
        return 0.05;
    if (p < 1000)
        return 0.1;
    return 1;
}

double snapped(double value, double step)
{
    // A value under half a step rounds to 0, which is no price; the max lifts it to one step.
    return std::max(step, PriceRangeSliderModel::nearestStep(value, step));
}

Band proposedBand(double currentPrice, double step)
{
    const double p = basePrice(currentPrice);
    // With p = 12.34 and step 0.05, 11.9698 snaps to 11.95 and 12.7102 to 12.70.
    return {snapped(p * 0.97, step), snapped(p * 1.03, step)};
}

PriceRangeSliderModel::Range sliderRange(double currentPrice, double step, Band band)
{
    const double p = basePrice(currentPrice);
    const double low = std::max(step, std::min(0.8 * p, 0.9 * std::min(band.lower, band.upper)));
    // With p = 12.34, step 0.05 and band 11.95 to 12.70, low is min(9.872, 10.755) = 9.872 and
    // high is max(10.372, 14.808) = 14.808.
    const double high = std::max(low + 10 * step, std::max(1.2 * p, 1.1 * std::max(band.lower, band.upper)));
    return {low, high};
}

bool isBandInvalid(Band band)
{
    // Written as !(x > 0) rather than x <= 0 so that NaN counts as invalid too.
    return !(band.lower > 0) || !(band.upper > 0) || band.lower >= band.upper;
}

bool canSave(double currentPrice, Band band)
{
    return currentPrice > 0 && !isBandInvalid(band);
}

QString formattedPrice(double value)
{
    // The editor shows prices as the alert will say them.
    return PriceAlerting::formattedAlertPrice(value);
}

QString positionLine(const Position &position)
{
    const QString symbol = position.symbol ? position.symbol->trimmed() : QString();
    return position.name + u" · "_s + (symbol.isEmpty() ? u"未设置代码"_s : symbol.toUpper());
}

QString priceText(double value)
{
    return Numbers::decimal(value, 3);
}

std::optional<double> parsePrice(const QString &text)
{
    const std::optional<double> typed = NumberInput::reading(text, NumberRange::price());
    if (!typed)
        return std::nullopt;
    // Going through the box's own text makes the stored number equal the shown one: 12.3456
    // becomes 12.346.
    return Numbers::parseDouble(priceText(*typed));
}

std::optional<QString> priceRefusal(const QString &text)
{
    if (text.trimmed().isEmpty())
        return u"请输入价格"_s;
    return NumberInput::refusal(text, NumberRange::price());
}

Draft::Draft(double currentPrice, const std::optional<PriceAlertRule> &existingRule)
    : m_currentPrice(currentPrice)
    , m_step(priceStep(currentPrice))
    , m_isEnabled(existingRule ? existingRule->isEnabled : true)
    , m_hasExistingRule(existingRule.has_value())
{
    const Band proposed = proposedBand(currentPrice, m_step);
    const double a = existingRule ? existingRule->lowerPrice : proposed.lower;
    const double b = existingRule ? existingRule->upperPrice : proposed.upper;
    // A stored band with its prices swapped opens in order; stored prices are not snapped.
    m_band = {std::min(a, b), std::max(a, b)};
    // Needs the finished band: a stored rule far from the latest price widens the range until both
    // thumbs fit.
    m_range = sliderRange(currentPrice, m_step, m_band);
}

} // namespace PriceAlertEditorModel
