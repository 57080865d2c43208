// The spoken broadcast in the store: which flash items are read after a news
// refresh, when they count as spoken, the switch, the scope, the preview and
// the day's peaks behind the returns sentences.
#include "NewsStoreSupport.h"

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

// An item in the form the store keeps it, for tests that bypass the services. The id needs the
// store's own prefix: the entry served as "5" is known there as "jin10-5".
StockNews flash(const QString &id, const QString &title, bool important)
{
    return StockNews{id, u"金十快讯"_s, title, u"金十数据"_s, std::nullopt, QDateTime(), important};
}

class BroadcastStoreTest : public NewsStoreTest {
protected:
    // The speaker's address is copied out before the services are moved into the store, since
    // `recording` must not be relied on afterwards. The pointer does not own the speaker.
    PetStore &startBroadcasting(const std::function<void(Settings &)> &seedMore = {})
    {
        RecordingServices recording;
        speaker = recording.speaker;
        return startNews({NewsProvider::jin10Flash}, seedMore, std::move(recording.services));
    }

    void serveJin10(const QList<Entry> &entries) { service.on(kJin10, Reply::json(NewsBodies::jin10(entries))); }

    QStringList spoken() const
    {
        QStringList texts;
        for (const auto &utterance : speaker->utterances)
            texts.append(utterance.text);
        return texts;
    }

    // Lets the speaker's end reports arrive.
    static void deliverEnds() { QTest::qWait(10); }

    RecordingSpeech *speaker = nullptr;
};

} // namespace

TEST_F(BroadcastStoreTest, newFlashItemsAreReadOldestFirstAndCountOnlyOnceHeardToTheEnd)
{
    PetStore &store = startBroadcasting();
    // The first refresh only sets the baseline: even an important item that is already there stays
    // unread.
    serveJin10({{u"1"_s, u"旧快讯"_s, minute(1), true}});
    refresh();
    EXPECT_TRUE(spoken().isEmpty()) << "what is there at first is never read";

    // Item 3 is served before item 2, so the spoken order must come from their times. Item 4 is
    // ordinary and item 5 gets hidden before the refresh, which leaves 2 and 3 to be read in a
    // single utterance.
    serveJin10({{u"1"_s, u"旧快讯"_s, minute(1), true}, {u"3"_s, u"后来的"_s, minute(3), true},
                {u"4"_s, u"普通快讯"_s, minute(4), false}, {u"2"_s, u"先来的"_s, minute(2), true},
                {u"5"_s, u"被隐藏的"_s, minute(5), true}});
    store.news().hideNews(flash(u"jin10-5"_s, {}, true));
    refresh();
    const QString both = u"最新资讯，来源金十数据，先来的。最新资讯，来源金十数据，后来的。"_s;
    ASSERT_EQ(spoken(), QStringList{both});
    EXPECT_FALSE(store.news().broadcastedNewsIDs().contains(u"jin10-2"_s)) << "started is not heard";

    // Still being read: the next refresh does not start it over.
    refresh();
    EXPECT_EQ(spoken().size(), 1);

    // Cut off by an alert: the items stay pending and are read at the next refresh.
    store.playSpeech(u"价格监控提醒。"_s);
    // The end report of the interrupted utterance arrives here, and it must not mark the items as
    // heard.
    deliverEnds();
    EXPECT_FALSE(store.news().broadcastedNewsIDs().contains(u"jin10-2"_s));
    refresh();
    // The broadcast, the alert that cut it off and the second reading make three utterances.
    ASSERT_EQ(spoken().size(), 3);
    EXPECT_EQ(spoken().last(), both);

    // Headphones unplugged mid-sentence: silence at once, still pending.
    speaker->stops = 0;
    store.news().applyAudioOutputRoute({u"内置扬声器"_s, false});
    EXPECT_EQ(speaker->stops, 1);
    deliverEnds();
    // With no headphones connected the pending items are held back, so the count stays at 3 until
    // the route changes again.
    refresh();
    EXPECT_EQ(spoken().size(), 3);
    store.news().applyAudioOutputRoute({u"耳机"_s, true});
    refresh();
    ASSERT_EQ(spoken().size(), 4);

    // The first reading that reaches its end, and the only point in this test at which the items
    // become heard. They are also written to disk, so the mark outlives the store.
    speaker->finishCurrent();
    deliverEnds();
    EXPECT_TRUE(store.news().broadcastedNewsIDs().contains(u"jin10-2"_s));
    EXPECT_TRUE(store.news().broadcastedNewsIDs().contains(u"jin10-3"_s));
    EXPECT_TRUE(disk()->readStringList(Keys::broadcastedNews)->contains(u"jin10-3"_s));
    refresh();
    EXPECT_EQ(spoken().size(), 4) << "heard once is enough";
}

