// One news refresh against fake services: merge, failure, baseline, the
// holdings filter and search, and the Jin10 items kept for the broadcast.
#include "NewsStoreSupport.h"

#include "fakes/FakeNotificationService.h"

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

TEST_F(NewsStoreTest, aRefreshMergesTheEnabledSourcesNewestFirstOneItemPerStory)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph, NewsProvider::jin10Flash, NewsProvider::sinaFinance});
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"央行：降准0.5个百分点"_s, minute(1)},
                                                  {u"3"_s, u"沪指收涨"_s, minute(3)}})));
    // Apart from punctuation and spaces, the first title equals that of cls-1, so the two count as
    // one story. The Jin10 copy is a minute newer and is the one that stays.
    service.on(kJin10, Reply::json(NewsBodies::jin10({{u"2"_s, u"央行降准 0.5 个百分点!"_s, minute(2)},
                                                      {u"4"_s, u"美元指数走强"_s, minute(4)}})));
    service.on(kSina, Reply::json("{}", 404));
    refresh();

    // Sina failed alone: the others' items stand, newest first, the older copy of a story dropped.
    EXPECT_EQ(newsIds(), (QStringList{u"jin10-4"_s, u"cls-3"_s, u"jin10-2"_s}));
    EXPECT_EQ(store.news().newsError(), std::nullopt);
    EXPECT_FALSE(store.news().isLoadingNews());
    // One request per enabled source; EastMoney is not asked.
    EXPECT_EQ(service.count(kCls), 1);
    EXPECT_EQ(service.count(kJin10), 1);
    EXPECT_EQ(service.count(kSina), 1);
    // The total of three catches a request to any address not counted above.
    EXPECT_EQ(service.requests().size(), 3);
}

TEST_F(NewsStoreTest, whenEverySourceFailsTheLastListStaysTheErrorShowsAndTheWaitDoubles)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph, NewsProvider::jin10Flash});
    // One minute is the base that the failure waits below are multiplied from.
    store.preferences().setNewsPushIntervalMinutes(1);
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"第一条"_s, minute(1)}})));
    service.on(kJin10, Reply::json("{\"data\":[]}"));
    refresh();
    ASSERT_EQ(newsIds(), QStringList{u"cls-1"_s});
    EXPECT_EQ(store.news().nextNewsPollWait(), std::chrono::minutes(1));

    // Only this reply changes. Jin10 goes on answering with an empty list, and the error still
    // appears, so an empty answer from it does not count as a success.
    service.on(kCls, Reply::text("<html>访问受限</html>", 503));
    QList<int> waits;
    for (int i = 0; i < 5; ++i) {
        refresh();
        waits.append(int(store.news().nextNewsPollWait().count()));
    }
    // Each failure doubles the one-minute interval until the fourth: 1 x 2, 4, 8, then 16. The
    // fifth failure leaves it at 16 because the counter itself stops at 4, as the next check
    // shows.
    EXPECT_EQ(waits, (QList<int>{2, 4, 8, 16, 16}));
    EXPECT_EQ(store.news().consecutiveNewsRefreshFailures(), 4);
    EXPECT_EQ(store.news().newsError(), u"资讯暂时不可用，稍后自动重试"_s);
    EXPECT_EQ(newsIds(), QStringList{u"cls-1"_s});

    service.on(kCls, Reply::text(NewsBodies::cls({{u"2"_s, u"恢复了"_s, minute(2)}})));
    refresh();
    EXPECT_EQ(store.news().newsError(), std::nullopt);
    // A single success clears the whole count, so the wait drops from 16 minutes straight back to
    // 1 instead of stepping down.
    EXPECT_EQ(store.news().nextNewsPollWait(), std::chrono::minutes(1));
}

