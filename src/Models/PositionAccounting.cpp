/*
 * Values holdings in yuan and derives profit and return figures from one context. A holding's
 * native value comes from its quantity and live price, or else from its stored value, and the
 * exchange rate turns it into CNY. The portfolio return and day profit work on the list from
 * returnPositions, which may leave out US holdings. The displayable variants take their changes
 * from live quotes alone, while totalReturn and estimatedDayProfit fall back to stored changes.
 */
#include "Models/PositionAccounting.h"

namespace PositionAccounting {

namespace {

// The pointer leads into the context's hash, so it must not outlive the context or a change to
// that hash. Null means that the holding has no snapshot.
const PositionMarketSnapshot *snapshotOf(const Position &position, const PositionAccountingContext &context)
{
    const auto it = context.positionMarkets.constFind(position.id);
    return it == context.positionMarkets.cend() ? nullptr : &*it;
}

bool isUSHolding(const Position &position)
{
    // A holding without a symbol counts as not US and so stays in the return even when US holdings
    // are left out.
    return position.symbol && Currency::hasMarketPrefix(*position.symbol, QLatin1StringView("us"));
}

// Value-weighted mean of the changes, or their plain mean when the weights
// carry no information (all zero, negative or not a number).
double weightedMean(const QList<std::pair<double, double>> &valueAndChange)
{
    double weight = 0;
    for (const auto &[value, change] : valueAndChange)
        weight += value;
    double sum = 0;
    // A NaN total fails this comparison too and ends in the plain mean. With weights, (100, +2)
    // and (300, -2) give (200 - 600) / 400 = -1.
    if (weight > 0) {
        for (const auto &[value, change] : valueAndChange)
            sum += value * change;
        return sum / weight;
    }
    for (const auto &[value, change] : valueAndChange)
        sum += change;
    // The list must not be empty, or this divides by zero; both callers return early in that case.
    return sum / double(valueAndChange.size());
}

} // namespace

PositionCurrency currency(const Position &position)
{
    return Currency::forSymbol(position.symbol);
}

double exchangeRateToCNY(const Position &position, const PositionAccountingContext &context)
{
    const PositionCurrency code = currency(position);
    const auto it = context.currencyRates.constFind(Currency::code(code));
    // A rate in the context wins; the built-in default keeps a holding valued when its currency
    // has no entry.
    return it == context.currencyRates.cend() ? Currency::defaultCNYRate(code) : *it;
}

double currentNativeValue(const Position &position, const PositionAccountingContext &context)
{
    // Without a positive quantity a live price cannot be turned into a holding's value, so the
    // stored value is used. The same happens when the price is absent or not positive.
    if (position.quantity && *position.quantity > 0) {
        const PositionMarketSnapshot *snapshot = snapshotOf(position, context);
        if (snapshot && snapshot->currentPrice && *snapshot->currentPrice > 0)
            return *position.quantity * *snapshot->currentPrice;
    }
    // A negative stored value counts as 0, which keeps it from reducing the totals or acting as a
    // negative weight.
    return std::max(0.0, position.value);
}

double currentValue(const Position &position, const PositionAccountingContext &context)
{
    return currentNativeValue(position, context) * exchangeRateToCNY(position, context);
}

std::optional<ProfitLoss> unrealizedProfitLoss(const Position &position, const PositionAccountingContext &context)
{
    if (!(position.quantity && *position.quantity > 0 && position.costPrice && *position.costPrice > 0))
        return std::nullopt;
    const double cost = *position.quantity * *position.costPrice;
    const double native = currentNativeValue(position, context);
    // The product can underflow to 0 and the value can be 0; written as a negation, the test also
    // turns away NaN before the division.
    if (!(cost > 0 && native > 0))
        return std::nullopt;
    // 100 units bought at 10 and now at 12 give cost 1000 and native 1200: the amount is 200 times
    // the rate, the percentage 20. The percentage needs no rate, since both sides are in the
    // holding's own currency.
    return ProfitLoss{(native - cost) * exchangeRateToCNY(position, context), (native / cost - 1) * 100};
}

double todayChange(const Position &position, const PositionAccountingContext &context)
{
    const PositionMarketSnapshot *snapshot = snapshotOf(position, context);
    if (snapshot && snapshot->changePercent)
        return *snapshot->changePercent;
    return position.change;
}

std::optional<double> displayableTodayChange(const Position &position, const PositionAccountingContext &context)
{
    const PositionMarketSnapshot *snapshot = snapshotOf(position, context);
    // There is no fallback to position.change here: a quote with a price but no percentage gives
    // nullopt, so stored figures are not shown as today's move.
    if (snapshot && snapshot->currentPrice)
        return snapshot->changePercent;
    return std::nullopt;
}

QList<Position> returnPositions(const PositionAccountingContext &context)
{
    if (context.includeUSInReturn)
        return context.positions;
    QList<Position> out;
    for (const Position &position : context.positions)
        if (!isUSHolding(position))
            out.append(position);
    return out;
}

double totalPositionValue(const PositionAccountingContext &context)
{
    double total = 0;
    // Runs over all positions, so US holdings count towards the total value even when
    // includeUSInReturn is false.
    for (const Position &position : context.positions)
        total += currentValue(position, context);
    return total;
}

double totalReturn(const PositionAccountingContext &context)
{
    const QList<Position> counted = returnPositions(context);
    if (counted.isEmpty())
        return 0;
    QList<std::pair<double, double>> pairs;
    // The weights are CNY values, which makes holdings in different currencies comparable.
    for (const Position &position : counted)
        pairs.append({currentValue(position, context), todayChange(position, context)});
    return weightedMean(pairs);
}

std::optional<double> displayableTotalReturn(const PositionAccountingContext &context)
{
    QList<std::pair<double, double>> pairs;
    // A holding without a live change is left out of both the sum and the weights; counting it as
    // 0 would pull the mean towards zero.
    for (const Position &position : returnPositions(context))
        if (const auto change = displayableTodayChange(position, context))
            pairs.append({currentValue(position, context), *change});
    if (pairs.isEmpty())
        return std::nullopt;
    return weightedMean(pairs);
}

double estimatedDayProfit(const PositionAccountingContext &context)
{
    double total = 0;
    for (const Position &position : returnPositions(context)) {
        const double value = currentValue(position, context);
        const double change = todayChange(position, context);
        // A fall of 99 % or more says nothing usable about yesterday's value.
        // Tested on the change itself: 1 + (-99)/100 is slightly above 0.01.
        if (!(value > 0 && change > -99))
            continue;
        const double growth = 1 + change / 100;
        // Value / growth is yesterday's value: 110 after a rise of 10 % was 100, so 10 is added.
        total = total + value - value / growth;
    }
    return total;
}

} // namespace PositionAccounting
