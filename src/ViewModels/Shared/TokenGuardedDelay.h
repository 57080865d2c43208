#pragma once

#include "Foundation/Clock.h"

#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>

// Delayed view work that runs only while its token is still current: every
// request and every event that voids the pending one takes a fresh token, and
// the work, when it falls due, does nothing if its own token is no longer the
// current one. Timed on Clock::current().
class TokenGuardedDelay {
public:
    // A fresh token: whatever is pending will find it changed.
    void renew() { m_token = QUuid::createUuid(); }
    const QUuid &token() const { return m_token; }

    // Takes a fresh token and runs `work` after `delay` if it is still current.
    void schedule(std::chrono::milliseconds delay, std::function<void()> work)
    {
        renew();
        // A pending piece holds a token that renew() just made stale, so dropping its timer changes nothing.
        m_timer = Clock::current().schedule(delay, [this, mine = m_token, work = std::move(work)] {
            if (m_token == mine)
                work();
        });
    }

private:
    QUuid m_token = QUuid::createUuid();
    std::unique_ptr<Clock::Timer> m_timer;
};