TEST_F(NewsStoreTest, theFirstSuccessIsASilentBaselineAndLaterOnlyNewStoriesAreFresh)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph, NewsProvider::jin10Flash});
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"甲新闻"_s, minute(1)}})));
    service.on(kJin10, Reply::json(NewsBodies::jin10({{u"2"_s, u"乙快讯"_s, minute(2)}})));
    ASSERT_FALSE(store.news().hasEstablishedNewsBaseline());
    refresh();

    // Everything shown now counts as known; nothing of it is ever announced or spoken.
    EXPECT_TRUE(store.news().hasEstablishedNewsBaseline());
    // The flag has to be on disk, or the first refresh after a restart would be taken for a silent
    // baseline again and new stories would go untold.
    EXPECT_EQ(disk()->readBool(Keys::newsBaselineEstablished), true);
    for (const StockNews &news : store.news().newsItems())
        EXPECT_TRUE(store.news().isNewsNotified(news)) << news.id.toStdString();
    EXPECT_TRUE(store.news().broadcastedNewsIDs().contains(u"jin10-2"_s));

    // With notifications off, fresh items are recorded as told at once: a
    // new story, not one that came back under another id, not a hidden one.
    store.preferences().setNotificationsEnabled(false);
    // Hiding goes by id alone: the item is hidden before any source has delivered it, and its
    // title is left empty here.
    store.news().hideNews(StockNews{u"cls-5"_s, {}, {}, {}, std::nullopt, {}, false});
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"甲新闻"_s, minute(1)},
                                                  {u"4"_s, u"丙新闻"_s, minute(4)},
                                                  {u"5"_s, u"被隐藏的新闻"_s, minute(5)}})));
    // This is the story of cls-1 under a new id and with a full-width exclamation mark. Being
    // newer, it replaces cls-1 in the merged list, but its title key is known from the baseline,
    // so it adds nothing to the record.
    service.on(kJin10, Reply::json(NewsBodies::jin10({{u"3"_s, u"甲新闻！"_s, minute(3)}})));
    const QStringList before = store.news().notifiedNewsOrder();
    refresh();
    // New keys go to the end, and the list is far below its limit, so whatever lies past the old
    // size was added by this refresh.
    const QStringList added = store.news().notifiedNewsOrder().mid(before.size());
    // One fresh story gives two keys, its id first and then its title with a prefix.
    EXPECT_EQ(added, (QStringList{u"cls-4"_s, u"title-丙新闻"_s}));
    EXPECT_EQ(disk()->readStringList(Keys::notifiedNews), store.news().notifiedNewsOrder());
}

TEST_F(NewsStoreTest, withNotificationsOnFreshItemsAreToldOnlyOnceTheDesktopShowedThem)
{
    for (const bool accepts : {false, true}) {
        SCOPED_TRACE(accepts ? "the desktop shows it" : "the desktop refuses it");
        auto desktop = std::make_unique<FakeNotificationService>();
        desktop->accepts = accepts;
        // The store takes ownership of the fake below, so this reference is the only way left to
        // inspect it. It must not be used once that store is gone.
        FakeNotificationService &posted = *desktop;
        PetStoreServices services;
        services.notifications = std::move(desktop);
        // With the baseline already established, the first refresh may notify. Without this flag
        // it would be silent and no post would be made.
        PetStore &store = startNews({NewsProvider::clsTelegraph}, [](Settings &s) { s.setBool(Keys::newsBaselineEstablished, true); },
                                    std::move(services));
        service.on(kCls, Reply::text(NewsBodies::cls({{u"7"_s, u"新消息"_s, minute(7)}})));
        refresh();
        ASSERT_EQ(newsIds(), QStringList{u"cls-7"_s});
        ASSERT_EQ(posted.posts.size(), 1);
        EXPECT_EQ(posted.posts.first().body, u"新消息"_s);
        // The item is marked only after the desktop's answer has come back, so pending events must
        // run before the mark is checked.
        QTest::qWait(0);
        // A refused post leaves the item unmarked, so a later refresh can offer it again.
        EXPECT_EQ(store.news().isNewsNotified(store.news().newsItems().first()), accepts);
    }
}

