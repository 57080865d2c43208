#pragma once

#include "Foundation/Enumerations.h"
#include "Models/Currency.h"

#include <QLatin1StringView>
#include <QString>

#include <optional>

// One buy ("加仓") or one sell ("减仓") typed against a holding in its editor.
enum class HoldingAdjustmentKind { add, reduce };

template<>
struct EnumTraits<HoldingAdjustmentKind> {
    static constexpr std::array<EnumCase<HoldingAdjustmentKind>, 2> cases{{
        {HoldingAdjustmentKind::add, QLatin1StringView("add"), u"加仓"},
        {HoldingAdjustmentKind::reduce, QLatin1StringView("reduce"), u"减仓"},
    }};
};

// The holding after that trade: a quantity-weighted average cost on a buy,
// the cost kept on a partial sell and cleared on a full one. Pure; nothing
// here rounds (only the texts do).
namespace HoldingAdjustment {

// The symbol name of the kind's icon: "plus" or "minus".
QLatin1StringView icon(HoldingAdjustmentKind kind);

// What a save would store; none is no value.
struct AdjustedHolding {
    std::optional<double> quantity;
    std::optional<double> cost;

    bool operator==(const AdjustedHolding &other) const = default;
};

struct Inputs {
    // The holding before the trade (as the editor reads its fields).
    std::optional<double> quantity;
    std::optional<double> cost;
    HoldingAdjustmentKind kind = HoldingAdjustmentKind::add;
    // The trade as typed; it applies when its quantity gives a number above
    // zero and, for a buy, its price does too.
    QString tradeQuantity;
    QString tradePrice;
};

// The holding as given when no complete trade is typed, or when the result
// would not be a finite, storable number (it is then refused, not stored).
AdjustedHolding adjustedHolding(const Inputs &inputs);

// ≥ 1000: two decimals always ("1500.00"); ≥ 1: up to four; below 1: up to
// six, trailing zeros dropped. "--" for a value that is not finite.
QString formatNumber(double value);

// "保存后数量 400，均价成本 8.5 USD"; "--" for a missing figure.
QString previewText(const AdjustedHolding &holding, PositionCurrency currency);

} // namespace HoldingAdjustment
