#pragma once

#include "Foundation/Clock.h"

#include <map>

// A clock that only moves when told. Timers fire in time order as advance()
// passes them; callbacks may schedule more timers, which fire in the same call
// if they fall due. Installs itself as Clock::current() while it lives.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime::fromString(QStringLiteral("2026-03-09T02:00:00Z"), Qt::ISODate));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;

    void setNow(const QDateTime &instant) { m_now = instant.toUTC(); }
    // Moves time forward, firing due timers in order. Between timers it lets
    // Qt deliver posted events, so coroutines resumed by them run too.
    void advance(std::chrono::milliseconds by);
    // Fires every pending timer due up to the next one, if any.
    bool advanceToNextTimer();

    int pendingTimers() const { return int(m_timers.size()); }
    // When the earliest pending timer falls due; invalid when none is pending.
    QDateTime nextDue() const;

private:
    class FakeTimer;
    struct Entry {
        std::function<void()> callback;
    };
    QDateTime m_now;
    quint64 m_sequence = 0;
    // (due ms since epoch, sequence) -> callback
    std::map<std::pair<qint64, quint64>, Entry> m_timers;
};
