/*
 * Runs the output monitor against a private sound server, changes the default sink and compares
 * the routes it reports. A route is a name and whether it is headphones. The first is known as
 * soon as the monitor is made; later ones come through onRouteChange, which RouteLog collects.
 */
#include "Platform/PulseAudioOutputMonitor.h"

#include "support/PrivateSoundServers.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every route the monitor reports, in order.
struct RouteLog {
    // The callback holds this log's address, so the log must stay where it was made for as long as
    // routes are reported.
    explicit RouteLog(PulseAudioOutputMonitor &monitor)
    {
        monitor.onRouteChange = [this](const AudioOutputRoute &route) { routes.append(route); };
    }
    // Returns once at least count routes are in. A surplus one passes here and shows only when the
    // whole list is compared.
    bool waitFor(int count, int milliseconds = 5000)
    {
        return QTest::qWaitFor([&] { return routes.size() >= count; }, milliseconds);
    }
    QList<AudioOutputRoute> routes;
};

class PulseAudioOutputMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString whyNot = audio.start();
        // A skip in SetUp() keeps the test body from running as well.
        if (!whyNot.isEmpty())
            GTEST_SKIP() << "no sound server for this test: " << whyNot.toStdString();
        ASSERT_TRUE(audio.addNullSink(u"desk"_s, {{u"device.description"_s, u"Desk Speakers"_s},
                                                  {u"device.form_factor"_s, u"speaker"_s}}));
        ASSERT_TRUE(audio.addNullSink(u"headset"_s, {{u"device.description"_s, u"USB Audio"_s},
                                                     {u"device.form_factor"_s, u"headset"_s}}));
        // This sink has no form factor, yet the test below expects headphones, so the names alone
        // have to tell.
        ASSERT_TRUE(audio.addNullSink(u"buds"_s, {{u"device.description"_s, u"Galaxy Buds2 Pro"_s}}));
        ASSERT_TRUE(audio.setDefaultSink(u"desk"_s));
    }

    PrivatePulseAudio audio;
};

} // namespace

TEST_F(PulseAudioOutputMonitorTest, reportsEachNewDefaultOutputOnceAndNothingElse)
{
    PulseAudioOutputMonitor monitor(audio.address(), Clock::current());
    // The first route is there at once and is not reported.
    EXPECT_EQ(monitor.currentRoute(), (AudioOutputRoute{u"Desk Speakers"_s, false}));
    RouteLog log(monitor);

    ASSERT_TRUE(audio.setDefaultSink(u"headset"_s));
    ASSERT_TRUE(log.waitFor(1));
    // A change that leaves name and kind as they are says nothing.
    ASSERT_TRUE(audio.pactl({u"set-sink-volume"_s, u"headset"_s, u"50%"_s}));
    ASSERT_TRUE(audio.setDefaultSink(u"buds"_s));
    ASSERT_TRUE(log.waitFor(2));
    ASSERT_TRUE(audio.setDefaultSink(u"desk"_s));
    ASSERT_TRUE(log.waitFor(3));
    // Gives a surplus report time to arrive before the list is compared.
    QTest::qWait(300);

    const QList<AudioOutputRoute> expected{
        {u"USB Audio"_s, true},
        {u"Galaxy Buds2 Pro"_s, true},
        {u"Desk Speakers"_s, false},
    };
    EXPECT_EQ(log.routes, expected);
    EXPECT_EQ(monitor.currentRoute(), expected.constLast());
}

TEST_F(PulseAudioOutputMonitorTest, aServerThatGoesAwayIsNoOutputUntilItComesBack)
{
    PulseAudioOutputMonitor monitor(audio.address(), Clock::current());
    ASSERT_TRUE(monitor.isConnected());
    RouteLog log(monitor);

    audio.stop();
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.routes.constLast(), AudioOutputRoute::unavailable());
    EXPECT_FALSE(monitor.isConnected());

    ASSERT_EQ(audio.start(), QString());
    ASSERT_TRUE(audio.addNullSink(u"phones"_s, {{u"device.description"_s, u"Headphones"_s}}));
    ASSERT_TRUE(audio.setDefaultSink(u"phones"_s));
    // Tried again after kFirstRetry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.currentRoute().name == u"Headphones"; }, 8000));
    EXPECT_TRUE(monitor.currentRoute().isHeadphones);
    EXPECT_TRUE(monitor.isConnected());
}

TEST(PulseAudioOutputMonitorWithoutServer, isNoOutputAtOnce)
{
    // No socket exists at this path. The event loop does not run before the checks, so the
    // constructor itself has to settle on no output.
    PulseAudioOutputMonitor monitor(u"unix:/nonexistent/tallypup/native"_s, Clock::current());
    EXPECT_EQ(monitor.currentRoute(), AudioOutputRoute::unavailable());
    EXPECT_FALSE(monitor.isConnected());
}
