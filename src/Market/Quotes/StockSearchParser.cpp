#include "Market/Quotes/StockSearchParser.h"

#include "Market/Quotes/BatchQuoteClient.h"
#include "Market/Quotes/QuoteHttp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace StockSearchParser {

namespace {

// Names arrive as \uXXXX escapes. A payload that is not a valid JSON string
// body (a broken escape, a raw line break, an inner quote) is used as it is.
QString resolveEscapes(QStringView payload)
{
    if (!payload.contains(u'\\'))
        return payload.toString();
    const QByteArray wrapped = "[\"" + payload.toUtf8() + "\"]";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    // An inner `","` would make two strings of one payload: not a string body either.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1
        || !document.array().first().isString())
        return payload.toString();
    return document.array().first().toString();
}

bool isSearchedMarket(const QString &lowerMarket)
{
    return lowerMarket == u"sh" || lowerMarket == u"sz" || lowerMarket == u"hk" || lowerMarket == u"us";
}

// A code the quote services can be asked for: what follows the market prefix
// has a letter or digit, and the whole symbol is one a request may carry.
bool hasUsableCode(const QString &symbol)
{
    if (!BatchQuoteRequest::isValidSymbol(symbol))
        return false;
    const QStringView code = QStringView(symbol).mid(2);
    return std::any_of(code.begin(), code.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString withoutControls(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (c.category() != QChar::Other_Control)
            out.append(c);
    return out;
}

} // namespace

bool accepts(const StockSearchResult &hit, StockSearchScope scope)
{
    if (hit.isSupportedInstrument())
        return true;
    return scope == StockSearchScope::indexBar && hit.isIndex();
}

std::optional<QList<StockSearchResult>> parse(const QByteArray &body, StockSearchScope scope)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    if (utf8.hasError())
        return std::nullopt;
    // A block or error page is markup, whose attribute quotes would pass for a payload.
    if (QStringView(text).trimmed().startsWith(u'<'))
        return std::nullopt;
    const std::optional<QStringView> payload = QuoteHttp::quotedPayload(text);
    if (!payload)
        return std::nullopt;

    const QString resolved = resolveEscapes(*payload);
    QList<StockSearchResult> hits;
    QSet<QString> seen;
    QVarLengthArray<QStringView, 8> fields;
    for (QStringView record : QStringView(resolved).tokenize(u'^', Qt::SkipEmptyParts)) {
        fields.clear();
        for (QStringView field : record.tokenize(u'~')) {
            fields.append(field);
            if (fields.size() == 5)
                break;
        }
        if (fields.size() < 5)
            continue;
        StockSearchResult hit{fields[0].toString(), fields[1].toString(), withoutControls(fields[2]), fields[4].toString()};
        if (!isSearchedMarket(hit.market.toLower()) || !accepts(hit, scope) || hit.name.trimmed().isEmpty())
            continue;
        const QString symbol = hit.symbol();
        if (!hasUsableCode(symbol) || seen.contains(symbol))
            continue;
        seen.insert(symbol);
        hits.append(std::move(hit));
        if (hits.size() == kMaxHits)
            break;
    }
    return hits;
}

} // namespace StockSearchParser
