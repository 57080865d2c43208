// The pure rules of a refresh: order, de-duplication, the holdings filter and
// searches, the loop's cadence and the bookkeeping sets.
#include "NewsTestSupport.h"

#include "News/HoldingNews.h"
#include "News/NewsBookkeeping.h"
#include "News/NewsMerge.h"
#include "News/NewsPolling.h"
#include "News/NewsText.h"

using namespace Qt::Literals::StringLiterals;
using NewsTest::ids;
using NewsTest::item;

namespace {

// Counts minutes from 2024-03-13 07:30 UTC; a larger number is a newer item.
QDateTime at(int minute)
{
    return QDateTime::fromSecsSinceEpoch(1710315000 + minute * 60, Qt::UTC);
}

Position position(const QString &name, std::optional<QString> symbol, double value = 1)
{
    Position p;
    p.name = name;
    p.symbol = std::move(symbol);
    p.value = value;
    return p;
}

} // namespace

// Headlines are compared without spaces and punctuation, so the newer of two spellings stays.
// Items of equal time keep the order they were gathered in, which puts eastmoney-4 before cls-5,
// and the undated item goes last.
TEST(NewsMerge, publishedIsNewestFirstOnePerHeadlineAndNineAtMost)
{
    const QList<StockNews> gathered{
        item(u"cls-1"_s, u"央行：降准0.5个百分点"_s, at(1)),
        item(u"jin10-2"_s, u"央行降准 0.5 个百分点!"_s, at(2)),   // same story, newer: it survives
        item(u"sina-3"_s, u"无时间"_s, NewsText::distantPast()),
        item(u"eastmoney-4"_s, u"同一时刻甲"_s, at(0)),
        item(u"cls-5"_s, u"同一时刻乙"_s, at(0)),
        item(u"sina-6"_s, u"同一时刻甲!"_s, at(0)),               // equal time, gathered later: dropped
    };
    EXPECT_EQ(ids(NewsMerge::published(gathered)),
              (QStringList{u"jin10-2"_s, u"eastmoney-4"_s, u"cls-5"_s, u"sina-3"_s}));

    // Minutes 0 to 11 give twelve distinct headlines; the nine newest are 11 down to 3.
    QList<StockNews> many;
    for (int i = 0; i < 12; ++i)
        many.append(item(u"cls-%1"_s.arg(i), u"标题%1"_s.arg(i), at(i)));
    const QList<StockNews> nine = NewsMerge::published(many);
    ASSERT_EQ(nine.size(), 9);
    EXPECT_EQ(nine.first().id, u"cls-11"_s);
    EXPECT_EQ(nine.last().id, u"cls-3"_s);
}

TEST(NewsMerge, timesNoSourceCouldGiveSortAsUndatedInsteadOfBreakingTheOrder)
{
    // An invalid time or one far outside any news (say from a bad feed) is the
    // distant past; the sort stays a strict order and loses nothing.
    QList<StockNews> gathered;
    // Every third item has an invalid time and every third one lies over a million years ahead.
    // That leaves 13 properly dated items, 2, 5 and so on up to 38, enough to fill all nine
    // places. Were the far-off times taken at face value, they would come first instead of x-38.
    for (int i = 0; i < 40; ++i) {
        QDateTime time = at(i);
        if (i % 3 == 0)
            time = QDateTime();
        else if (i % 3 == 1)
            time = QDateTime::fromSecsSinceEpoch(qint64(1) << 45, Qt::UTC);
        gathered.append(item(u"x-%1"_s.arg(i), u"标题%1"_s.arg(i), time));
    }
    const QList<StockNews> published = NewsMerge::published(gathered);
    ASSERT_EQ(published.size(), 9);
    EXPECT_EQ(published.first().id, u"x-38"_s);
    for (const StockNews &news : published)
        EXPECT_TRUE(news.publishedAt.isValid());
}

TEST(NewsMerge, theHoldingsFilterMatchesTitleOrSourceInAnyCase)
{
    const QList<StockNews> items{item(u"a"_s, u"Apple 发布财报"_s, at(0)), item(u"b"_s, u"无关新闻"_s, at(0), u"贵州茅台官网"_s),
                                 item(u"c"_s, u"无关"_s, at(0))};
    EXPECT_EQ(ids(NewsMerge::matchingHoldings(items, {u"APPLE"_s, u"贵州茅台"_s})), (QStringList{u"a"_s, u"b"_s}));
    // Each string contains the empty string, so an empty keyword has to be ignored or it would
    // match all the news.
    EXPECT_TRUE(NewsMerge::matchingHoldings(items, {u""_s}).isEmpty());
}

