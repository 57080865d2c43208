/*
 * Covers what the live news broadcast reads aloud and when. Items pass through eligible, which
 * applies the scope and the hidden ids, then pending, which drops those already read and sorts by
 * time; message turns the rest, with optional returns figures, into one text. The sentence helpers
 * are tested at their thresholds, and DayPeaks supplies the drawdowns by remembering the highest
 * values seen on a day.
 */
#include "News/LiveBroadcast.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The minute sets the publishing time after 10:00 UTC, so tests about order pass different ones.
StockNews flash(const QString &id, const QString &title, bool important = true, const QString &source = u"金十数据"_s,
                int minute = 0)
{
    StockNews item;
    item.id = id;
    item.stock = u"金十快讯"_s;
    item.title = title;
    item.source = source;
    item.isImportant = important;
    item.publishedAt = QDateTime(QDate(2024, 3, 13), QTime(10, minute), Qt::UTC);
    return item;
}

QStringList ids(const QList<StockNews> &items)
{
    QStringList out;
    for (const StockNews &item : items)
        out.append(item.id);
    return out;
}

} // namespace

TEST(LiveBroadcast, onlyUnhiddenJin10ItemsOfTheScopeAreReadOldestFirst)
{
    // Given out of time order on purpose. The item cls-9 carries the Jin10 source text and is
    // still left out, while the jin10 items kept have an empty source, so the source text is not
    // what selects them.
    const QList<StockNews> items{flash(u"jin10-3"_s, u"三"_s, true, {}, 2), flash(u"jin10-1"_s, u"一"_s, false, {}, 0),
                                 flash(u"cls-9"_s, u"电报"_s, true), flash(u"jin10-2"_s, u"二"_s, true, {}, 1),
                                 flash(u"jin10-4"_s, u"隐藏"_s, true, {}, 3)};
    const QSet<QString> hidden{u"jin10-4"_s};
    EXPECT_EQ(ids(LiveBroadcast::eligible(items, hidden, BroadcastNewsScope::importantEvents)),
              (QStringList{u"jin10-3"_s, u"jin10-2"_s}));
    const QList<StockNews> all = LiveBroadcast::eligible(items, hidden, BroadcastNewsScope::allJin10);
    EXPECT_EQ(ids(all), (QStringList{u"jin10-3"_s, u"jin10-1"_s, u"jin10-2"_s}));
    // eligible leaves the input order alone; pending is the step that sorts oldest first.
    EXPECT_EQ(ids(LiveBroadcast::pending(all, {})), (QStringList{u"jin10-1"_s, u"jin10-2"_s, u"jin10-3"_s}));
    EXPECT_EQ(ids(LiveBroadcast::pending(all, {u"jin10-2"_s})), (QStringList{u"jin10-1"_s, u"jin10-3"_s}));
}