TEST_F(BroadcastStoreTest, switchingTheBroadcastOnOrChangingItsScopeReadsOnlyWhatComesNext)
{
    PetStore &store = startBroadcasting();
    store.setLiveBroadcastEnabled(false);
    serveJin10({{u"1"_s, u"基线"_s, minute(1), true}});
    refresh();
    // Item 2 is important and would be read if the switch were on. Item 3 is ordinary and is kept
    // for the change of scope further down.
    serveJin10({{u"1"_s, u"基线"_s, minute(1), true}, {u"2"_s, u"关着时来的"_s, minute(2), true},
                {u"3"_s, u"普通"_s, minute(3), false}});
    refresh();
    EXPECT_TRUE(spoken().isEmpty()) << "switched off";

    store.setLiveBroadcastEnabled(true);
    EXPECT_TRUE(disk()->readBool(Keys::liveBroadcastEnabled).value_or(false));
    refresh();
    EXPECT_TRUE(spoken().isEmpty()) << "what came while it was off is not read out now";

    // Item 3 now falls within the scope. It must stay silent all the same, because it was there
    // before the change.
    store.setBroadcastNewsScope(BroadcastNewsScope::allJin10);
    EXPECT_EQ(disk()->readString(Keys::broadcastNewsScope), u"allJin10"_s);
    refresh();
    EXPECT_TRUE(spoken().isEmpty()) << "the ordinary flash already there stays unread under the wider scope";

    // Item 3 is served again next to the new item 4, and only 4 is read.
    serveJin10({{u"3"_s, u"普通"_s, minute(3), false}, {u"4"_s, u"新的普通快讯"_s, minute(4), false}});
    refresh();
    EXPECT_EQ(spoken(), QStringList{u"最新资讯，来源金十数据，新的普通快讯。"_s});

    // Choosing the scope already chosen marks nothing.
    StoreTestAccess::setLatestJin10News(store.news(), {flash(u"jin10-9"_s, u"未读"_s, true)});
    // The scope is already this one. A real change would have passed over the waiting item, so it
    // must remain unmarked.
    store.setBroadcastNewsScope(BroadcastNewsScope::allJin10);
    EXPECT_FALSE(store.news().broadcastedNewsIDs().contains(u"jin10-9"_s));
    // Switching it off stops what is being said.
    speaker->stops = 0;
    store.setLiveBroadcastEnabled(false);
    EXPECT_EQ(speaker->stops, 1);
}

