/*
 * Checks two pure helpers of the news settings with plain values, without a store: how pressing a
 * source changes the selected set, and how the output line is worded.
 */
#include "Store/NewsSettings.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using P = NewsProvider;

TEST(NewsSettings, aSourceIsAddedOrRemovedButTheLastOneStays)
{
    // An empty `after` means the press is refused, as when the only selected source is pressed. An
    // empty selection can still gain one.
    const struct {
        std::set<NewsProvider> selected;
        NewsProvider pressed;
        std::optional<std::set<NewsProvider>> after;
    } cases[] = {
        {{P::clsTelegraph, P::jin10Flash}, P::eastMoney, std::set{P::eastMoney, P::clsTelegraph, P::jin10Flash}},
        {{P::clsTelegraph, P::jin10Flash}, P::jin10Flash, std::set{P::clsTelegraph}},
        {{P::jin10Flash}, P::jin10Flash, std::nullopt},
        {{}, P::sinaFinance, std::set{P::sinaFinance}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NewsSettings::toggledProviders(c.selected, c.pressed), c.after);
}

TEST(NewsSettings, theOutputLineSaysWhetherTheBroadcastMayPlay)
{
    EXPECT_EQ(NewsSettings::broadcastOutputStatusText(u"耳机"_s, true, true), u"耳机 · 可以播报"_s);
    EXPECT_EQ(NewsSettings::broadcastOutputStatusText(u"扬声器"_s, true, false), u"扬声器 · 等待耳机"_s);
    // With the second argument false, the ending stays the same whatever the output is.
    EXPECT_EQ(NewsSettings::broadcastOutputStatusText(u"扬声器"_s, false, false), u"扬声器 · 始终播放"_s);
    EXPECT_EQ(NewsSettings::broadcastOutputStatusText(u"耳机"_s, false, true), u"耳机 · 始终播放"_s);
}
