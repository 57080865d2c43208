#pragma once

#include "Models/Position.h"
#include "Models/WatchIndex.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Finding the code of a row read from a screenshot: a few search queries made
// from its name, a score of each hit's name against it, and the one hit that
// clearly and alone matches. Lengths count user-perceived characters.
namespace SecurityCodeResolution {

inline constexpr int kEqualNamesScore = 140;
inline constexpr int kContainmentBonus = 110;
inline constexpr int kContainmentMinimum = 4; // the shorter name, in characters
inline constexpr int kPrefixBonus = 60;
inline constexpr int kPrefixMinimum = 4;
inline constexpr int kAcceptanceAbove = 74;

// The name trimmed; then without white space, middle dots, underscores and
// dashes; then that cut before the first "ETF", "LOF" (any case) or "基金"
// when more than one character is left. Empty ones and repeats dropped.
QStringList searchQueries(const QString &name);

// Symmetric. On normalised names: equal 140; one containing the other, the
// shorter over 3 characters: its length + 110; else a common prefix of at
// least 4 characters: its length + 60; else 0 (also for an empty name).
int matchScore(const QString &a, const QString &b);

// The candidate scoring above 74 and higher than every other; none when no
// candidate scores enough or the best score is shared.
std::optional<StockSearchResult> bestMatch(const QString &name, const QList<StockSearchResult> &candidates);

// A code the user typed names its row anew, since the row's name may be
// misread: the stock search is asked for the code without its market
// ("sh600519" → "600519", "usAAPL" → "AAPL"; a code of no known form as
// typed), and the row takes the name of the hit of that very code, else the
// name of the held holding of that code; none when neither knows it.
QString typedCodeQuery(const QString &code);
// The hit of that very code (normalised, any case), named; none when no hit is.
std::optional<StockSearchResult> hitForCode(const QString &code, const QList<StockSearchResult> &hits);
std::optional<QString> nameForTypedCode(const QString &code, const QList<StockSearchResult> &hits,
                                        const QList<Position> &positions);

QString resolvedMessage();
QString unresolvedMessage(const QStringList &names);

} // namespace SecurityCodeResolution
