// What the user hid, was told and heard, kept across runs.
#include "NewsStoreSupport.h"

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

// An item made without a title takes its id as the title, so items with different ids also have
// different titles and never pass for one story.
StockNews news(const QString &id, const QString &title = {})
{
    return StockNews{id, u"快讯"_s, title.isEmpty() ? id : title, QString(), std::nullopt, QDateTime(), false};
}

} // namespace

TEST_F(NewsStoreTest, theHundredMostRecentlyHiddenIdsSurviveARestart)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph});
    QStringList hidden;
    for (int i = 0; i < 150; ++i) {
        hidden.append(u"cls-%1"_s.arg(i));
        store.news().hideNews(news(hidden.last()));
    }
    EXPECT_EQ(store.news().hiddenNewsIDs().size(), 150);
    // The cap applies to what is written, not to the running set: memory still holds all 150 ids,
    // while the file keeps the last 100, cls-50 to cls-149.
    EXPECT_EQ(disk()->readStringList(Keys::hiddenNews), hidden.mid(50));

    PetStore &again = startNews({NewsProvider::clsTelegraph});
    const QStringList kept = hidden.mid(50);
    EXPECT_EQ(again.news().hiddenNewsIDs(), QSet<QString>(kept.cbegin(), kept.cend()));
    // The order survives too: hiding more pushes out the oldest of those.
    again.news().hideNews(news(u"cls-new"_s));
    // The restored list began at cls-50; the new id would make 101, so cls-50 drops out and cls-51
    // leads.
    EXPECT_EQ(disk()->readStringList(Keys::hiddenNews)->first(), u"cls-51"_s);
}

TEST_F(NewsStoreTest, hidingEverythingHidesEveryListedItemAndLeavesNothingVisible)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph});
    store.news().setNewsItems({news(u"a"_s), news(u"b"_s), news(u"c"_s)});
    store.news().hideNews(news(u"b"_s));
    store.news().hideAllNews();
    EXPECT_TRUE(store.news().visibleNews().isEmpty());
    // The item hidden earlier keeps its place and is not added twice; the other two follow in list
    // order.
    EXPECT_EQ(disk()->readStringList(Keys::hiddenNews), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
}

TEST_F(NewsStoreTest, theTwoHundredMostRecentlySpokenIdsAreStored)
{
    PetStore &store = startNews({NewsProvider::jin10Flash});
    QStringList spoken;
    for (int i = 0; i < 250; ++i)
        spoken.append(u"jin10-%1"_s.arg(i));
    store.news().markNewsAsBroadcasted(spoken.mid(0, 120));
    // The batches overlap on jin10-100 to jin10-119, and the second ends with an empty id. Of 271
    // ids passed in, 250 count, since repeats and the empty one are ignored. The file keeps the
    // last 200, from jin10-50 on.
    store.news().markNewsAsBroadcasted(spoken.mid(100) + QStringList{u""_s});
    EXPECT_EQ(store.news().broadcastedNewsIDs().size(), 250);
    EXPECT_EQ(disk()->readStringList(Keys::broadcastedNews), spoken.mid(50));
    PetStore &again = startNews({NewsProvider::jin10Flash});
    EXPECT_EQ(again.news().broadcastedNewsIDs().size(), 200);
}

TEST_F(NewsStoreTest, notifiedKeysSlideOutOldestFirstAfterSixHundred)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph});
    QList<StockNews> items;
    for (int i = 0; i < 301; ++i)
        items.append(news(u"cls-%1"_s.arg(i), u"标题%1"_s.arg(i)));
    store.news().markNewsAsNotified(items.mid(0, 300));
    // Each item leaves two keys, one for its id and one for its title, so 300 items fill the limit
    // of 600 exactly.
    EXPECT_EQ(store.news().notifiedNewsOrder().size(), 600);
    EXPECT_TRUE(store.news().isNewsNotified(items.first()));
    store.news().markNewsAsNotified({items.last()});
    // The 301st item adds two keys and pushes out the two oldest, which are both keys of the first
    // item. The second item loses nothing.
    EXPECT_FALSE(store.news().isNewsNotified(items.first()));
    EXPECT_TRUE(store.news().isNewsNotified(items[1]));
    EXPECT_EQ(disk()->readStringList(Keys::notifiedNews), store.news().notifiedNewsOrder());

    // A story is told once, whichever key comes back.
    EXPECT_TRUE(store.news().isNewsNotified(news(u"sina-x"_s, u"标题5!"_s)));
    // Either key is enough: here the id matches under a changed title, while above the title
    // matches under another id, its exclamation mark ignored.
    EXPECT_TRUE(store.news().isNewsNotified(news(u"cls-5"_s, u"改了标题"_s)));
}

TEST_F(NewsStoreTest, theThreeLargestHoldingsByStoredValueTopTheList)
{
    PetStore &store = startNews({NewsProvider::clsTelegraph});
    QList<Position> held;
    // Four holdings, given out of order, test both the sorting and the cut: 9, 5 and 3 stay and 1
    // falls away.
    for (const auto &[name, value] : {std::pair{u"小"_s, 1.0}, {u"大"_s, 9.0}, {u"中"_s, 5.0}, {u"次"_s, 3.0}}) {
        Position p;
        p.name = name;
        p.value = value;
        held.append(p);
    }
    store.holdings().setPositions(held);
    QStringList names;
    for (const Position &p : store.news().topPositions())
        names.append(p.name);
    EXPECT_EQ(names, (QStringList{u"大"_s, u"中"_s, u"次"_s}));
}
