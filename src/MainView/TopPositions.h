#pragma once

#include "Models/Position.h"

#include <QList>

// The three holdings with the largest stored value, largest first (fewer when
// there are fewer); holdings of equal value keep their order. The stored
// value, not the live one: the pick moves only when a holding is edited.
namespace TopPositions {

inline constexpr qsizetype count = 3;

QList<Position> of(const QList<Position> &positions);

} // namespace TopPositions