TEST_F(BroadcastStoreTest, thePreviewSpeaksTheFirstEligibleItemEvenWhenOffAndMarksNothing)
{
    PetStore &store = startBroadcasting();
    store.setLiveBroadcastEnabled(false);
    // The ordinary item comes first in the list, so the preview has to skip it and take the first
    // important one.
    StoreTestAccess::setLatestJin10News(
        store.news(), {flash(u"jin10-1"_s, u"普通"_s, false), flash(u"jin10-2"_s, u"重要一"_s, true),
                       flash(u"jin10-3"_s, u"重要二"_s, true)});
    store.previewLiveBroadcast();
    EXPECT_EQ(spoken(), QStringList{u"最新资讯，来源金十数据，重要一。"_s});
    // Even a preview heard to its end leaves the item unmarked, so the broadcast can still read it
    // later.
    speaker->finishCurrent();
    deliverEnds();
    EXPECT_FALSE(store.news().broadcastedNewsIDs().contains(u"jin10-2"_s));

    // With no item to read, the preview falls back to a fixed sentence, or to the returns
    // sentences once these are enabled. No positions are held here, so the day's profit is zero
    // and equal to its peak.
    StoreTestAccess::setLatestJin10News(store.news(), {});
    store.previewLiveBroadcast();
    EXPECT_EQ(spoken().last(), u"新闻播报已开启，有新资讯后会立即播报。"_s);
    store.preferences().setBroadcastReturnsEnabled(true);
    store.previewLiveBroadcast();
    EXPECT_EQ(spoken().last(), u"当前估算今日盈亏接近零。当前接近本次记录的收益高点。"_s);

    // Only headphones may play and a speaker is the output: nothing is said.
    store.news().applyAudioOutputRoute({u"内置扬声器"_s, false});
    EXPECT_TRUE(store.broadcastOutputStatusText().endsWith(u" · 等待耳机"_s));
    const qsizetype before = spoken().size();
    store.previewLiveBroadcast();
    EXPECT_EQ(spoken().size(), before);
}

TEST_F(BroadcastStoreTest, theReturnsSentencesFollowTheDaysPeakSinceMidnight)
{
    const Position held = holding(u"贵州茅台"_s, u"sh600519"_s, 100'000, 0);
    // The seeding function runs after the empty list of positions has been set, so this holding
    // replaces it.
    PetStore &store = startBroadcasting([&](Settings &s) { s.setData(Keys::positions, Positions::encode({held})); });
    store.preferences().setBroadcastReturnsEnabled(true);
    // Puts a quote straight into the market state, so the returns change without any refresh.
    auto quote = [&](double percent) {
        PositionMarketSnapshot snapshot;
        snapshot.currentPrice = 10;
        snapshot.changePercent = percent;
        store.market().setPositionMarkets({{held.id, snapshot}});
    };
    const QDateTime morning = QDateTime(QDate(2024, 3, 13), QTime(10, 0), Qt::LocalTime);

    quote(2);
    store.news().observeBroadcastMetrics(morning);
    const double peakProfit = store.estimatedDayProfit();
    const double peakReturn = store.totalReturn();
    // Makes sure there is a real profit to fall from, otherwise the drawdown checks could pass
    // with zeros.
    ASSERT_GT(peakProfit, 1);
    // Going from 2 to 1 percent lowers the profit. The peaks must keep the earlier values, so each
    // drawdown is the peak less the current figure.
    quote(1);
    store.news().observeBroadcastMetrics(morning.addSecs(3600));
    EXPECT_DOUBLE_EQ(store.news().observedProfitDrawdown(), peakProfit - store.estimatedDayProfit());
    EXPECT_DOUBLE_EQ(store.news().observedReturnDrawdown(), peakReturn - store.totalReturn());
    // With no news items left, the preview speaks the returns sentences, which now have to mention
    // the fall.
    StoreTestAccess::setLatestJin10News(store.news(), {});
    store.previewLiveBroadcast();
    EXPECT_TRUE(spoken().last().contains(u"较本次记录的收益高点回落"_s)) << spoken().last().toStdString();

    // The first refresh after midnight starts both peaks at the current values.
    store.news().observeBroadcastMetrics(morning.addDays(1).addSecs(-9 * 3600));
    // Ten o'clock plus a day less nine hours is 01:00 on the 14th. The quote is still 1 percent,
    // so the drawdown is zero only because the old peak was dropped.
    EXPECT_EQ(store.news().observedProfitDrawdown(), 0);
    EXPECT_EQ(store.news().broadcastDayPeaks().profitPeak, store.estimatedDayProfit());
}