TEST_F(NewsStoreTest, holdingsOnlyKeepsStoriesAboutHoldingsAndAddsTheirSearch)
{
    PetStore &store = startNews({NewsProvider::eastMoney, NewsProvider::clsTelegraph},
                                [](Settings &s) { s.setBool(Keys::newsHoldingsOnly, true); });
    Position maotai;
    maotai.name = u"贵州茅台"_s;
    maotai.symbol = u"sh600519"_s;
    store.holdings().setPositions({maotai});
    // The first headline contains the holding's full name and is kept; the second mentions no
    // holding and is dropped.
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"贵州茅台发布年报"_s, minute(1)}, {u"2"_s, u"无关新闻"_s, minute(2)}})));
    // This one matches by code: the headline has 600519 without the market prefix that the stored
    // symbol sh600519 carries.
    service.on(kEastMoney, Reply::json(NewsBodies::eastMoney({{u"e3"_s, u"600519 放量上涨"_s, minute(3)}})));
    // The title has only part of the holding's name. It is kept because the search for that
    // holding returned it, and the item is then labelled with the holding's full name.
    service.on(kSearch, Reply::text(NewsBodies::search({{u"s4"_s, u"茅台公告"_s, minute(4)}})));
    refresh();
    EXPECT_EQ(newsIds(), (QStringList{u"eastmoney-s4"_s, u"eastmoney-e3"_s, u"cls-1"_s}));
    EXPECT_EQ(store.news().newsItems().first().stock, u"贵州茅台"_s);
    ASSERT_EQ(service.count(kSearch), 1);
    EXPECT_EQ(service.requests(kSearch).first().query.queryItemValue(u"cb"_s), u"tallypupCallback"_s);

    // Every source failing while the search still finds something is a success.
    service.on(kCls, Reply::json("{}", 500));
    service.on(kEastMoney, Reply::json("{}", 500));
    refresh();
    // The list is replaced by what this refresh found, not added to: cls-1 and eastmoney-e3 are
    // gone although they were listed a moment ago.
    EXPECT_EQ(newsIds(), QStringList{u"eastmoney-s4"_s});
    EXPECT_EQ(store.news().newsError(), std::nullopt);
}

TEST_F(NewsStoreTest, holdingsOnlyWithoutKeywordsOrWithoutEastMoneyMakesNoSearch)
{
    // EastMoney is not among the sources, so no search may go out even once a holding supplies a
    // keyword.
    PetStore &store = startNews({NewsProvider::clsTelegraph}, [](Settings &s) { s.setBool(Keys::newsHoldingsOnly, true); });
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"苹果发布会"_s, minute(1)}, {u"2"_s, u"无关"_s, minute(2)}})));
    refresh();
    // No holdings: nothing to keep, yet the source answered, so no error.
    EXPECT_TRUE(store.news().newsItems().isEmpty());
    EXPECT_EQ(store.news().newsError(), std::nullopt);

    Position apple;
    apple.name = u"苹果"_s;
    apple.symbol = u"usAAPL"_s;
    store.holdings().setPositions({apple});
    refresh();
    EXPECT_EQ(newsIds(), QStringList{u"cls-1"_s});
    // The count covers both refreshes, the one without holdings and the one with a holding but no
    // EastMoney.
    EXPECT_EQ(service.count(kSearch), 0);
}

TEST_F(NewsStoreTest, jin10ItemsAreKeptForTheBroadcastUntilJin10IsSwitchedOff)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph, NewsProvider::jin10Flash});
    service.on(kCls, Reply::text(NewsBodies::cls({{u"1"_s, u"电报"_s, minute(1)}})));
    service.on(kJin10, Reply::json(NewsBodies::jin10({{u"2"_s, u"快讯"_s, minute(2)}})));
    refresh();
    EXPECT_EQ(StoreTestAccess::latestJin10NewsCount(store.news()), 1);

    // Jin10 failing keeps its last items.
    service.on(kJin10, Reply::json("{}", 500));
    // The other source still answers, so the refresh as a whole succeeds; the kept Jin10 items do
    // not depend on a total failure.
    refresh();
    EXPECT_EQ(StoreTestAccess::latestJin10NewsCount(store.news()), 1);

    // The selection is changed in memory without being saved, and the next refresh already goes by
    // it.
    store.preferences().setNewsProviders({NewsProvider::clsTelegraph});
    refresh();
    EXPECT_EQ(StoreTestAccess::latestJin10NewsCount(store.news()), 0);
}

TEST_F(NewsStoreTest, aRefreshAskedForWhileOneRunsReturnsAtOnceAndChangesNothing)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph});
    Reply slow = Reply::text(NewsBodies::cls({{u"1"_s, u"慢"_s, minute(1)}}));
    slow.delay = std::chrono::seconds(3);
    service.on(kCls, slow);
    auto first = store.news().refreshNews();
    // Waiting for the request to arrive makes sure the first refresh is truly under way before the
    // second is asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.count(kCls) == 1; }, 5000));
    // This text is a marker: a second refresh that really did its work could not leave it as it
    // is, since a success clears the error and a failure sets its own.
    store.news().setNewsError(u"旧的"_s);
    auto second = store.news().refreshNews();
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(store.news().newsError(), u"旧的"_s);
    // The reply's delay runs on the fake clock, so the first refresh cannot finish until time is
    // moved on by its three seconds.
    m_clock.advance(std::chrono::seconds(3));
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(service.count(kCls), 1);
    EXPECT_EQ(newsIds(), QStringList{u"cls-1"_s});
}
