/*
 * Derives filter keywords and search queries from the holdings, then hands the queries out in a
 * rotating window. Nothing is remembered between calls: the caller passes the list from
 * candidates() and carries nextCursor from one call to the next, or the same window comes up
 * again.
 */
#include "News/HoldingNews.h"

#include <QSet>

#include <algorithm>

namespace HoldingNews {

namespace {

// "sh600519" gives "600519"; a missing symbol or one such as "usAAPL" gives an empty string, which
// the callers' length test rejects.
QString numberCharacters(const std::optional<QString> &symbol)
{
    QString digits;
    if (!symbol)
        return digits;
    for (const QChar c : *symbol)
        if (c.isNumber())
            digits += c;
    return digits;
}

// Narrower than QString::trimmed(), which candidates() uses: line breaks and other white space
// stay.
QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QStringList holdingKeywords(const QList<Position> &positions)
{
    QStringList keywords;
    for (const Position &position : positions) {
        const QString name = trimmedOfSpacesAndTabs(position.name);
        if (name.size() > 1)
            keywords.append(name);
        const QString digits = numberCharacters(position.symbol);
        if (digits.size() > 3)
            keywords.append(digits);
    }
    return keywords;
}

QList<HoldingNewsQuery> candidates(const QList<Position> &positions)
{
    QList<HoldingNewsQuery> out;
    QSet<QString> seen;
    for (const Position &position : positions) {
        const QString name = position.name.trimmed();
        if (name.isEmpty())
            continue;
        const QString digits = numberCharacters(position.symbol);
        const QString query = digits.size() > 3 ? digits : name;
        // When two holdings lead to the same query, the first one's name labels the results.
        if (seen.contains(query))
            continue;
        seen.insert(query);
        out.append({name, query});
    }
    return out;
}

Window nextHoldingNewsQueries(const QList<HoldingNewsQuery> &candidates, int cursor, int limit)
{
    const qsizetype n = candidates.size();
    // Must come before the modulo operations below, which would divide by zero.
    if (n == 0)
        return {{}, cursor};
    // Capping at n keeps a candidate from appearing twice in one window.
    const qsizetype count = std::min<qsizetype>(std::max(limit, 0), n);
    // A cursor from a longer list (or a negative one) still lands inside this one.
    const qsizetype start = ((qsizetype(cursor) % n) + n) % n;
    Window window;
    for (qsizetype i = 0; i < count; ++i)
        window.queries.append(candidates[(start + i) % n]);
    // With 8 candidates, cursor 6 and limit 6, the window takes 6, 7, 0, 1, 2, 3 and the next one
    // starts at 4.
    window.nextCursor = int((start + count) % n);
    return window;
}

} // namespace HoldingNews
