/*
 * Shares one timer among all listeners: subscribe() adds an entry to the list of a single static
 * Ticker, and the handle it returns takes the entry out again. Each tick runs fire(), which calls
 * the listeners, drops dead entries and schedules the next tick. Nothing here locks, so
 * subscribing, dropping handles and ticking belong on one thread.
 */
#include "Pet/PetReturnSampleTimer.h"

#include "Foundation/Clock.h"

#include <list>

namespace PetReturnSampleTimer {

namespace {

struct Listener {
    std::function<void(const QDateTime &)> callback;
    bool active = true;
};

struct Ticker {
    std::list<Listener> listeners;
    std::unique_ptr<Clock::Timer> timer;
    QDateTime phase;
    qint64 ticksSincePhase = 0;
    int firing = 0;

    void scheduleNext()
    {
        ++ticksSincePhase;
        // Counted from the phase and not from the last tick, so delays in firing do not add up.
        const QDateTime due = phase.addMSecs(ticksSincePhase * interval.count());
        const qint64 wait = std::max<qint64>(0, Clock::current().now().msecsTo(due));
        timer = Clock::current().schedule(std::chrono::milliseconds(wait), [this] { fire(); });
    }

    void fire()
    {
        const QDateTime now = Clock::current().now();
        ++firing;
        // Listeners may come and go from inside a callback; new ones wait for
        // the next tick, removed ones are skipped.
        auto it = listeners.begin();
        for (size_t n = listeners.size(); n > 0; --n, ++it)
            if (it->active)
                it->callback(now);
        --firing;
        // Handles destroyed during the loop only marked their entries, since erasing there could
        // break the iterator or destroy the callback that is running.
        listeners.remove_if([](const Listener &l) { return !l.active; });
        if (listeners.empty()) {
            timer.reset();
            return;
        }
        // A late tick does not shift the phase; missed ticks are skipped.
        while (phase.addMSecs(ticksSincePhase * interval.count()) <= now)
            ++ticksSincePhase;
        // scheduleNext() adds one again. A tick due at 3 s that fires at 10 s leaves 3 here, and
        // the next one is the fourth, due at 12 s.
        --ticksSincePhase;
        scheduleNext();
    }
};

Ticker &ticker()
{
    static Ticker instance;
    return instance;
}

class ListenerHandle final : public Subscription {
public:
    explicit ListenerHandle(std::list<Listener>::iterator entry) : m_entry(entry) { }
    ~ListenerHandle() override
    {
        Ticker &t = ticker();
        m_entry->active = false;
        if (t.firing == 0) {
            t.listeners.erase(m_entry);
            if (t.listeners.empty())
                t.timer.reset();
        }
    }

private:
    // Stays valid while other entries come and go, as std::list guarantees.
    std::list<Listener>::iterator m_entry;
};

} // namespace

std::unique_ptr<Subscription> subscribe(std::function<void(const QDateTime &tick)> listener)
{
    Ticker &t = ticker();
    const bool first = std::none_of(t.listeners.begin(), t.listeners.end(), [](const Listener &l) { return l.active; });
    t.listeners.push_back({std::move(listener), true});
    auto entry = std::prev(t.listeners.end());
    // During a tick the timer is still set, so a listener that arrives after the rest have left
    // keeps the old phase, and fire() schedules for it.
    if (first && !t.timer) {
        t.phase = Clock::current().now();
        t.ticksSincePhase = 0;
        t.scheduleNext();
    }
    return std::make_unique<ListenerHandle>(entry);
}

int listenerCount()
{
    const auto &listeners = ticker().listeners;
    return int(std::count_if(listeners.begin(), listeners.end(), [](const Listener &l) { return l.active; }));
}

} // namespace PetReturnSampleTimer
