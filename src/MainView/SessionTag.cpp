/*
 * Builds the look of a market session tag, and the community page link for a stock symbol. For the
 * link, the symbol is trimmed and upper-cased, then codeOf either recognises a stock code, which
 * gets a direct "/S/" page, or declines, and the same text becomes a search query.
 */
#include "MainView/SessionTag.h"

#include "Foundation/Endpoints.h"
#include "Market/MarketSessionResolver.h"

#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace SessionTag {

namespace {

QColor faded(QColor colour, float share)
{
    // Scales the colour's own alpha instead of replacing it: 0.5 at a share of 0.24 ends at 0.12.
    colour.setAlphaF(colour.alphaF() * share);
    return colour;
}

} // namespace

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

// Offsets where user-perceived characters begin, and the end.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    out.append(0);
    // toNextBoundary() gives -1 past the end, which stops the loop. The last offset is therefore
    // the text's length, and an empty text leaves 0 alone.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        out.append(at);
    return out;
}

// Whole characters only: "US" followed by a combining mark is not "US".
bool beginsWith(const QString &text, const QList<qsizetype> &boundaries, QStringView prefix)
{
    // With a combining mark after "US" the boundaries are 0, 1 and 3; 2 is missing, so the prefix
    // is refused.
    return text.startsWith(prefix) && boundaries.contains(prefix.size());
}

bool isAlphanumeric(const QString &text)
{
    // Walks code points, not UTF-16 units, so a letter stored as a surrogate pair is judged as one
    // letter.
    for (const char32_t scalar : text.toUcs4()) {
        switch (QChar::category(scalar)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            break;
        default:
            return false;
        }
    }
    return true;
}

// Expects upper-cased text and tries the market forms before the general one: "USAAPL" gives
// "AAPL", "0700.HK" gives "HK0700" and "SH600000" stays whole. Other text counts as a code when it
// is alphanumeric throughout.
std::optional<QString> codeOf(const QString &upper)
{
    const QList<qsizetype> boundaries = graphemeBoundaries(upper);
    const qsizetype characters = boundaries.size() - 1;
    // More than two characters are required so that something remains after the prefix; a bare
    // "US" falls through and is kept whole as an alphanumeric code.
    if (characters > 2 && beginsWith(upper, boundaries, u"US"))
        return upper.mid(2);
    if (characters > 3 && upper.endsWith(u".HK") && boundaries.contains(upper.size() - 3))
        return u"HK"_s + upper.left(upper.size() - 3);
    for (QStringView prefix : {u"SH", u"SZ", u"BJ", u"HK"}) {
        if (beginsWith(upper, boundaries, prefix))
            return upper;
    }
    if (isAlphanumeric(upper))
        return upper;
    return std::nullopt;
}

} // namespace

std::optional<QUrl> xueqiuURL(const std::optional<QString> &symbol)
{
    if (!symbol)
        return std::nullopt;
    const QString trimmed = symbol->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString upper = trimmed.toUpper();
    QUrl url;
    if (const auto code = codeOf(upper))
        url = Endpoints::url(Endpoints::Service::StockCommunity, "/S/" + Endpoints::encoded(*code));
    else
        url = Endpoints::url(Endpoints::Service::StockCommunity, "/k", {{u"q"_s, upper}});
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace StockCommunityLink
