/*
 * Stateless helpers that turn a snapshot of the stock search into the panel's content, texts and
 * list height. They remember nothing between calls, so a caller asks again whenever the search
 * state changes.
 */
#include "ViewModels/Editors/StockSearchPanel.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace StockSearchPanel {

Content content(const State &state)
{
    if (state.hasResults)
        return Content::results;
    const bool awaitingAnswer = state.isSearchingStocks || state.isSearchPending;
    if (awaitingAnswer)
        return Content::searching;
    return state.stockSearchError ? Content::error : Content::noMatch;
}

QString searchingText()
{
    return u"正在查找匹配股票…"_s;
}

QString noMatchText()
{
    return u"没有找到匹配的股票或 ETF，试试证券代码或拼音首字母"_s;
}

bool isAlreadyAdded(const StockSearchResult &hit, const QList<Position> &positions)
{
    const QString wanted = hit.symbol().toLower();
    return std::any_of(positions.cbegin(), positions.cend(), [&](const Position &position) {
        return position.symbol && !position.symbol->isEmpty() && position.symbol->toLower() == wanted;
    });
}

QString symbolLine(const StockSearchResult &hit)
{
    return hit.symbol().toUpper() + u" · "_s + hit.marketName();
}

QString addLabel(bool alreadyAdded)
{
    return alreadyAdded ? u"已添加"_s : u"加入持仓"_s;
}

int listHeight(qsizetype hits)
{
    // Without this exit zero hits would give 0 × 42 − 1 = −1.
    if (hits <= 0)
        return 0;
    // Three hits take 3 × 42 + 2 = 128 and fit; four would take 171 and are held at 132.
    return std::min<int>(maxListHeight, int(hits) * rowHeight + int(hits - 1));
}

} // namespace StockSearchPanel
