/*
 * Runs a PetStore against fake event sources, speech and audio devices, and checks what its
 * session, market and news parts publish. The lifecycle tests set a flag on a fake, emit a signal
 * that carries no value, and then read the session. The broadcast tests act through preferences,
 * speech requests or a fake device. A route is read at once when a watch starts, but later device
 * changes arrive through the event loop, so those tests have to wait. One test uses the real
 * window events of the platform instead of a fake.
 */
#include "StoreTestSupport.h"

#include "Store/GuiApplicationEvents.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the fakes in the fixture so that a test can change them after the store has started. The
// store gets plain pointers to them and does not own them.
class LifecycleTest : public StoreTest {
protected:
    // Members of this class are destroyed before the inherited m_store. Resetting the store here
    // ends it while the fakes it points to still exist.
    void TearDown() override { m_store.reset(); }

    // The session takes its first reading during the start, so a test that needs other initial
    // flags must set them on the fakes before this call.
    PetStore &startObserved()
    {
        PetStoreServices services;
        services.applicationEvents = &app;
        services.workspaceEvents = &workspace;
        return start(std::move(services));
    }

    FakeApplicationEvents app;
    FakeWorkspaceEvents workspace;
};

} // namespace

TEST_F(LifecycleTest, observationStartsOnceAndTakesTheFirstReading)
{
    // Both flags are set before the start and no signal is emitted, so the values checked below
    // can come only from the first reading.
    app.active = false;
    app.anyWindowVisible = false;
    PetStore &store = startObserved();
    EXPECT_EQ(StoreTestAccess::observerCount(store.session()), 7);
    EXPECT_FALSE(store.session().isAppActive());
    EXPECT_FALSE(store.session().isPetWindowVisible());
    EXPECT_TRUE(store.session().isAppThrottled());

    // The flag changes without a signal. If the second start took a new reading, the spy would
    // count a change; if it connected again, the observer count would grow past 7.
    app.active = true;
    QSignalSpy activeChanges(&store.session(), &AppSession::isAppActiveChanged);
    store.session().startLifecycleObservation();
    EXPECT_EQ(StoreTestAccess::observerCount(store.session()), 7);
    EXPECT_EQ(activeChanges.count(), 0);

    // Becoming active is enough to end throttling, although anyWindowVisible is still false.
    emit app.didBecomeActive();
    EXPECT_FALSE(store.session().isAppThrottled());

    // Stopping drops the observers but keeps the last known state: the session still calls the app
    // active after a resign signal it no longer hears.
    store.session().stopLifecycleObservation();
    EXPECT_EQ(StoreTestAccess::observerCount(store.session()), 0);
    emit app.didResignActive();
    EXPECT_TRUE(store.session().isAppActive());
}

// Throttling here needs both conditions: the app is inactive and none of its windows is visible.
// The steps add them one at a time.
TEST_F(LifecycleTest, anInactiveAppIsThrottledOnlyOnceNoWindowCanBeSeen)
{
    PetStore &store = startObserved();
    QSignalSpy activeChanges(&store.session(), &AppSession::isAppActiveChanged);
    QSignalSpy visibleChanges(&store.session(), &AppSession::isPetWindowVisibleChanged);

    app.active = false;
    emit app.didResignActive();
    EXPECT_FALSE(store.session().isAppThrottled());

    // Visibility has not changed yet, so this report must not be announced, even though the signal
    // itself fired.
    emit app.windowOcclusionChanged();
    EXPECT_EQ(visibleChanges.count(), 0);

    // The signal has no argument, so the flag must change before it is emitted for the session to
    // find the new value.
    app.anyWindowVisible = false;
    emit app.windowOcclusionChanged();
    EXPECT_TRUE(store.session().isAppThrottled());
    emit app.windowOcclusionChanged();
    EXPECT_EQ(visibleChanges.count(), 1);

    // A repeated report changes nothing and announces nothing.
    emit app.didResignActive();
    EXPECT_EQ(activeChanges.count(), 1);
}

