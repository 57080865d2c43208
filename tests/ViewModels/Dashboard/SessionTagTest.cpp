/*
 * Checks how a stock symbol becomes a community link and a session tag, and how the session picker
 * labels and lights its buttons. The link tests share a fixture that points the community service
 * at an example site before each test, then compare whole encoded URLs. The tag and picker tests
 * need no fixture: they pass in New York times, minutes or sessions and check the returned texts,
 * colours and sizes.
 */
#include "Foundation/Endpoints.h"
#include "ViewModels/Dashboard/IntradaySessionPicker.h"
#include "ViewModels/Dashboard/SessionTag.h"

#include "Market/MarketClockTimes.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace MarketClockTimes;

namespace {

class StockCommunityLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before each test, so the expected URLs do not depend on the default endpoint.
        Endpoints::setOverrides({{QString(Endpoints::Service::StockCommunity), QUrl(u"https://xueqiu.example"_s)}});
    }
    // Turns a missing link into "none" so that tables can compare plain strings. Full encoding
    // keeps escapes such as %2F visible; a decoded form would hide the difference between a slash
    // in the code and a path separator.
    static QString link(const std::optional<QString> &symbol)
    {
        const auto url = StockCommunityLink::xueqiuURL(symbol);
        return url ? url->toString(QUrl::FullyEncoded) : u"none"_s;
    }
};

} // namespace

TEST_F(StockCommunityLinkTest, quotePageForACodeSearchPageOtherwise)
{
    // Symbols are trimmed and upper-cased first. A US prefix is dropped, other market prefixes
    // stay, and a .HK suffix moves to the front: 00700.hk becomes HK00700. A prefix with nothing
    // after it is taken as a code itself, so US stays US. The dot matters only without a market
    // prefix: brk.b goes to the search page, but usbrk.b to the quote page of BRK.B.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {u"sh600519"_s, u"https://xueqiu.example/S/SH600519"_s},
        {u" sz000001\n"_s, u"https://xueqiu.example/S/SZ000001"_s},
        {u"bj830799"_s, u"https://xueqiu.example/S/BJ830799"_s},
        {u"hk00700"_s, u"https://xueqiu.example/S/HK00700"_s},
        {u"00700.hk"_s, u"https://xueqiu.example/S/HK00700"_s},
        {u"usAAPL"_s, u"https://xueqiu.example/S/AAPL"_s},
        {u"AAPL"_s, u"https://xueqiu.example/S/AAPL"_s},
        {u"US"_s, u"https://xueqiu.example/S/US"_s},
        {u"SH"_s, u"https://xueqiu.example/S/SH"_s},
        {u".HK"_s, u"https://xueqiu.example/k?q=.HK"_s},
        {u"brk.b"_s, u"https://xueqiu.example/k?q=BRK.B"_s},
        {u"usbrk.b"_s, u"https://xueqiu.example/S/BRK.B"_s},
        {u"SH600519.X"_s, u"https://xueqiu.example/S/SH600519.X"_s},
        {u"贵州茅台"_s, u"https://xueqiu.example/S/%E8%B4%B5%E5%B7%9E%E8%8C%85%E5%8F%B0"_s},
        {u"a b"_s, u"https://xueqiu.example/k?q=A%20B"_s},
        {u""_s, u"none"_s},
        {u" \t\n"_s, u"none"_s},
        {std::nullopt, u"none"_s},
    };
    for (const auto &[symbol, expected] : cases)
        EXPECT_EQ(link(symbol), expected) << (symbol ? symbol->toStdString() : "none");
}

TEST_F(StockCommunityLinkTest, aCodeCannotWalkToAnotherPageOfTheSite)
{
    // Every "/" of the code is encoded, so the code stays one path segment.
    EXPECT_EQ(link(u"usA/../../k"_s), u"https://xueqiu.example/S/A%2F..%2F..%2FK"_s);
    EXPECT_EQ(link(u"sh/../../login"_s), u"https://xueqiu.example/S/SH%2F..%2F..%2FLOGIN"_s);
    // With the prefix gone the code is ?X=1#Y; its marks are encoded so that they cannot start a
    // query or a fragment.
    EXPECT_EQ(link(u"us?x=1#y"_s), u"https://xueqiu.example/S/%3FX%3D1%23Y"_s);
    // A code that is only a dot segment would fold into the parent path: no link.
    EXPECT_EQ(link(u"us.."_s), u"none"_s);
    // Dropping the prefix leaves a single dot, which URL resolution would remove just as it folds
    // the double one.
    EXPECT_EQ(link(u"us."_s), u"none"_s);
    // The link stays on the configured site whatever the symbol.
    for (const QString &symbol : {u"us//evil.example"_s, u"https://evil.example"_s, u"sh@evil.example"_s}) {
        const auto url = StockCommunityLink::xueqiuURL(symbol);
        ASSERT_TRUE(url) << symbol.toStdString();
        // Compares the parsed host rather than searching the text, since the foreign name may
        // still appear as part of the code.
        EXPECT_EQ(url->host(), u"xueqiu.example"_s) << symbol.toStdString();
        EXPECT_EQ(url->scheme(), u"https"_s);
    }
}

