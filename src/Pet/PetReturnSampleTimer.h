#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// The one 3-second tick every pet view samples its return on, so all pets
// sample at the same instants. It runs on Clock::current() only while some
// view listens, and stays on its first phase: ticks fall at whole multiples
// of the interval from the moment the first listener came.
namespace PetReturnSampleTimer {

inline constexpr std::chrono::milliseconds interval{3000};

// Ends the listening when destroyed.
class Subscription {
public:
    virtual ~Subscription() = default;
};

std::unique_ptr<Subscription> subscribe(std::function<void(const QDateTime &tick)> listener);

int listenerCount();

} // namespace PetReturnSampleTimer
