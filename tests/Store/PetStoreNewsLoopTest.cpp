// The news loop on fake time: its cadence and request counts, sleep, and a
// restart by saved preferences while a refresh is on its way.
#include "NewsStoreSupport.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

namespace {

class NewsLoopTest : public NewsStoreTest {
protected:
    // Moves fake time on a minute at a time; a pass the loop starts
    // finishes (in real time) before the clock moves again.
    void runMinutes(int minutes)
    {
        for (int i = 0; i < minutes; ++i) {
            m_clock.advance(1min);
            settle();
        }
    }
};

} // namespace

TEST_F(NewsLoopTest, eachPassAsksEveryEnabledSourceOnceOnTheUsersCadence)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph, NewsProvider::sinaFinance},
                                [](Settings &s) { s.setInteger(Keys::newsPushInterval, 5); });
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"电报"_s, minute(1)}})));
    service.on(kSina, Reply::json(NewsBodies::sina({{u"2"_s, u"滚动"_s, minute(2)}})));
    store.news().startNewsPolling();
    m_clock.advance(0ms);
    settle();
    EXPECT_EQ(service.count(kCls), 1);
    EXPECT_EQ(service.count(kSina), 1);

    runMinutes(4);
    EXPECT_EQ(service.requests().size(), 2);
    runMinutes(1);
    EXPECT_EQ(service.count(kCls), 2);
    EXPECT_EQ(service.count(kSina), 2);

    // Failures lengthen the wait: 10 minutes, then 20.
    service.on(kCls, Reply::json("{}", 500));
    service.on(kSina, Reply::json("{}", 500));
    runMinutes(5);
    EXPECT_EQ(service.count(kCls), 3);
    runMinutes(9);
    EXPECT_EQ(service.count(kCls), 3);
    runMinutes(1);
    EXPECT_EQ(service.count(kCls), 4);
    runMinutes(19);
    EXPECT_EQ(service.count(kCls), 4);
    runMinutes(1);
    EXPECT_EQ(service.count(kCls), 5);
    EXPECT_EQ(service.count(kSina), 5);
}

TEST_F(NewsLoopTest, nothingIsAskedWhileTheSystemSleepsAndWakingRefreshesAtOnce)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph});
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"电报"_s, minute(1)}})));
    store.news().startNewsPolling();
    m_clock.advance(0ms);
    settle();
    ASSERT_EQ(service.count(kCls), 1);

    store.session().handleSystemSleep();
    EXPECT_FALSE(store.news().isNewsPolling());
    // Saving the preferences while asleep does not start it either.
    store.savePreferences();
    runMinutes(90);
    EXPECT_EQ(service.count(kCls), 1);

    store.session().handleSystemWake();
    m_clock.advance(0ms);
    settle();
    EXPECT_EQ(service.count(kCls), 2);
}

TEST_F(NewsLoopTest, savingPreferencesDuringARefreshDropsItWithoutAFalseErrorOrAFlood)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph}, [](Settings &s) { s.setBool(Keys::newsBaselineEstablished, true); });
    // The old selection's answer would arrive in 5 s; the new source answers at once.
    Reply slow = Reply::text(NewsBodies::cls({{u"1"_s, u"旧来源的电报"_s, minute(1)}}));
    slow.delay = 5s;
    service.on(kCls, slow);
    service.on(kJin10, Reply::json(NewsBodies::jin10({{u"2"_s, u"新来源的快讯"_s, minute(2)}})));
    store.news().startNewsPolling();
    m_clock.advance(0ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.count(kCls) == 1; }, 5000));
    ASSERT_TRUE(store.news().isLoadingNews());

    store.preferences().setNewsProviders({NewsProvider::jin10Flash});
    store.savePreferences();
    // The dropped refresh leaves everything as the save left it.
    EXPECT_FALSE(store.news().isLoadingNews());
    EXPECT_EQ(store.news().newsError(), std::nullopt);
    EXPECT_EQ(store.news().consecutiveNewsRefreshFailures(), 0);
    EXPECT_FALSE(store.news().hasEstablishedNewsBaseline());

    // The new loop's first refresh goes out at once and is the silent baseline.
    m_clock.advance(0ms);
    settle();
    EXPECT_EQ(service.count(kJin10), 1);
    EXPECT_EQ(newsIds(), QStringList{u"jin10-2"_s});
    EXPECT_TRUE(store.news().hasEstablishedNewsBaseline());
    EXPECT_TRUE(store.news().isNewsNotified(store.news().newsItems().first()));

    // The old answer's time passes: it changes nothing.
    m_clock.advance(5s);
    QTest::qWait(50);
    EXPECT_EQ(newsIds(), QStringList{u"jin10-2"_s});
    EXPECT_EQ(store.news().newsError(), std::nullopt);
    EXPECT_FALSE(store.news().notifiedNewsOrder().contains(u"cls-1"_s));
}

