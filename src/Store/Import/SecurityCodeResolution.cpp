/*
 * Turns a security name or a typed code into search text, and search hits back into one answer or
 * none. For a name, searchQueries() gives the texts to ask for and bestMatch() ranks the hits by
 * matchScore(). For a typed code, typedCodeQuery() gives the text and nameForTypedCode() reads the
 * hits, then the held positions. The functions keep no state and run no search themselves; doubt
 * comes back as an empty optional.
 */
#include "Store/Import/SecurityCodeResolution.h"

#include "Foundation/UnicodeText.h"
#include "Store/Import/ScreenshotImport.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace SecurityCodeResolution {

QStringList searchQueries(const QString &name)
{
    static const QRegularExpression separators(u"[\\s·•・_—–-]+"_s, QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression fundWord(u"ETF|LOF|基金"_s, QRegularExpression::CaseInsensitiveOption);
    const QString whole = name.trimmed();
    const QString joined = QString(whole).remove(separators);
    QStringList candidates{whole, joined};
    // The fund word is looked for in the joined form, so separators inside the name do not matter:
    // "华夏-沪深300 ETF" gives itself, then "华夏沪深300ETF", then "华夏沪深300". A name that starts with the
    // fund word leaves an empty stem, which is not added.
    if (const auto match = fundWord.match(joined); match.hasMatch()) {
        const QString stem = joined.left(match.capturedStart());
        if (UnicodeText::characterCount(stem) > 1)
            candidates.append(stem);
    }
    QStringList queries;
    for (const QString &query : std::as_const(candidates)) {
        if (!query.isEmpty() && !queries.contains(query))
            queries.append(query);
    }
    return queries;
}

int matchScore(const QString &first, const QString &second)
{
    const QString a = ScreenshotImport::normalizedSecurityName(first);
    const QString b = ScreenshotImport::normalizedSecurityName(second);
    if (a.isEmpty() || b.isEmpty())
        return 0;
    if (a == b)
        return kEqualNamesScore;
    const QStringList aCharacters = UnicodeText::characters(a);
    const QStringList bCharacters = UnicodeText::characters(b);
    const int shorter = int(std::min(aCharacters.size(), bCharacters.size()));
    // The shortest containment that counts scores 4 + 110 = 114, well above the acceptance bound
    // of 74.
    if (shorter >= kContainmentMinimum && (a.contains(b) || b.contains(a)))
        return shorter + kContainmentBonus;
    int prefix = 0;
    while (prefix < shorter && aCharacters[prefix] == bCharacters[prefix])
        ++prefix;
    // A shared prefix alone passes bestMatch() only from 15 characters: 14 + 60 = 74 is not above
    // the bound, 15 + 60 = 75 is.
    return prefix < kPrefixMinimum ? 0 : prefix + kPrefixBonus;
}

std::optional<StockSearchResult> bestMatch(const QString &name, const QList<StockSearchResult> &candidates)
{
    std::optional<StockSearchResult> best;
    // Starting at the bound makes the strict comparison below serve both as threshold and as
    // ranking.
    int bestScore = kAcceptanceAbove;
    bool shared = false;
    for (const StockSearchResult &candidate : candidates) {
        const int score = matchScore(name, candidate.name);
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
            // A higher score ends an earlier tie: scores of 80, 80 and 114 give the third
            // candidate, while 114 and 114 give none.
            shared = false;
        } else if (best && score == bestScore) {
            shared = true;
        }
    }
    // Two hits as good as each other: the name does not say which is meant.
    return shared ? std::nullopt : best;
}

QString typedCodeQuery(const QString &code)
{
    return ScreenshotImport::bareCode(code);
}

std::optional<StockSearchResult> hitForCode(const QString &code, const QList<StockSearchResult> &hits)
{
    const std::optional<QString> wanted = ScreenshotImport::normalizedSymbol(code);
    if (!wanted)
        return std::nullopt;
    for (const StockSearchResult &hit : hits) {
        const std::optional<QString> symbol = ScreenshotImport::normalizedSymbol(hit.symbol());
        // Hits without a name are passed over because nameForTypedCode() returns the name of
        // whatever is found here.
        if (!hit.name.trimmed().isEmpty() && symbol && symbol->compare(*wanted, Qt::CaseInsensitive) == 0)
            return hit;
    }
    return std::nullopt;
}

std::optional<QString> nameForTypedCode(const QString &code, const QList<StockSearchResult> &hits,
                                        const QList<Position> &positions)
{
    const std::optional<QString> wanted = ScreenshotImport::normalizedSymbol(code);
    if (!wanted)
        return std::nullopt;
    if (const std::optional<StockSearchResult> hit = hitForCode(code, hits))
        return hit->name.trimmed();
    const QString key = wanted->toLower();
    for (const Position &position : positions) {
        const QString name = position.name.trimmed();
        if (!name.isEmpty() && ScreenshotImport::normalizedSymbol(position.symbol).value_or(QString()).toLower() == key)
            return position.name;
    }
    return std::nullopt;
}

QString resolvedMessage()
{
    return u"证券代码已自动匹配，请核对后更新仓位"_s;
}

QString unresolvedMessage(const QStringList &names)
{
    return u"未能确认「"_s + ScreenshotImport::namesText(names) + u"」的证券代码，请手动输入后再更新"_s;
}

} // namespace SecurityCodeResolution
