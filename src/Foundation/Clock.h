#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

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

    // Like schedule(), for a limit on waiting for something outside the
    // program (a peer's answer). A sped-up clock runs these at real speed:
    // the peers are not sped up with it.
    virtual std::unique_ptr<Timer> scheduleTimeout(std::chrono::milliseconds delay, std::function<void()> callback)
    {
        return schedule(delay, std::move(callback));
    }

    static Clock &current();
    // Installs a clock (tests); nullptr restores the system clock. Not owned.
    static void setCurrent(Clock *clock);
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
};

// A testing aid: the program's time starting at a chosen instant and running
// `speed` times as fast as real time, so a day passes in minutes. Set with
// TALLYPUP_CLOCK="start=2026-03-10T00:00:00Z,speed=100", read once at start.
class ScaledClock final : public Clock {
public:
    struct Setting {
        QDateTime start;
        double speed = 1;
        bool operator==(const Setting &) const = default;
    };

    static constexpr double kMaxSpeed = 10000;

    // "start=<ISO 8601 instant with its offset>,speed=<factor>", either part
    // optional (start: now, speed: 1). nullopt, and why in error, otherwise.
    static std::optional<Setting> parse(QStringView text, QString *error = nullptr);
    // The clock TALLYPUP_CLOCK asks for; nullptr when unset or unusable (said on stderr).
    static std::unique_ptr<ScaledClock> fromEnvironment();

    explicit ScaledClock(Setting setting);

    QDateTime now() const override;
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    std::unique_ptr<Timer> scheduleTimeout(std::chrono::milliseconds delay, std::function<void()> callback) override;

private:
    Setting m_setting;
    QElapsedTimer m_elapsed;
};
