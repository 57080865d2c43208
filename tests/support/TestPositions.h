#pragma once

#include "Models/Position.h"

#include <optional>

// Holdings as the tests make them.
namespace TestPositions {

// Named `name`, with its code (or none), market value and day change.
inline Position holding(const QString &name, std::optional<QString> symbol, double value = 1000, double change = 1)
{
    Position position;
    position.name = name;
    position.symbol = std::move(symbol);
    position.value = value;
    position.change = change;
    return position;
}

// Named after its code, nothing else set.
inline Position coded(const QString &symbol)
{
    return holding(symbol, symbol, 0, 0);
}

} // namespace TestPositions
