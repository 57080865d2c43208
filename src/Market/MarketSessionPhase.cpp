/*
 * Maps each market phase to its display label, its tag colour and whether its quotes move the
 * shown price.
 */
#include "Market/MarketSessionPhase.h"

namespace MarketSessionPhases {

QString label(MarketSessionPhase phase)
{
    return Enum::label(phase);
}

QColor color(MarketSessionPhase phase)
{
    // No default branch, so compilers that check enum switches can point out a newly added phase
    // that is not handled here.
    switch (phase) {
    case MarketSessionPhase::preMarket:
        return QColor::fromRgbF(1.0f, 0.70f, 0.16f);
    case MarketSessionPhase::regular:
        return QColor::fromRgbF(0.24f, 0.78f, 0.28f);
    case MarketSessionPhase::middayBreak:
        return QColor::fromRgbF(0.78f, 0.66f, 0.34f);
    case MarketSessionPhase::afterHours:
        return QColor::fromRgbF(0.57f, 0.32f, 1.0f);
    case MarketSessionPhase::overnight:
        return QColor::fromRgbF(0.21f, 0.54f, 1.0f);
    case MarketSessionPhase::closed:
    case MarketSessionPhase::unknown:
        break;
    }
    // Closed, unknown and values outside the enum share this translucent white.
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.46f);
}

bool shouldRefreshLatestPrice(MarketSessionPhase phase)
{
    switch (phase) {
    case MarketSessionPhase::preMarket:
    case MarketSessionPhase::regular:
    case MarketSessionPhase::afterHours:
    case MarketSessionPhase::overnight:
        return true;
    // Prices stand still over the midday break, so it counts with the closed phases although
    // trading resumes the same day.
    case MarketSessionPhase::middayBreak:
    case MarketSessionPhase::closed:
    case MarketSessionPhase::unknown:
        break;
    }
    return false;
}

} // namespace MarketSessionPhases