TEST(SessionTag, showsThePhaseInItsColourWithTheMarketAndDetailAsTooltip)
{
    // 17:00 in New York falls between the close at 16:00 and 20:00. The second argument picks the
    // size: false gives the 8-point tag here, true the 7-point one below.
    const SessionTag::Look afterHours = SessionTag::marketSessionTag(u"usAAPL"_s, false, newYork("2026-03-10 17:00"));
    EXPECT_EQ(afterHours.text, u"盘后交易"_s);
    EXPECT_EQ(afterHours.color, QColor::fromRgbF(0.57f, 0.32f, 1.0f));
    // The phase colour is opaque here, so the fill's share of 0.13 and the border's 0.24 show up
    // directly as alpha.
    EXPECT_NEAR(afterHours.fill.alphaF(), 0.13, 0.002);
    EXPECT_NEAR(afterHours.border.alphaF(), 0.24, 0.002);
    EXPECT_EQ(afterHours.fill.rgb(), afterHours.color.rgb());
    EXPECT_EQ(afterHours.tooltip, u"美股 · 美股交易日 2026-03-10 · 纽约时间"_s);
    EXPECT_EQ(afterHours.fontSize, 8);
    EXPECT_EQ(afterHours.horizontalPadding, 5);

    // Without a symbol no market is known, so the tag asks for one, whatever the time passed.
    const SessionTag::Look unknown = SessionTag::marketSessionTag(std::nullopt, true, newYork("2026-03-10 17:00"));
    EXPECT_EQ(unknown.text, u"未设置"_s);
    EXPECT_EQ(unknown.tooltip, u"未知市场 · 请先设置股票代码"_s);
    EXPECT_EQ(unknown.fontSize, 7);
    EXPECT_EQ(unknown.horizontalPadding, 4);
    EXPECT_EQ(unknown.verticalPadding, 2);
    EXPECT_EQ(unknown.minimumScale, 0.75);
    // The translucent phase colours fade further on the capsule.
    EXPECT_NEAR(unknown.fill.alphaF(), 0.46 * 0.13, 0.005);
}

TEST(IntradaySessionPicker, clockTextsAndTooltipsNameTheNewYorkWindow)
{
    // Minutes count from midnight and may run past 1440 for a window that ends the next day: 1680
    // − 1440 = 240, which is 04:00 with the next-day prefix. 1440 itself already belongs to the
    // next day.
    const std::pair<int, QString> clocks[] = {{0, u"00:00"_s}, {570, u"09:30"_s}, {1200, u"20:00"_s},
                                              {1439, u"23:59"_s}, {1440, u"次日 00:00"_s}, {1680, u"次日 04:00"_s}};
    for (const auto &[minutes, text] : clocks)
        EXPECT_EQ(IntradaySessionPicker::clockText(minutes), text) << minutes;
    EXPECT_EQ(IntradaySessionPicker::sessionHelp(USExtendedSession::overnight, false), u"夜盘 · 美东 20:00 – 次日 04:00"_s);
    EXPECT_EQ(IntradaySessionPicker::sessionHelp(USExtendedSession::preMarket, false), u"盘前 · 美东 04:00 – 09:30"_s);
    EXPECT_EQ(IntradaySessionPicker::sessionHelp(USExtendedSession::afterHours, false), u"盘后 · 美东 16:00 – 20:00"_s);
    EXPECT_EQ(IntradaySessionPicker::sessionHelp(USExtendedSession::preMarket, true), u"盘前（进行中）· 美东 04:00 – 09:30"_s);
}

TEST(IntradaySessionPicker, theSelectedButtonIsLitAndOnlyTheRunningOneHasTheDot)
{
    // The first argument is the selected session, the second the running one. They differ on
    // purpose, to show that selecting a session does not mark it as running.
    const auto buttons = IntradaySessionPicker::buttons(USExtendedSession::overnight, USExtendedSession::preMarket);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0].label, u"夜盘"_s);
    EXPECT_EQ(buttons[1].label, u"盘前"_s);
    EXPECT_EQ(buttons[2].label, u"盘后"_s);
    EXPECT_TRUE(buttons[0].selected);
    EXPECT_FALSE(buttons[0].running);
    EXPECT_TRUE(buttons[1].running);
    EXPECT_FALSE(buttons[1].selected);
    EXPECT_EQ(buttons[1].tooltip, u"盘前（进行中）· 美东 04:00 – 09:30"_s);
    EXPECT_EQ(buttons[0].text, QColor(Qt::white));
    EXPECT_NEAR(buttons[0].fill.alphaF(), 0.16, 0.002);
    EXPECT_NEAR(buttons[0].outline.alphaF(), 0.24, 0.002);
    EXPECT_NEAR(buttons[2].text.alphaF(), 0.42, 0.002);
    EXPECT_NEAR(buttons[2].fill.alphaF(), 0.05, 0.002);
    // An unselected button keeps a faint fill, but its outline is fully transparent.
    EXPECT_EQ(buttons[2].outline.alpha(), 0);
    // Outside the extended sessions none is running, so no button gets the dot even though one is
    // still selected.
    const auto none = IntradaySessionPicker::buttons(USExtendedSession::afterHours, std::nullopt);
    EXPECT_EQ(std::count_if(none.cbegin(), none.cend(), [](const auto &b) { return b.running; }), 0);

    Position us;
    us.symbol = u"USaapl"_s;
    Position mainland;
    mainland.symbol = u"sh600519"_s;
    // One US holding among others is enough. A position without a symbol does not count as one.
    EXPECT_TRUE(IntradaySessionPicker::showsFor({mainland, us}));
    EXPECT_FALSE(IntradaySessionPicker::showsFor({mainland, Position{}}));
}
