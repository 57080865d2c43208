/*
 * Computes the news loop's wait by shifting a clamped interval and capping the result.
 */
#include "News/NewsPolling.h"

#include <algorithm>

namespace NewsPolling {

int waitMinutes(int intervalMinutes, int consecutiveFailures)
{
    const int base = std::clamp(intervalMinutes, kShortestIntervalMinutes, kLongestWaitMinutes);
    const int exponent = std::clamp(consecutiveFailures, 0, kLargestBackoffExponent);
    // Clamping first keeps the shift at or below 60 << 4 = 960. An interval of 5 gives 40 after
    // three failures and 60, not 80, after four.
    return std::min(kLongestWaitMinutes, base << exponent);
}

std::chrono::minutes wait(int intervalMinutes, int consecutiveFailures)
{
    return std::chrono::minutes(waitMinutes(intervalMinutes, consecutiveFailures));
}

} // namespace NewsPolling