// Sleeping screens throttle an app that is active and visible, yet market data goes on being
// polled. Only the sleep of the whole system, tested next, stops the polling.
TEST_F(LifecycleTest, sleepingScreensThrottleButLeavePollingRunning)
{
    PetStore &store = startObserved();
    emit workspace.screensDidSleep();
    EXPECT_TRUE(store.session().isAppThrottled());
    EXPECT_TRUE(store.market().isMarketPolling());
    emit workspace.screensDidWake();
    EXPECT_FALSE(store.session().isAppThrottled());
}

TEST_F(LifecycleTest, systemSleepStopsPollingAndWakeRestartsItWithACleanFailureCount)
{
    PetStore &store = startObserved();
    // A count other than zero is needed to tell a wake that resets it from one that is ignored.
    StoreTestAccess::setMarketFailures(store.market(), 3);

    // A wake without a sleep before it is ignored, so the 3 failures stay.
    emit workspace.didWake();
    EXPECT_EQ(store.market().consecutiveMarketRefreshFailures(), 3);

    QSignalSpy asleepChanges(&store.session(), &AppSession::isSystemAsleepChanged);
    // The second report finds the session already asleep and must not announce the state again:
    // two signals, one change.
    emit workspace.willSleep();
    emit workspace.willSleep();
    EXPECT_EQ(asleepChanges.count(), 1);
    EXPECT_TRUE(store.session().isAppThrottled());
    EXPECT_FALSE(store.market().isMarketPolling());

    // This wake ends a real sleep, so it clears the 3 failures and starts polling again.
    emit workspace.didWake();
    EXPECT_FALSE(store.session().isSystemAsleep());
    EXPECT_EQ(store.market().consecutiveMarketRefreshFailures(), 0);
    EXPECT_TRUE(store.market().isMarketPolling());
}

TEST(GuiApplicationEvents, aShownWindowCountsAsVisibleAndHidingItIsReported)
{
    GuiApplicationEvents events;
    QSignalSpy changes(&events, &ApplicationEventSource::windowOcclusionChanged);
    QWindow window;
    window.resize(100, 100);
    window.show();
    // Exposure is up to the window system and takes time. Without it the checks below would mean
    // nothing, so the test ends here if it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(events.isAnyWindowVisible());
    // The report may arrive later than the exposure, and showing a window may cause more than one,
    // so the test waits for at least one and pins no exact count.
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.count() > 0; }, 1000));

    // Forgets the reports caused by showing, so that the next wait is about hiding.
    changes.clear();
    window.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.count() > 0; }, 1000));
    EXPECT_FALSE(events.isAnyWindowVisible());
}

TEST(BroadcastObservers, speechStopsAtOnceWhenTheBroadcastMayNoLongerPlay)
{
    // One action on a fresh store and the number of times speech must be stopped by it: 1 when the
    // action takes away the right to play, 0 when playing stays allowed.
    struct Case {
        const char *what;
        std::function<void(PetStore &)> act;
        int stops;
    };
    const Case cases[] = {
        {"broadcast switched off", [](PetStore &s) { s.preferences().assignLiveBroadcastEnabled(false); }, 1},
        {"broadcast switched on", [](PetStore &s) { s.preferences().assignLiveBroadcastEnabled(true); }, 0},
        {"headphones only switched on on a speaker",
         [](PetStore &s) {
             // Headphones only is on by default, so it has to be turned off first for turning it
             // on to be a change. The first call gives no stop, the second gives one.
             s.preferences().setBroadcastHeadphonesOnly(false);
             s.preferences().setBroadcastHeadphonesOnly(true);
         },
         1},
        {"headphones only turned off", [](PetStore &s) { s.preferences().setBroadcastHeadphonesOnly(false); }, 0},
        {"headphones unplugged", [](PetStore &s) { s.news().applyAudioOutputRoute({u"内置扬声器"_s, false}); }, 1},
        {"headphones plugged in",
         [](PetStore &s) {
             // The route becomes headphones before the setting is applied, so the condition is met
             // throughout and nothing is stopped.
             s.news().applyAudioOutputRoute({u"耳机"_s, true});
             s.preferences().setBroadcastHeadphonesOnly(true);
         },
         0},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        Settings settings(dir.path() + u"/tallypup.conf"_s);
        auto speech = std::make_unique<RecordingSpeech>();
        // Ownership moves to the store below. The plain pointer is taken first and stays usable
        // while the store lives.
        RecordingSpeech *speaker = speech.get();
        PetStoreServices services;
        services.speaker = std::move(speech);
        PetStore store(settings, std::move(services));
        // Starting the store may stop speech as well. Clearing the count leaves only the stops
        // caused by the action.
        speaker->stops = 0;
        c.act(store);
        EXPECT_EQ(speaker->stops, c.stops) << c.what;
    }
}

