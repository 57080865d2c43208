/*
 * Pins the values behind the display options: the gain and loss colours, the raw strings under
 * which enum choices are stored, their Chinese labels, and equality of news items. Settings hold
 * an enum as its raw string, and reading it back goes through an exact match, with a default where
 * nothing matches. Renaming or reordering an enum case would therefore show up here.
 */
#include "Models/News.h"
#include "Models/PriceColorStyle.h"

#include "Foundation/Settings.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(PriceColorStyle, savedStyleFallsBackToRedUp)
{
    QTemporaryDir dir;
    // The file lies in a fresh temporary folder, so the first read sees no stored style and real
    // user settings stay untouched.
    Settings settings(dir.path() + u"/tallypup.conf"_s);
    EXPECT_EQ(PriceColors::saved(settings), PriceColorStyle::redUpGreenDown);
    EXPECT_EQ(PriceColors::color(PriceColors::saved(settings), PetMood::bull), QColor::fromRgbF(1.0f, 0.28f, 0.30f));
    settings.setString(SettingsKeys::priceColorStyle, u"greenUpRedDown"_s);
    EXPECT_EQ(PriceColors::saved(settings), PriceColorStyle::greenUpRedDown);
    EXPECT_EQ(PriceColors::color(PriceColorStyle::greenUpRedDown, PetMood::bull), QColor::fromRgbF(0.20f, 1.0f, 0.56f));
    // Differs from the stored form just in its first letter; an unknown string falls back to the
    // default instead of keeping the previous style or failing.
    settings.setString(SettingsKeys::priceColorStyle, u"GreenUpRedDown"_s);
    EXPECT_EQ(PriceColors::saved(settings), PriceColorStyle::redUpGreenDown);
}

TEST(PriceColorStyle, stylesSwapGainAndLossExactly)
{
    for (PriceColorStyle style : Enum::allCases<PriceColorStyle>()) {
        // With two styles, the gain colour of one must be the loss colour of the other, and the
        // bear mood must use the loss colour.
        const PriceColorStyle other = style == PriceColorStyle::redUpGreenDown ? PriceColorStyle::greenUpRedDown
                                                                                : PriceColorStyle::redUpGreenDown;
        EXPECT_EQ(PriceColors::gainColor(style), PriceColors::lossColor(other));
        EXPECT_EQ(PriceColors::color(style, PetMood::bear), PriceColors::lossColor(style));
    }
    EXPECT_EQ(Enum::label(PriceColorStyle::greenUpRedDown), u"绿涨红跌"_s);
}

TEST(Enumerations, rawValuesMatchExactly)
{
    EXPECT_EQ(Enum::fromRawValue<NewsProvider>(u"jin10Flash"), NewsProvider::jin10Flash);
    EXPECT_FALSE(Enum::fromRawValue<NewsProvider>(u"Jin10Flash").has_value());
    EXPECT_FALSE(Enum::fromRawValue<NewsProvider>(u"jin10").has_value());
    const auto providers = Enum::allCases<NewsProvider>();
    // The list comparison is ordered, so it fixes the sequence of the cases as well as the set.
    EXPECT_EQ(QList<NewsProvider>(providers.begin(), providers.end()),
              (QList<NewsProvider>{NewsProvider::eastMoney, NewsProvider::clsTelegraph, NewsProvider::jin10Flash,
                                   NewsProvider::sinaFinance}));
    EXPECT_EQ(ReturnBubbleMarkets::sessionProbeSymbol(ReturnBubbleMarket::unitedStates), u"usAAPL"_s);
    EXPECT_EQ(Enum::label(ReturnDisplayMode::selectedPosition), u"个股收益"_s);
    EXPECT_EQ(BroadcastNewsScopes::detail(BroadcastNewsScope::allJin10), u"播放金十数据的每条新快讯，消息可能非常频繁。"_s);
}

TEST(StockNews, equalityAndHashCoverEveryField)
{
    const StockNews a{u"jin10-1"_s, u"金十快讯"_s, u"标题"_s, u"金十数据"_s, QUrl(u"https://example.invalid/1"_s),
                      QDateTime::fromString(u"2026-03-09T02:00:00Z"_s, Qt::ISODate)};
    StockNews b = a;
    EXPECT_FALSE(a.isImportant);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.isImportant = true;
    EXPECT_NE(a, b);
    // The repeated a collapses into one entry, while b stays separate although it differs in
    // isImportant alone.
    EXPECT_EQ(QSet<StockNews>({a, b, a}).size(), 2);
}
