/*
 * Checks the scaled clock: the strict parser of its text setting, and a clock that runs faster
 * than real time from a chosen start. A refused setting has to come with an error text, an
 * accepted one without. The running tests wait in real time through Qt's event loop, so their
 * limits leave room for a slow machine.
 */
#include "Foundation/Clock.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

struct ParseCase {
    const char *text;
    std::optional<ScaledClock::Setting> expected; // nullopt: refused
};

} // namespace

TEST(ScaledClock, readsItsSettingStrictly)
{
    // The second case is the same instant as the first, written at +08:00 and with blanks that are
    // dropped; a missing speed becomes 1.
    const ParseCase cases[] = {
        {"start=2026-03-10T00:00:00Z,speed=100", ScaledClock::Setting{utc("2026-03-10T00:00:00Z"), 100}},
        {" speed = 2.5 , start = 2026-03-10T08:00:00+08:00 ", ScaledClock::Setting{utc("2026-03-10T00:00:00Z"), 2.5}},
        {"start=2026-03-10T00:00:00.250Z", ScaledClock::Setting{utc("2026-03-10T00:00:00.250Z"), 1}},
        {"start=2026-03-10T00:00:00", std::nullopt},       // no offset: a different instant on every machine
        {"start=yesterday", std::nullopt},
        {"speed=0", std::nullopt},
        {"speed=-5", std::nullopt},
        {"speed=nan", std::nullopt},
        {"speed=inf", std::nullopt},
        {"speed=10001", std::nullopt},
        {"speed=1e2x", std::nullopt},
        {"speed=100,speed=200", std::nullopt},
        {"speed=100,pace=2", std::nullopt},
        {"speed", std::nullopt},
        {"speed=100,", std::nullopt},
    };
    for (const ParseCase &c : cases) {
        QString error;
        const auto setting = ScaledClock::parse(QString::fromUtf8(c.text), &error);
        EXPECT_EQ(setting, c.expected) << c.text;
        EXPECT_EQ(error.isEmpty(), c.expected.has_value()) << c.text << ": " << error.toStdString();
    }
}

TEST(ScaledClock, speedOnlyStartsNow)
{
    // Without a start the clock begins at the moment of parsing, which can't lie before a time
    // taken just earlier.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const auto setting = ScaledClock::parse(u"speed=3"_s);
    ASSERT_TRUE(setting);
    EXPECT_GE(setting->start, before);
    EXPECT_EQ(setting->speed, 3);
}

TEST(ScaledClock, timeStartsAtTheGivenInstantAndRunsFaster)
{
    const QDateTime start = utc("2026-03-10T00:00:00Z");
    ScaledClock clock({start, 1000});
    EXPECT_GE(clock.now(), start);
    // At 1000 times the speed an hour takes 3.6 real seconds, the slack this check has.
    EXPECT_LT(clock.now(), start.addSecs(3600)) << "no real hour has passed";
    QTest::qWait(20);
    EXPECT_GE(clock.now(), start.addSecs(20)) << "20 real ms are at least 20 seconds";
}

TEST(ScaledClock, programTimersRunFasterAndTimeoutsAtRealSpeed)
{
    ScaledClock clock({utc("2026-03-10T00:00:00Z"), 1000});
    bool polled = false;
    bool timedOut = false;
    // Ten seconds of the program's time, and a peer given a third of a real second.
    const auto poll = clock.schedule(10s, [&] { polled = true; });
    const auto timeout = clock.scheduleTimeout(300ms, [&] { timedOut = true; });
    // The 250 ms allowed here stay below the 300 ms of the timeout, which must still be pending
    // afterwards.
    EXPECT_TRUE(QTest::qWaitFor([&] { return polled; }, 250)) << "10 s at 1000x is 10 real ms";
    EXPECT_FALSE(timedOut) << "a peer's time is not sped up";
    EXPECT_TRUE(QTest::qWaitFor([&] { return timedOut; }, 5000));
    // Coarse timers may fire a little early.
    EXPECT_GE(clock.now(), utc("2026-03-10T00:04:00Z"));
}
