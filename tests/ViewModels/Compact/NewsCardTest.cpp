/*
 * Checks the texts that the compact news card shows: the age of an item, the contents of its rows,
 * and the message for an empty list. The tests put items and flags straight into the store's news
 * part, then compare what the NewsCard functions derive from them at a given time.
 */
#include "ViewModels/Compact/NewsCard.h"
#include "News/NewsText.h"

#include "ViewModels/MainViewTestSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace {

StockNews item(const QString &id, const QString &source, std::optional<QUrl> link, const QDateTime &at)
{
    // The accessible description starts with the second field, not with the title.
    return StockNews{id, u"财联社电报"_s, u"标题 "_s + id, source, std::move(link), at, false};
}

} // namespace

TEST(NewsCard, relativeTimesCountWholeMinutesHoursAndDays)
{
    const QDateTime now = QDateTime::fromString(u"2024-03-13T08:00:00Z"_s, Qt::ISODate);
    const struct {
        qint64 secondsAgo;
        const char16_t *text;
    } cases[] = {
        {10, u"1分钟前"}, {0, u"1分钟前"}, {-300, u"1分钟前"}, {119, u"1分钟前"}, {120, u"2分钟前"},
        {3599, u"59分钟前"}, {3600, u"1小时前"}, {86399, u"23小时前"}, {86400, u"1天前"}, {200000, u"2天前"},
    };
    // A negative age is a time in the future and is held at one minute, like ages below 60 s.
    // Otherwise the division drops the remainder: 119 s gives 1 minute, and 200000 / 86400 = 2.3
    // gives 2 days.
    for (const auto &c : cases)
        EXPECT_EQ(NewsCard::relativeTime(now.addSecs(-c.secondsAgo), now), QString::fromUtf16(c.text)) << c.secondsAgo;
    EXPECT_EQ(NewsCard::relativeTime(NewsText::distantPast(), now), u"刚刚"_s);
}

TEST_F(MainViewFixture, newsCardRowsAreTheVisibleItemsWithWhatEachShows)
{
    // Keeps polling from replacing the items set by hand.
    store.news().stopNewsPolling();
    const QDateTime now = clock.now();
    store.news().setNewsItems({item(u"cls-1"_s, u"财联社"_s, QUrl(u"https://m.cls.cn/1"_s), now.addSecs(-300)),
                               item(u"cls-2"_s, u""_s, std::nullopt, now.addSecs(-7200)),
                               item(u"cls-3"_s, u"新浪财经"_s, std::nullopt, NewsText::distantPast())});
    // Hides cls-2, so rows[1] below is cls-3.
    store.news().hideNews(store.news().newsItems()[1]);
    const QList<NewsCard::Row> rows = NewsCard::rows(store, now);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].item.id, u"cls-1"_s);
    EXPECT_EQ(rows[0].time, u"5分钟前"_s);
    EXPECT_EQ(rows[0].titleHelp, u"在浏览器中打开原文"_s);
    EXPECT_FALSE(rows[0].showsDivider);
    EXPECT_EQ(rows[0].accessibleDescription, u"财联社电报，5分钟前，财联社"_s);
    EXPECT_EQ(rows[1].titleHelp, u"暂无原文链接"_s);
    EXPECT_EQ(rows[1].time, u"刚刚"_s);
    EXPECT_TRUE(rows[1].showsDivider);
}

TEST_F(MainViewFixture, newsCardEmptyTextIsTheFailureThenLoadingThenNothingNew)
{
    store.news().stopNewsPolling();
    EXPECT_EQ(NewsCard::emptyText(store), u"暂无新资讯"_s);
    store.news().setIsLoadingNews(true);
    EXPECT_EQ(NewsCard::emptyText(store), u"正在获取最新资讯…"_s);
    // Loading is still on, so this shows that the failure text wins over it.
    store.news().setNewsError(u"资讯暂时不可用，稍后自动重试"_s);
    EXPECT_EQ(NewsCard::emptyText(store), u"资讯暂时不可用，稍后自动重试"_s);
}