TEST(NewsMerge, freshItemsAreNeitherHiddenNorAlreadyNotified)
{
    // One item per reason: a is hidden, b is already notified, and c alone is left.
    const QList<StockNews> items{item(u"a"_s, u"甲"_s), item(u"b"_s, u"乙"_s), item(u"c"_s, u"丙"_s)};
    const auto notified = [](const StockNews &news) { return news.id == u"b"; };
    EXPECT_EQ(ids(NewsMerge::freshItems(items, {u"a"_s}, notified)), (QStringList{u"c"_s}));
}

TEST(NewsMerge, topPositionsAreTheThreeLargestByStoredValue)
{
    // The two positions worth 5 keep their given order, and the one whose value is NaN loses its
    // place to them.
    const QList<Position> held{position(u"小"_s, {}, 1), position(u"大"_s, {}, 9), position(u"中"_s, {}, 5),
                               position(u"也中"_s, {}, 5), position(u"坏"_s, {}, std::nan(""))};
    QStringList names;
    for (const Position &p : NewsMerge::topPositions(held))
        names.append(p.name);
    EXPECT_EQ(names, (QStringList{u"大"_s, u"中"_s, u"也中"_s}));
    EXPECT_EQ(NewsMerge::topPositions(held.mid(0, 2)).size(), 2);
}

TEST(NewsMerge, topPositionsSortAValueThatIsNotANumberLastAndKeepTheFirstOfEqualValues)
{
    // NaN compares false with every number, so a plain greater-than would not give the sort a
    // consistent order. Here a and d tie at 10 for the third place, and a wins by coming first.
    const QList<Position> all{position(u"a"_s, {}, 10), position(u"b"_s, {}, std::nan("")), position(u"c"_s, {}, 300),
                              position(u"d"_s, {}, 10), position(u"e"_s, {}, 50)};
    QStringList names;
    for (const Position &p : NewsMerge::topPositions(all))
        names.append(p.name);
    EXPECT_EQ(names, (QStringList{u"c"_s, u"e"_s, u"a"_s}));
    // Sorted last does not mean removed: with just two positions, the NaN one is still returned.
    EXPECT_EQ(NewsMerge::topPositions(all.mid(0, 2)).size(), 2);
    EXPECT_TRUE(NewsMerge::topPositions({}).isEmpty());
}

TEST(HoldingNews, keywordsAndQueriesComeFromNamesAndSymbolDigits)
{
    // Each row is a special case: a padded name, the same digits under another market, a symbol
    // without digits, a blank name, a one-character name with three digits, and no symbol at all.
    const QList<Position> held{
        position(u" 贵州茅台\t"_s, u"sh600519"_s), position(u"茅台再买"_s, u"sz600519"_s),
        position(u"苹果"_s, u"usAAPL"_s),          position(u" \n "_s, u"hk00700"_s),
        position(u"中"_s, u"sh123"_s),            position(u"苹果"_s, std::nullopt),
    };
    // Keywords are trimmed names and symbol digits, with repeats kept. The one-character name and
    // the digits 123 yield none, and the blank name leaves just 00700.
    EXPECT_EQ(HoldingNews::holdingKeywords(held),
              (QStringList{u"贵州茅台"_s, u"600519"_s, u"茅台再买"_s, u"600519"_s, u"苹果"_s, u"00700"_s, u"苹果"_s}));
    // Each holding gives at most one search, by its digits if usable and otherwise by its name.
    // Repeated searches are dropped, which removes the second 600519 and the second 苹果, and a
    // holding with a blank name gets none.
    const QList<HoldingNews::HoldingNewsQuery> queries = HoldingNews::candidates(held);
    EXPECT_EQ(queries, (QList<HoldingNews::HoldingNewsQuery>{{u"贵州茅台"_s, u"600519"_s},
                                                            {u"苹果"_s, u"苹果"_s},
                                                            {u"中"_s, u"中"_s}}));
    EXPECT_TRUE(HoldingNews::holdingKeywords({}).isEmpty());
}

