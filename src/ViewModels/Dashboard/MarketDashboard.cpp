/*
 * Computes what the market tab shows and where it goes. widths() settles the columns for an
 * offered width, and tableBand() and rowMetrics() both build on its result, so the band and the
 * rows agree. indexCardPlaces() then spreads the cards over that band, and indexStripWidth()
 * measures how far they reach. The overloads of summary() and statusLine() that take the store
 * gather values and pass them to the overloads that hold the rules.
 */
#include "ViewModels/Dashboard/MarketDashboard.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shared/Palette.h"
#include "Market/MarketSessionResolver.h"
#include "Market/USExtendedSession.h"
#include "Store/PetStore.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using Palette::white;

namespace MarketDashboard {

Widths widths(double offered)
{
    Widths out;
    out.nameWidth = std::max(150.0, std::min(200.0, 0.17 * offered));
    out.chartWidth = std::max(260.0, std::min(360.0, 0.3 * offered));
    const PositionRow::Metrics columns = PositionRow::full(out.nameWidth, out.chartWidth);
    const double fitted = PositionRow::contentWidth(columns);
    out.contentWidth = std::max(fitted, offered - 2 * summaryHorizontalPadding);
    // The slack goes to the last column alone, so the columns add up to contentWidth again. With
    // 1000 offered, the name gets 170, the chart 300 and the content 960, provided the columns
    // need no more than that.
    out.positionValueWidth = columns.positionValueWidth + (out.contentWidth - fitted);
    out.tableWidth = std::max(offered, out.contentWidth);
    return out;
}

PositionRow::Band tableBand(double offered)
{
    const Widths w = widths(offered);
    return PositionRow::tableBand(w.tableWidth, w.contentWidth);
}

QList<PositionRow::Band> indexCardPlaces(qsizetype count, const PositionRow::Band &table)
{
    QList<PositionRow::Band> out;
    if (count <= 0)
        return out;
    const double n = double(count);
    // Five cards on a band 960 wide get (960 - 40) / 5 = 184 each. On a band of 660 the share
    // would be 124, so they stay at 150 and need 790, which does not fit.
    const double width = std::max(MarketIndexCard::width, (table.width - (n - 1) * indexCardSpacing) / n);
    // A width found by division can add up to a hair more than the band. Without the tolerance,
    // cards that fill it exactly could count as overflowing.
    const bool fits = width * n + (n - 1) * indexCardSpacing <= table.width + 1e-9;
    for (qsizetype i = 0; i < count; ++i) {
        // Both edges are rounded from the exact position and the width is their difference, so
        // rounding errors do not pile up from card to card.
        const double left = table.left + double(i) * (width + indexCardSpacing);
        PositionRow::Band card;
        card.left = int(std::round(left));
        // The last of cards that fit ends exactly on the table's right edge.
        const int right = fits && i == count - 1 ? table.right() : int(std::round(left + width));
        card.width = right - card.left;
        out.append(card);
    }
    return out;
}

int indexStripWidth(const QList<PositionRow::Band> &cards, const PositionRow::Band &table, double offered)
{
    // Rounded up so the strip is never narrower than the offered width. With 700 offered, a band
    // from 20 to 680 and a last card ending at 810, the strip is 810 + 20 = 830 wide.
    const int shown = int(std::ceil(offered));
    // Cards that run past the table end with the margin the table has on its right.
    return cards.isEmpty() ? shown : std::max(shown, cards.last().right() + std::max(0, shown - table.right()));
}

QList<MarketIndexSnapshot> placeholderIndices()
{
    return {
        {u"sh000001"_s, u"上证指数"_s, 3955.58, std::nullopt, std::nullopt},
        {u"sz399001"_s, u"深证成指"_s, 14779.4, std::nullopt, std::nullopt},
        {u"sz399006"_s, u"创业板指"_s, 3804.7, std::nullopt, std::nullopt},
        {u"sh000688"_s, u"科创50"_s, 1924.27, std::nullopt, std::nullopt},
        {u"sh000300"_s, u"沪深300"_s, 4786.78, std::nullopt, std::nullopt},
    };
}

QList<MarketIndexSnapshot> displayedIndices(const QList<MarketIndexSnapshot> &published)
{
    return published.isEmpty() ? placeholderIndices() : published;
}

QString marketUpdateText(const std::optional<QDateTime> &updatedAt, bool isLoading)
{
    // An invalid time counts as no update yet, the same as an absent one.
    if (!updatedAt || !updatedAt->isValid())
        return isLoading ? u"正在刷新…"_s : u"等待行情"_s;
    // Pattern letters only: the digits are the same in every locale.
    return updatedAt->toLocalTime().toString(u"HH:mm:ss"_s) + u" 更新"_s;
}

bool hasExtendedSessionUSPosition(const QList<Position> &positions, const QDateTime &now)
{
    return std::any_of(positions.cbegin(), positions.cend(), [&now](const Position &position) {
        // The symbol must be present before it is dereferenced; a holding without one never
        // counts.
        if (!position.symbol || !position.symbol->startsWith(u"us"_s, Qt::CaseInsensitive))
            return false;
        return USExtendedSessions::from(MarketSessionResolver::session(position.symbol, now).phase).has_value();
    });
}

Summary summary(double totalPositionValue, std::optional<double> totalReturn, const MarketColorPalette &palette)
{
    // A NaN or infinite return is dropped before it is used twice below, so the figure and its
    // colour both treat it as absent.
    if (totalReturn && !std::isfinite(*totalReturn))
        totalReturn.reset();
    return {MarketFormatting::currency(totalPositionValue), MarketFormatting::percent(totalReturn),
            palette.color(totalReturn)};
}

Summary summary(const PetStore &store, const MarketColorPalette &palette)
{
    return summary(store.totalPositionValue(), store.displayableTotalReturn(), palette);
}

StatusLine statusLine(const std::optional<QString> &marketError, bool hasExtendedSessionUSPosition,
                      bool hasBrokerageKeys, const QString &alpacaStatus)
{
    StatusLine out;
    // The error is tested first and returns, so it hides the brokerage hint even while a US
    // holding trades in an extended session.
    if (marketError) {
        out.kind = StatusLine::Kind::error;
        out.text = *marketError;
        out.color = Palette::faded(Palette::systemOrange(), 0.85);
        return out;
    }
    if (hasExtendedSessionUSPosition) {
        out.kind = StatusLine::Kind::brokerageHint;
        // The status text is shown with or without keys; the keys decide only the symbol, the
        // colour, the tooltip and whether there is an action.
        out.text = alpacaStatus;
        if (hasBrokerageKeys) {
            out.symbol = u"checkmark.seal.fill"_s;
            out.color = white(0.36);
            out.tooltip = u"已配置 Alpaca，延长时段会拉取开盘至今的完整分时"_s;
        } else {
            out.symbol = u"exclamationmark.triangle.fill"_s;
            out.action = u"去配置 ↗"_s;
            out.color = Palette::faded(Palette::systemOrange(), 0.9);
            out.tooltip = u"配置 Alpaca 后，夜盘/盘前/盘后可直接拉取开盘至今的完整分时，不依赖 App 是否一直开着"_s;
        }
        return out;
    }
    out.text = u"主要指数与持仓分时"_s;
    out.color = white(0.36);
    return out;
}

StatusLine statusLine(const PetStore &store, const QDateTime &now)
{
    const MarketFeed &market = store.market();
    // "Configured" means the requests have a pair to send, not that something is typed in the sheet.
    return statusLine(market.marketError(), hasExtendedSessionUSPosition(store.holdings().positions(), now),
                      market.hasAlpacaKeysInUse(), market.alpacaStatus());
}

PositionRow::Metrics rowMetrics(const Widths &widths)
{
    PositionRow::Metrics metrics = PositionRow::full(widths.nameWidth, widths.chartWidth);
    // full() is given only the name and chart widths, so the widened last column has to be set
    // here. Without it the rows would not fill the band that tableBand() returns.
    metrics.positionValueWidth = widths.positionValueWidth;
    return metrics;
}

QString emptyTitle()
{
    return u"还没有添加股票"_s;
}

QString emptyDetail()
{
    return u"搜索股票或 ETF 的名称、代码、拼音首字母"_s;
}

QString emptyButtonTitle()
{
    return u"搜索股票"_s;
}

} // namespace MarketDashboard
