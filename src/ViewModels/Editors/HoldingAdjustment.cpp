#include "ViewModels/Editors/HoldingAdjustment.h"

#include "Foundation/Numbers.h"
#include "ViewModels/Editors/NumberInput.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace HoldingAdjustment {

QLatin1StringView icon(HoldingAdjustmentKind kind)
{
    return kind == HoldingAdjustmentKind::add ? "plus"_L1 : "minus"_L1;
}

AdjustedHolding adjustedHolding(const Inputs &inputs)
{
    const AdjustedHolding asTyped{inputs.quantity, inputs.cost};
    const std::optional<double> q = NumberInput::number(inputs.tradeQuantity);
    const std::optional<double> p = NumberInput::number(inputs.tradePrice);
    // A sell keeps the remaining units' cost, so it needs no price; a buy does.
    if (!q || (!p && inputs.kind == HoldingAdjustmentKind::add))
        return asTyped;
    // A stored figure that is not above zero reads as no figure, as its field shows it.
    const double held = inputs.quantity && *inputs.quantity > 0 ? *inputs.quantity : 0;

    if (inputs.kind == HoldingAdjustmentKind::add) {
        const double cost = inputs.cost && *inputs.cost > 0 ? *inputs.cost : *p;
        const double total = held + *q;
        const double averageCost = (held * cost + *q * *p) / total;
        // Huge figures overflow or could never be stored: refuse the trade.
        if (!Numbers::isSane(total) || !Numbers::isSane(averageCost))
            return asTyped;
        return {total, averageCost};
    }
    const double remaining = std::max(0.0, held - *q);
    if (remaining > 0)
        return {remaining, inputs.cost};
    return {};
}

QString formatNumber(double value)
{
    if (!std::isfinite(value))
        return u"--"_s;
    // Qt's own printf formats in the C locale, whatever the user's.
    if (value >= 1000)
        return Numbers::fixed(value, 2);
    if (value >= 1)
        return NumberInput::trimmedTrailingZeros(Numbers::fixed(value, 4));
    return NumberInput::trimmedTrailingZeros(Numbers::fixed(value, 6));
}

QString previewText(const AdjustedHolding &holding, PositionCurrency currency)
{
    const QString quantity = holding.quantity ? formatNumber(*holding.quantity) : u"--"_s;
    const QString cost = holding.cost ? formatNumber(*holding.cost) : u"--"_s;
    return u"保存后数量 "_s + quantity + u"，均价成本 "_s + cost + u' ' + Enum::rawValue(currency);
}

} // namespace HoldingAdjustment