TEST(HoldingNews, searchesMoveOnSixAtATimeAroundTheHoldings)
{
    QList<HoldingNews::HoldingNewsQuery> eight;
    for (int i = 1; i <= 8; ++i)
        eight.append({QString::number(i), QString::number(i)});
    const auto names = [](const HoldingNews::Window &window) {
        QString out;
        for (const auto &query : window.queries)
            out += query.query;
        return out;
    };
    // The cursor wraps around the eight entries: it starts at 0, then 6, then 12 - 8 = 4, so each
    // window goes on where the last one ended.
    HoldingNews::Window window = HoldingNews::nextHoldingNewsQueries(eight, 0);
    EXPECT_EQ(names(window), u"123456"_s);
    window = HoldingNews::nextHoldingNewsQueries(eight, window.nextCursor);
    EXPECT_EQ(names(window), u"781234"_s);
    window = HoldingNews::nextHoldingNewsQueries(eight, window.nextCursor);
    EXPECT_EQ(names(window), u"567812"_s);

    const QList<HoldingNews::HoldingNewsQuery> three = eight.mid(0, 3);
    // A cursor left over from a longer list is wrapped: 7 mod 3 is 1, so reading starts at the
    // second entry. Three entries give three searches without repeats, and the cursor ends at 1
    // again.
    EXPECT_EQ(names(HoldingNews::nextHoldingNewsQueries(three, 7)), u"231"_s);
    EXPECT_EQ(HoldingNews::nextHoldingNewsQueries(three, 7).nextCursor, 1);
    // With nothing to search the cursor stays as it was, and no modulo by zero may happen.
    EXPECT_EQ(HoldingNews::nextHoldingNewsQueries({}, 5).nextCursor, 5);
    EXPECT_TRUE(HoldingNews::nextHoldingNewsQueries(three, 0, -1).queries.isEmpty());
}

TEST(NewsPolling, theWaitDoublesPerFailureUpToSixteenTimesAndAnHour)
{
    // Rows are intervals, columns are 0 to 4 failures in a row. An interval of 0 counts as 1
    // minute. For 10 minutes the doubling gives 10, 20, 40, then 80, which the one-hour limit
    // turns into 60.
    const int expected[][5] = {{1, 2, 4, 8, 16}, {1, 2, 4, 8, 16}, {5, 10, 20, 40, 60}, {10, 20, 40, 60, 60},
                               {15, 30, 60, 60, 60}, {30, 60, 60, 60, 60}, {60, 60, 60, 60, 60}};
    const int intervals[] = {0, 1, 5, 10, 15, 30, 60};
    for (int row = 0; row < 7; ++row)
        for (int failures = 0; failures <= 4; ++failures)
            EXPECT_EQ(NewsPolling::waitMinutes(intervals[row], failures), expected[row][failures])
                << intervals[row] << " min, " << failures << " failures";
    // Nine failures would double to 512; the factor stops at 16.
    EXPECT_EQ(NewsPolling::waitMinutes(1, 9), 16);
}

TEST(NewsBookkeeping, keysAreTheIdAndTheTitleFingerprint)
{
    // Two keys per item let a story be recognised by id or by headline. An empty id gives no key,
    // as it would match other items without one.
    EXPECT_EQ(NewsBookkeeping::notificationKeys(item(u"jin10-1"_s, u"Fed Holds Rates, Again!"_s)),
              (QStringList{u"jin10-1"_s, u"title-fedholdsratesagain"_s}));
    EXPECT_EQ(NewsBookkeeping::notificationKeys(item(u""_s, u"甲"_s)), (QStringList{u"title-甲"_s}));
}

TEST(NewsBookkeeping, orderedIdsKeepTheirFirstOrderAndForgetTheOldestFirst)
{
    NewsBookkeeping::OrderedIDs ids({u"a"_s, u"b"_s, u"a"_s});
    EXPECT_EQ(ids.order(), (QStringList{u"a"_s, u"b"_s}));
    // Returns true because c and d are new. The known b keeps its place instead of moving to the
    // end, and the empty id is skipped.
    EXPECT_TRUE(ids.insert({u"b"_s, u"c"_s, u""_s, u"d"_s}));
    EXPECT_FALSE(ids.insert({u"c"_s}));
    EXPECT_EQ(ids.mostRecent(3), (QStringList{u"b"_s, u"c"_s, u"d"_s}));
    // Trimming must also forget the dropped ids for lookups, which the contains check below
    // confirms.
    ids.keepMostRecent(2);
    EXPECT_EQ(ids.order(), (QStringList{u"c"_s, u"d"_s}));
    EXPECT_FALSE(ids.contains(u"a"_s));
}