TEST(LiveBroadcast, theMessageReadsEachTitleThenTheDaysFigures)
{
    const QString long120 = QString(120, u'长');
    // Titles and sources are trimmed, and blank ones add no words. The cut counts whole
    // characters: 89 plus one emoji makes 90, although QString stores that emoji as two units.
    const struct {
        const char *what;
        QList<StockNews> items;
        std::optional<LiveBroadcast::Returns> returns;
        QString expected;
    } cases[] = {
        {"the worked example", {flash(u"jin10-1"_s, u"示例标题"_s)}, LiveBroadcast::Returns{356.4, 0.2, 0},
         u"最新资讯，来源金十数据，示例标题。当前估算今日盈利356元。当前接近本次记录的收益高点。"_s},
        {"no source, a line break, blanks", {flash(u"jin10-1"_s, u" 第一行\n第二行 "_s, true, u" \n"_s)}, std::nullopt,
         u"最新资讯，第一行 第二行。"_s},
        {"a long title is cut at 90", {flash(u"jin10-1"_s, long120, true, {})}, std::nullopt,
         u"最新资讯，"_s + QString(90, u'长') + u"。"_s},
        {"an emoji is never split", {flash(u"jin10-1"_s, QString(89, u'长') + u"📈📈"_s, true, {})}, std::nullopt,
         u"最新资讯，"_s + QString(89, u'长') + u"📈。"_s},
        {"an empty title says nothing", {flash(u"jin10-1"_s, u" \n "_s), flash(u"jin10-2"_s, u"有标题"_s, true, {})},
         std::nullopt, u"最新资讯，有标题。"_s},
        {"nothing at all", {}, std::nullopt, u"新闻播报已开启，有新资讯后会立即播报。"_s},
        {"returns alone", {}, LiveBroadcast::Returns{-25'000, 1, 0.5},
         u"当前估算今日亏损2.50万元。较本次记录的收益高点回落1元，约0.50个百分点。"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LiveBroadcast::message(c.items, c.returns), c.expected) << c.what;
}

TEST(LiveBroadcast, amountsAndThresholdsOfTheReturnsSentences)
{
    // The sign is dropped, as the sentence around it says profit or loss. Amounts switch unit by
    // size: 25,000 / 10,000 is read as 2.50万, and 123,456,789 / 100,000,000 as 1.23亿.
    EXPECT_EQ(LiveBroadcast::spokenMoney(356.4), u"356元"_s);
    EXPECT_EQ(LiveBroadcast::spokenMoney(-25'000), u"2.50万元"_s);
    EXPECT_EQ(LiveBroadcast::spokenMoney(123'456'789), u"1.23亿元"_s);
    EXPECT_EQ(LiveBroadcast::spokenMoney(9'999.4), u"9999元"_s);
    EXPECT_EQ(LiveBroadcast::spokenMoney(std::numeric_limits<double>::quiet_NaN()), u"0元"_s);

    // Half a yuan either way still counts as zero; 0.51 is past the limit and rounds to 1.
    EXPECT_EQ(LiveBroadcast::profitSentence(0.5), u"当前估算今日盈亏接近零"_s);
    EXPECT_EQ(LiveBroadcast::profitSentence(-0.5), u"当前估算今日盈亏接近零"_s);
    EXPECT_EQ(LiveBroadcast::profitSentence(0.51), u"当前估算今日盈利1元"_s);
    EXPECT_EQ(LiveBroadcast::profitSentence(-0.51), u"当前估算今日亏损1元"_s);

    // The amount decides first: under 1 yuan is "near the high" even with a drop of 3 points. The
    // points are added from 0.01 upward.
    EXPECT_EQ(LiveBroadcast::drawdownSentence(0.99, 3), u"当前接近本次记录的收益高点"_s);
    EXPECT_EQ(LiveBroadcast::drawdownSentence(1, 0.009), u"较本次记录的收益高点回落1元"_s);
    EXPECT_EQ(LiveBroadcast::drawdownSentence(1, 0.01), u"较本次记录的收益高点回落1元，约0.01个百分点"_s);
}

TEST(LiveBroadcast, peaksRiseDuringADayAndStartOverOnTheNext)
{
    LiveBroadcast::DayPeaks peaks;
    // With nothing observed there is no peak to fall from, so even a loss gives 0.
    EXPECT_EQ(peaks.profitDrawdown(-40), 0);
    const QDate monday(2024, 3, 11);
    peaks.observe(monday, 1.0, 100);
    peaks.observe(monday, 2.0, 300);
    peaks.observe(monday, 0.5, 50);
    // A return that is not a number must leave the 2.0 peak alone.
    peaks.observe(monday, std::numeric_limits<double>::quiet_NaN(), 60);
    EXPECT_EQ(peaks.returnPeak, 2.0);
    EXPECT_EQ(peaks.profitPeak, 300);
    EXPECT_DOUBLE_EQ(peaks.profitDrawdown(50), 250);
    EXPECT_DOUBLE_EQ(peaks.returnDrawdown(0.5), 1.5);
    EXPECT_EQ(peaks.profitDrawdown(400), 0);

    // A new day replaces both peaks even with lower values, so -80 becomes the peak and its own
    // drawdown is 0.
    peaks.observe(monday.addDays(1), -1.0, -80);
    EXPECT_EQ(peaks.day, monday.addDays(1));
    EXPECT_EQ(peaks.returnPeak, -1.0);
    EXPECT_EQ(peaks.profitPeak, -80);
    EXPECT_EQ(peaks.profitDrawdown(-80), 0);
}
