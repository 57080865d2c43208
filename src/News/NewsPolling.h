#pragma once

#include <chrono>

// The news loop's cadence: a refresh, then a wait of the user's interval
// (at least a minute), doubled per failed refresh in a row up to 16 times,
// never more than an hour.
namespace NewsPolling {

inline constexpr int kShortestIntervalMinutes = 1;
inline constexpr int kLargestBackoffExponent = 4;
inline constexpr int kLongestWaitMinutes = 60;
inline constexpr int kLargestFailureCount = 4;

// min(60, max(1, interval) × 2^min(failures, 4)) minutes.
int waitMinutes(int intervalMinutes, int consecutiveFailures);
std::chrono::minutes wait(int intervalMinutes, int consecutiveFailures);

} // namespace NewsPolling
