/*
 * Lets GUI-thread coroutines be told to stop, and gives them a sleep that ends early when they
 * are. A source and its tokens share one State through shared_ptr; a registration holds it only
 * weakly and names its callback by id. onCancel() files a callback there, and cancel() sets the
 * flag and runs what was filed. sleepFor() builds on both: its awaiter starts a timer and
 * registers a callback, and whichever comes first leads to the coroutine being resumed.
 */
#include "Foundation/Cancellation.h"

#include "Foundation/Clock.h"

#include <QTimer>

#include <coroutine>

struct CancellationSource::State {
    bool cancelled = false;
    // Ids start at 1, leaving 0 for a registration that holds nothing.
    quint64 nextId = 1;
    std::vector<std::pair<quint64, std::function<void()>>> callbacks;
};

CancellationSource::CancellationSource()
    : m_state(std::make_shared<State>())
{
}

CancellationToken CancellationSource::token() const
{
    return CancellationToken(m_state);
}

void CancellationSource::cancel()
{
    if (m_state->cancelled)
        return;
    // Set before any callback runs, so that one asking isCancelled() gets true and a callback
    // registered meanwhile runs at once.
    m_state->cancelled = true;
    // Callbacks may unregister others; take them out first.
    auto callbacks = std::move(m_state->callbacks);
    m_state->callbacks.clear();
    for (auto &entry : callbacks)
        entry.second();
}

bool CancellationSource::isCancelled() const
{
    return m_state->cancelled;
}

bool CancellationToken::isCancelled() const
{
    return m_state && m_state->cancelled;
}

CancellationToken::Registration CancellationToken::onCancel(std::function<void()> callback) const
{
    Registration registration;
    if (!m_state)
        return registration;
    // Too late to file: the callback runs inside this call, before the caller has the
    // registration, which stays empty.
    if (m_state->cancelled) {
        callback();
        return registration;
    }
    registration.m_state = m_state;
    registration.m_id = m_state->nextId++;
    m_state->callbacks.emplace_back(registration.m_id, std::move(callback));
    return registration;
}

CancellationToken::Registration::Registration(Registration &&other) noexcept
    : m_state(std::move(other.m_state))
    , m_id(std::exchange(other.m_id, 0))
{
}

CancellationToken::Registration &CancellationToken::Registration::operator=(Registration &&other) noexcept
{
    if (this != &other) {
        // Drops the callback held so far; overwriting the id first would leave it filed with no
        // way to remove it.
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancellationToken::Registration::~Registration()
{
    reset();
}

void CancellationToken::Registration::reset()
{
    if (auto state = m_state.lock()) {
        std::erase_if(state->callbacks, [this](const auto &entry) { return entry.first == m_id; });
    }
    m_state.reset();
    m_id = 0;
}

namespace {

// Resumes the waiting coroutine from the timer, or, on cancellation, from the
// event loop: resuming inside cancel() would run the loop body re-entrantly.
class SleepAwaiter {
public:
    SleepAwaiter(std::chrono::milliseconds delay, CancellationToken token)
        : m_delay(delay)
        , m_token(std::move(token))
    {
    }

    // A token already cancelled skips the suspension: no timer starts, and await_resume() gives
    // false.
    bool await_ready() const { return m_token.isCancelled(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        m_handle = handle;
        m_timer = Clock::current().schedule(m_delay, [this] { finish(); });
        m_registration = m_token.onCancel([this] {
            if (m_timer)
                m_timer->cancel();
            QTimer::singleShot(0, Qt::CoarseTimer, [handle = m_handle] { handle.resume(); });
        });
    }

    bool await_resume()
    {
        m_registration.reset();
        m_timer.reset();
        return !m_token.isCancelled() && m_elapsed;
    }

private:
    void finish()
    {
        m_elapsed = true;
        // Unregistered first, so a cancel() from the resumed coroutine cannot queue a second
        // resumption.
        m_registration.reset();
        m_handle.resume();
    }

    std::chrono::milliseconds m_delay;
    CancellationToken m_token;
    std::coroutine_handle<> m_handle;
    std::unique_ptr<Clock::Timer> m_timer;
    CancellationToken::Registration m_registration;
    bool m_elapsed = false;
};

} // namespace

QCoro::Task<bool> sleepFor(std::chrono::milliseconds delay, CancellationToken token)
{
    co_return co_await SleepAwaiter(delay, std::move(token));
}
