#pragma once

#include "Market/MarketSessionPhase.h"

#include <QString>

// A symbol's market and phase as the session tags show them.
struct MarketSessionBadge {
    MarketSessionPhase phase = MarketSessionPhase::unknown;
    QString marketName;  // "A股", "港股", "美股" or "未知市场"
    QString detail;      // one-line explanation
    // The A-share or Hong Kong table lacks the resolved day's year, so only
    // weekends count as closed.
    bool isHolidayDataStale = false;

    QString label() const { return MarketSessionPhases::label(phase); }
    QColor color() const { return MarketSessionPhases::color(phase); }

    bool operator==(const MarketSessionBadge &other) const = default;
};