TEST(BroadcastObservers, theOutputRouteIsPublishedWhenSpeechIsFirstWantedAndOnEveryChange)
{
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    auto device = std::make_shared<FakeAudioDevice>();
    device->route = {u"耳机"_s, true};
    auto speech = std::make_unique<RecordingSpeech>();
    RecordingSpeech *speaker = speech.get();
    PetStoreServices services;
    services.speaker = std::move(speech);
    services.makeAudioOutputMonitor = FakeAudioMonitor::factory(device);
    PetStore store(settings, std::move(services));
    // Headphones only (the default), but nothing to say yet: nothing is watched.
    ASSERT_TRUE(store.preferences().broadcastHeadphonesOnly());
    EXPECT_EQ(device->monitorsMade, 0);
    // The placeholder text stands for a route that is not known, although the device already has
    // headphones.
    EXPECT_EQ(store.news().broadcastOutputName(), u"正在检测声音输出…"_s);

    // The first utterance finds the headphones and is spoken on them.
    EXPECT_TRUE(store.news().playSpeech(u"测试"_s));
    EXPECT_EQ(device->monitorsMade, 1);
    EXPECT_EQ(speaker->utterances.size(), 1);
    EXPECT_EQ(store.news().broadcastOutputName(), u"耳机"_s);
    EXPECT_TRUE(store.news().isBroadcastHeadphoneOutput());

    // The change is delivered through the event loop, so a spy created after it still catches the
    // signal during the wait.
    device->change(AudioOutputRoute::unavailable());
    QSignalSpy changed(&store.news(), &NewsAndAlerts::broadcastOutputNameChanged);
    ASSERT_TRUE(changed.wait(1000));
    EXPECT_EQ(store.news().broadcastOutputName(), u"未检测到声音输出"_s);
    EXPECT_FALSE(store.news().isBroadcastHeadphoneOutput());
    // Without an output the headphones condition fails and the text is refused before it reaches
    // the speaker, whose utterance count stays at 1.
    EXPECT_FALSE(store.news().playSpeech(u"测试"_s));
    EXPECT_EQ(speaker->utterances.size(), 1);
}

