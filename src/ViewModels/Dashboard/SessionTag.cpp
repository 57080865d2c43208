/*
 * Works out two things for a holding from its symbol: the look of its session capsule and a link
 * to the community site. The capsule path resolves the symbol at an instant to a badge, then
 * derives the fill and border from the badge's colour. The link path trims and upper-cases the
 * symbol, tries to turn it into a page code and otherwise builds a search link.
 */
#include "ViewModels/Dashboard/SessionTag.h"

#include "Foundation/Endpoints.h"
#include "Foundation/UnicodeText.h"
#include "ViewModels/Shared/Palette.h"
#include "Market/MarketSessionResolver.h"

using namespace Qt::Literals::StringLiterals;
using Palette::faded;

namespace SessionTag {

Look look(const MarketSessionBadge &badge, bool compact)
{
    Look out;
    out.phase = badge.phase;
    out.text = badge.label();
    out.color = badge.color();
    out.fill = faded(out.color, 0.13f);
    out.border = faded(out.color, 0.24f);
    out.fontSize = compact ? 7 : 8;
    out.horizontalPadding = compact ? 4 : 5;
    out.tooltip = badge.marketName + u" · "_s + badge.detail;
    return out;
}

Look marketSessionTag(const std::optional<QString> &symbol, bool compact, const QDateTime &at)
{
    return look(MarketSessionResolver::session(symbol, at), compact);
}

} // namespace SessionTag

namespace StockCommunityLink {

namespace {

// Whole characters only: "US" followed by a combining mark is not "US".
bool beginsWith(const QString &text, const QList<qsizetype> &boundaries, QStringView prefix)
{
    return text.startsWith(prefix) && boundaries.contains(prefix.size());
}

// The forms are tried in order: "USAAPL" becomes "AAPL", "0700.HK" becomes "HK0700", and
// "SH600000" is kept whole. A bare "US" is too short for the first rule and falls through to the
// later ones.
std::optional<QString> codeOf(const QString &upper)
{
    const QList<qsizetype> boundaries = UnicodeText::characterBoundaries(upper);
    const qsizetype characters = boundaries.size() - 1;
    if (characters > 2 && beginsWith(upper, boundaries, u"US"))
        return upper.mid(2);
    if (characters > 3 && upper.endsWith(u".HK") && boundaries.contains(upper.size() - 3))
        return u"HK"_s + upper.left(upper.size() - 3);
    for (QStringView prefix : {u"SH", u"SZ", u"BJ", u"HK"}) {
        if (beginsWith(upper, boundaries, prefix))
            return upper;
    }
    // A symbol that fails this last test has no code, so the caller searches for it instead.
    if (UnicodeText::isLettersMarksAndNumbers(upper))
        return upper;
    return std::nullopt;
}

} // namespace

std::optional<QUrl> xueqiuURL(const std::optional<QString> &symbol)
{
    return xueqiuURL(symbol, Endpoints::base(Endpoints::Service::StockCommunity));
}

std::optional<QUrl> xueqiuURL(const std::optional<QString> &symbol, const QUrl &site)
{
    if (!symbol)
        return std::nullopt;
    const QString trimmed = symbol->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The prefixes and the suffix are compared in capitals, so "usaapl" matches only after this
    // step.
    const QString upper = trimmed.toUpper();
    QUrl url;
    if (const auto code = codeOf(upper))
        url = Endpoints::urlFrom(site, "/S/" + Endpoints::encoded(*code));
    else
        url = Endpoints::urlFrom(site, "/k", {{u"q"_s, upper}});
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace StockCommunityLink
