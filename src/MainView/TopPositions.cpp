#include "MainView/TopPositions.h"

#include <algorithm>
#include <cmath>

namespace TopPositions {

QList<Position> of(const QList<Position> &positions)
{
    QList<Position> sorted = positions;
    // A value that is not a number sorts last instead of breaking the order.
    auto key = [](const Position &p) { return std::isnan(p.value) ? -HUGE_VAL : p.value; };
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Position &a, const Position &b) { return key(a) > key(b); });
    if (sorted.size() > count)
        sorted.resize(count);
    return sorted;
}

} // namespace TopPositions
