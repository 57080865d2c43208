#pragma once

#include "Foundation/Enumerations.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <optional>

// One news flash. Never stored; only its id is remembered.
struct StockNews {
    QString id;     // source prefix + the source's own id, e.g. "jin10-123"
    QString stock;  // feed name, or the holding the item was found for
    QString title;
    QString source; // publisher shown
    std::optional<QUrl> link;
    QDateTime publishedAt;
    bool isImportant = false;

    bool operator==(const StockNews &other) const = default;
};

size_t qHash(const StockNews &news, size_t seed = 0);

enum class NewsProvider { eastMoney, clsTelegraph, jin10Flash, sinaFinance };

template<>
struct EnumTraits<NewsProvider> {
    static constexpr std::array<EnumCase<NewsProvider>, 4> cases{{
        {NewsProvider::eastMoney, QLatin1StringView("eastMoney"), u"东方财富"},
        {NewsProvider::clsTelegraph, QLatin1StringView("clsTelegraph"), u"财联社"},
        {NewsProvider::jin10Flash, QLatin1StringView("jin10Flash"), u"金十数据"},
        {NewsProvider::sinaFinance, QLatin1StringView("sinaFinance"), u"新浪财经"},
    }};
};

enum class BroadcastNewsScope { importantEvents, allJin10 };

template<>
struct EnumTraits<BroadcastNewsScope> {
    static constexpr std::array<EnumCase<BroadcastNewsScope>, 2> cases{{
        {BroadcastNewsScope::importantEvents, QLatin1StringView("importantEvents"), u"重要事件"},
        {BroadcastNewsScope::allJin10, QLatin1StringView("allJin10"), u"金十全部快讯"},
    }};
};

namespace BroadcastNewsScopes {
// The explanation shown under the choice.
QString detail(BroadcastNewsScope scope);
} // namespace BroadcastNewsScopes

enum class ReturnBubbleMarket { mainlandChina, unitedStates };

template<>
struct EnumTraits<ReturnBubbleMarket> {
    static constexpr std::array<EnumCase<ReturnBubbleMarket>, 2> cases{{
        {ReturnBubbleMarket::mainlandChina, QLatin1StringView("mainlandChina"), u"A股"},
        {ReturnBubbleMarket::unitedStates, QLatin1StringView("unitedStates"), u"美股"},
    }};
};

namespace ReturnBubbleMarkets {
// The symbol whose trading phase stands for the whole market.
QString sessionProbeSymbol(ReturnBubbleMarket market);
} // namespace ReturnBubbleMarkets

enum class ReturnDisplayMode { totalPortfolio, selectedPosition };

template<>
struct EnumTraits<ReturnDisplayMode> {
    static constexpr std::array<EnumCase<ReturnDisplayMode>, 2> cases{{
        {ReturnDisplayMode::totalPortfolio, QLatin1StringView("totalPortfolio"), u"总收益"},
        {ReturnDisplayMode::selectedPosition, QLatin1StringView("selectedPosition"), u"个股收益"},
    }};
};
