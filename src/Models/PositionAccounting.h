#pragma once

#include "Models/Currency.h"
#include "Models/Position.h"

#include <QList>

#include <optional>

// Everything a valuation formula reads, captured once per query.
struct PositionAccountingContext {
    QList<Position> positions;
    PositionMarkets positionMarkets;
    RateTable currencyRates;
    bool includeUSInReturn = true;
};

// Valuation and return formulas. Pure functions; amounts in CNY unless named
// "native", percentages as plain numbers (1.5 means +1.5 %).
namespace PositionAccounting {

struct ProfitLoss {
    double amount = 0;  // CNY
    double percent = 0;
};

PositionCurrency currency(const Position &position);
double exchangeRateToCNY(const Position &position, const PositionAccountingContext &context);
double currentNativeValue(const Position &position, const PositionAccountingContext &context);
double currentValue(const Position &position, const PositionAccountingContext &context);
std::optional<ProfitLoss> unrealizedProfitLoss(const Position &position, const PositionAccountingContext &context);
double todayChange(const Position &position, const PositionAccountingContext &context);
std::optional<double> displayableTodayChange(const Position &position, const PositionAccountingContext &context);

QList<Position> returnPositions(const PositionAccountingContext &context);
double totalPositionValue(const PositionAccountingContext &context);
double totalReturn(const PositionAccountingContext &context);
std::optional<double> displayableTotalReturn(const PositionAccountingContext &context);
double estimatedDayProfit(const PositionAccountingContext &context);

} // namespace PositionAccounting
