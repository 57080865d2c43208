#pragma once

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Cooperative cancellation for coroutines on the GUI thread. A source hands
// out tokens; cancelling the source runs every registered callback once.
class CancellationToken;

class CancellationSource {
public:
    CancellationSource();
    CancellationToken token() const;
    void cancel();
    bool isCancelled() const;

private:
    friend class CancellationToken;
    struct State;
    std::shared_ptr<State> m_state;
};

class CancellationToken {
public:
    // A token that is never cancelled.
    CancellationToken() = default;

    bool isCancelled() const;

    // Keeps a callback registered while it lives.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration &&other) noexcept;
        Registration &operator=(Registration &&other) noexcept;
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;
        ~Registration();
        void reset();

    private:
        friend class CancellationToken;
        std::weak_ptr<CancellationSource::State> m_state;
        quint64 m_id = 0;
    };

    // Runs callback when the source is cancelled (at once if it already is).
    [[nodiscard]] Registration onCancel(std::function<void()> callback) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<CancellationSource::State> state) : m_state(std::move(state)) { }
    std::shared_ptr<CancellationSource::State> m_state;
};

// Waits on Clock::current(). Returns true when the full delay elapsed, false
// when the token was cancelled first (the wait then ends at once).
QCoro::Task<bool> sleepFor(std::chrono::milliseconds delay, CancellationToken token = {});
