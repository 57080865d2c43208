#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// The one source of time. Production code reads Clock::current(); tests
// install a fake that they move by hand, so nothing in a test sleeps.
class Clock {
public:
    // A pending callback. Destroying or cancelling the handle stops it.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual void cancel() = 0;
    };

    virtual ~Clock() = default;

    // Current instant, in UTC.
    virtual QDateTime now() const = 0;

    // Runs callback once, delay from now, on the GUI thread. Coarse precision:
    // every caller is polling or animating, none needs exact timing.
    virtual std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;

    static Clock &current();
    // Installs a clock (tests); nullptr restores the system clock. Not owned.
    static void setCurrent(Clock *clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
};
