/*
 * Checks how a coroutine sleep ends, by the clock or by its token, and how long a token's
 * callbacks stay registered. sleeper writes to an optional that is empty while the sleep runs,
 * then true after the full delay or false after a cancel. Time moves through the FakeClock, so a
 * 60 s sleep costs no real waiting.
 */
#include "Foundation/Cancellation.h"

#include "fakes/FakeClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Runs a sleep in the background and records how it ended.
QCoro::Task<> sleeper(std::optional<bool> &outcome, std::chrono::milliseconds delay, CancellationToken token)
{
    outcome = co_await sleepFor(delay, token);
}
} // namespace

TEST(Cancellation, sleepEndsWhenTheClockPassesTheDelay)
{
    FakeClock clock;
    std::optional<bool> outcome;
    auto task = sleeper(outcome, 3s, {});
    clock.advance(2999ms);
    EXPECT_FALSE(outcome.has_value());
    clock.advance(1ms);
    EXPECT_EQ(outcome, true);
}

TEST(Cancellation, cancellingEndsTheSleepAtOnceWithoutTheClock)
{
    FakeClock clock;
    CancellationSource source;
    std::optional<bool> outcome;
    auto task = sleeper(outcome, 60s, source.token());
    source.cancel();
    EXPECT_FALSE(outcome.has_value()) << "resumes from the event loop, not inside cancel()";
    QCoreApplication::processEvents();
    EXPECT_EQ(outcome, false);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(Cancellation, alreadyCancelledTokenDoesNotSleep)
{
    FakeClock clock;
    CancellationSource source;
    source.cancel();
    std::optional<bool> outcome;
    auto task = sleeper(outcome, 60s, source.token());
    EXPECT_EQ(outcome, false);
}

TEST(Cancellation, registrationsEndWithTheirScope)
{
    CancellationSource source;
    int calls = 0;
    {
        auto registration = source.token().onCancel([&calls] { ++calls; });
    }
    auto kept = source.token().onCancel([&calls] { calls += 10; });
    source.cancel();
    // The second cancel must not run the callback again, or calls would be 20; a total of 11 would
    // mean the dropped registration still fired.
    source.cancel();
    EXPECT_EQ(calls, 10);
}