TEST(BroadcastObservers, theRouteIsWatchedOnlyWhileHeadphonesOnlyGuardsSpeechOrAViewAsksForIt)
{
    QTemporaryDir dir;
    {
        // The inner scope closes these settings before the same file is opened again, so the store
        // starts with headphones only already turned off.
        Settings seeded(dir.path() + u"/tallypup.conf"_s);
        seeded.setBool(SettingsKeys::broadcastHeadphonesOnly, false);
        ASSERT_TRUE(seeded.commit());
    }
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    auto device = std::make_shared<FakeAudioDevice>();
    device->route = {u"耳机"_s, true};
    PetStoreServices services;
    services.makeAudioOutputMonitor = FakeAudioMonitor::factory(device);
    PetStore store(settings, std::move(services));
    NewsAndAlerts &news = store.news();
    const QString detecting = u"正在检测声音输出…"_s;

    // Played anywhere: nothing is watched from start.
    EXPECT_EQ(device->monitorsMade, 0);
    EXPECT_FALSE(news.isWatchingAudioRoute());
    EXPECT_EQ(news.broadcastOutputName(), detecting);

    // The settings show the output while they are open.
    news.requestAudioRoute();
    // The request creates a monitor and publishes its route within the call, with no event loop in
    // between.
    EXPECT_EQ(device->monitorsMade, 1);
    EXPECT_EQ(news.broadcastOutputName(), u"耳机"_s);
    EXPECT_TRUE(news.isBroadcastHeadphoneOutput());
    // Nothing else needs the route, so the release ends the watch and the published name falls
    // back to the placeholder instead of showing an old device.
    news.releaseAudioRoute();
    EXPECT_EQ(device->watching, nullptr);
    EXPECT_EQ(news.broadcastOutputName(), detecting);
    EXPECT_FALSE(news.isBroadcastHeadphoneOutput());

    // Headphones only: watched from the first thing to say until it is
    // turned off, a request or not.
    store.preferences().setBroadcastHeadphonesOnly(true);
    // Turning the setting on starts no watch by itself: the 1 is still the monitor made for the
    // earlier request.
    EXPECT_EQ(device->monitorsMade, 1);
    EXPECT_EQ(device->watching, nullptr);
    news.speakLiveBroadcast(true);
    EXPECT_EQ(device->monitorsMade, 2);
    EXPECT_NE(device->watching, nullptr);
    // The request shares the monitor that guards speech, so the count stays at 2, and the release
    // must not end a watch that the setting still needs.
    news.requestAudioRoute();
    news.releaseAudioRoute();
    EXPECT_EQ(device->monitorsMade, 2);
    EXPECT_NE(device->watching, nullptr);
    store.preferences().setBroadcastHeadphonesOnly(false);
    EXPECT_EQ(device->watching, nullptr);
    EXPECT_EQ(news.broadcastOutputName(), detecting);
}

TEST(BroadcastObservers, aChangeReportedByAMonitorThatWasDroppedChangesNothing)
{
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    auto device = std::make_shared<FakeAudioDevice>();
    device->route = {u"耳机"_s, true};
    PetStoreServices services;
    services.makeAudioOutputMonitor = FakeAudioMonitor::factory(device);
    PetStore store(settings, std::move(services));

    // The report is queued; the watch ends before it arrives.
    device->change({u"内置扬声器"_s, false});
    store.preferences().setBroadcastHeadphonesOnly(false);
    // No signal is expected, so there is none to wait for. Running the event loop for 50 ms gives
    // a queued report the time to arrive.
    QTest::qWait(50);
    EXPECT_EQ(store.news().broadcastOutputName(), u"正在检测声音输出…"_s);
}

TEST(BroadcastObservers, aSpeakerThatCannotSpeakIsPublished)
{
    // Looks installed until the first attempt to speak and missing from then on. Its speak does
    // not call the end callback.
    class MissingSpeech final : public SpeechOutput {
    public:
        void speak(const QString &, const QString &, double, Ended) override { tried = true; }
        bool isSpeaking() const override { return false; }
        void stopImmediately() override {}
        // Found missing only by trying, as a module that does not load.
        bool isInstalled() const override { return !tried; }
        bool tried = false;
    };
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    PetStoreServices services;
    services.speaker = std::make_unique<MissingSpeech>();
    auto device = std::make_shared<FakeAudioDevice>();
    // With headphones only on by default, any other route would refuse the text before the speaker
    // is tried.
    device->route = {u"耳机"_s, true};
    services.makeAudioOutputMonitor = FakeAudioMonitor::factory(device);
    PetStore store(settings, std::move(services));
    EXPECT_FALSE(store.news().isSpeechMissing());
    QSignalSpy missing(&store.news(), &NewsAndAlerts::isSpeechMissingChanged);
    // The call returns true because the text was handed to the speaker. That speech is missing
    // shows in the state published afterwards, announced once.
    EXPECT_TRUE(store.news().playSpeech(u"测试"_s));
    EXPECT_TRUE(store.news().isSpeechMissing());
    EXPECT_EQ(missing.count(), 1);
}
