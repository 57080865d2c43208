/*
 * Keeps pending callbacks in a map sorted by due time, so the first entry is the next to fire.
 * schedule() adds an entry and returns a handle that can remove it. advance() takes due entries
 * out one at a time and sets the clock to each due time before its callback runs.
 */
#include "fakes/FakeClock.h"

#include <QCoreApplication>

class FakeClock::FakeTimer final : public Clock::Timer {
public:
    FakeTimer(FakeClock *clock, std::pair<qint64, quint64> key) : m_clock(clock), m_key(key) { }
    ~FakeTimer() override { cancel(); }
    void cancel() override
    {
        // A timer that has fired is no longer in the map, so cancelling it late does nothing.
        if (m_clock)
            m_clock->m_timers.erase(m_key);
        m_clock = nullptr;
    }

private:
    FakeClock *m_clock;
    std::pair<qint64, quint64> m_key;
};

FakeClock::FakeClock(QDateTime start)
    : m_now(start.toUTC())
{
    Clock::setCurrent(this);
}

FakeClock::~FakeClock()
{
    Clock::setCurrent(nullptr);
}

std::unique_ptr<Clock::Timer> FakeClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback)
{
    // A negative delay counts as zero, and the sequence keeps timers with equal due times in the
    // order they were scheduled.
    const std::pair<qint64, quint64> key{m_now.toMSecsSinceEpoch() + std::max<qint64>(0, delay.count()), m_sequence++};
    m_timers.emplace(key, Entry{std::move(callback)});
    return std::make_unique<FakeTimer>(this, key);
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_now.toMSecsSinceEpoch() + by.count();
    QCoreApplication::processEvents();
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        // Extracted before the call, so the callback can schedule or cancel without touching its
        // own entry.
        auto node = m_timers.extract(m_timers.begin());
        // setNow() may already have passed the due time; the clock must not step back to it.
        m_now = QDateTime::fromMSecsSinceEpoch(std::max(node.key().first, m_now.toMSecsSinceEpoch()), Qt::UTC);
        node.mapped().callback();
        QCoreApplication::processEvents();
    }
    m_now = QDateTime::fromMSecsSinceEpoch(target, Qt::UTC);
    QCoreApplication::processEvents();
}

bool FakeClock::advanceToNextTimer()
{
    if (m_timers.empty())
        return false;
    advance(std::chrono::milliseconds(std::max<qint64>(0, m_timers.begin()->first.first - m_now.toMSecsSinceEpoch())));
    return true;
}

QDateTime FakeClock::nextDue() const
{
    return m_timers.empty() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(m_timers.begin()->first.first, Qt::UTC);
}