TEST_F(NewsLoopTest, switchingSourcesSavesAndRestartsButTheLastOneStays)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph});
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"电报"_s, minute(1)}})));
    service.on(kSina, Reply::json(NewsBodies::sina({{u"2"_s, u"滚动"_s, minute(2)}})));
    store.toggleNewsProvider(NewsProvider::clsTelegraph);
    EXPECT_EQ(store.preferences().newsProviders(), std::set{NewsProvider::clsTelegraph});
    EXPECT_FALSE(store.news().isNewsPolling());

    store.toggleNewsProvider(NewsProvider::sinaFinance);
    EXPECT_EQ(disk()->readStringList(Keys::newsProviders), (QStringList{u"clsTelegraph"_s, u"sinaFinance"_s}));
    EXPECT_TRUE(store.news().isNewsPolling());
    m_clock.advance(0ms);
    settle();
    EXPECT_EQ(newsIds(), (QStringList{u"sina-2"_s, u"cls-1"_s}));
}

TEST_F(NewsLoopTest, onlyANewSelectionOrIntervalStartsTheLoopOver)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph}, [](Settings &s) { s.setInteger(Keys::newsPushInterval, 5); });
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"电报"_s, minute(1)}})));
    store.news().startNewsPolling();
    m_clock.advance(0ms);
    settle();
    ASSERT_EQ(service.count(kCls), 1);

    const struct {
        const char *what;
        std::function<void()> change;
        bool startsOver;
    } changes[] = {
        {"a colour style", [&] { store.preferences().setPriceColorStyle(PriceColorStyle::greenUpRedDown); }, false},
        {"the returns sentences", [&] { store.preferences().setBroadcastReturnsEnabled(true); }, false},
        {"nothing at all", [] {}, false},
        {"the interval", [&] { store.preferences().setNewsPushIntervalMinutes(10); }, true},
        {"holdings only", [&] { store.preferences().setNewsHoldingsOnly(true); }, true},
    };
    for (const auto &c : changes) {
        const int before = service.count(kCls);
        c.change();
        store.savePreferences();
        m_clock.advance(0ms);
        settle();
        EXPECT_EQ(service.count(kCls), before + (c.startsOver ? 1 : 0)) << c.what;
        EXPECT_TRUE(store.news().isNewsPolling()) << c.what;
    }
}

TEST_F(NewsLoopTest, withAnIntervalAtMostOneNewsNotificationIsPostedPerInterval)
{
    RecordingServices recording;
    FakeNotificationService *desktop = recording.desktop;
    PetStore &store = startNews({NewsProvider::clsTelegraph},
                                [](Settings &s) {
                                    s.setInteger(Keys::newsPushInterval, 5);
                                    s.setBool(Keys::newsBaselineEstablished, true);
                                },
                                std::move(recording.services));
    auto serve = [&](const QList<Entry> &entries) { service.on(kCls, Reply::text(NewsBodies::cls(entries))); };
    serve({{u"1"_s, u"第一条"_s, minute(1)}});
    refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.news().isNewsNotified(store.news().newsItems().first()); }, 1000));
    ASSERT_EQ(desktop->posts.size(), 1);

    // The card's refresh button a minute later finds a new story: it waits, still fresh.
    m_clock.advance(1min);
    serve({{u"1"_s, u"第一条"_s, minute(1)}, {u"2"_s, u"第二条"_s, minute(2)}});
    refresh();
    QTest::qWait(20);
    EXPECT_EQ(desktop->posts.size(), 1);
    EXPECT_FALSE(store.news().isNewsNotified(store.news().newsItems().first()));

    // Five minutes after the last one it goes out.
    m_clock.advance(4min);
    refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->posts.size() == 2; }, 1000));
    EXPECT_EQ(desktop->posts[1].body, u"第二条"_s);

    // A post the desktop refused does not count as the last one.
    desktop->accepts = false;
    m_clock.advance(5min);
    serve({{u"3"_s, u"第三条"_s, minute(3)}});
    refresh();
    QTest::qWait(20);
    desktop->accepts = true;
    m_clock.advance(1min);
    refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->posts.size() == 4; }, 1000));

    // Without an interval, every refresh may post.
    store.preferences().setNewsPushIntervalMinutes(0);
    serve({{u"4"_s, u"第四条"_s, minute(4)}});
    refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->posts.size() == 5; }, 1000));
}
