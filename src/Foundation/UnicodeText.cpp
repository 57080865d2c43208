/*
 * Classifies text by Unicode category and cuts it at grapheme boundaries, so that what a reader
 * sees as one character is not split. Positions are UTF-16 offsets into the given view, while
 * counts are in whole characters.
 */
#include "Foundation/UnicodeText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace UnicodeText {

bool isLetterMarkOrNumber(char32_t codePoint)
{
    // Marks are included so that decomposed letters pass: "é" written as e plus U+0301 is a letter
    // and a mark. Spaces, punctuation and symbols are refused.
    switch (QChar::category(codePoint)) {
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
        return true;
    default:
        return false;
    }
}

bool isLettersMarksAndNumbers(QStringView text)
{
    // Decoding to code points first joins surrogate pairs, which would fail if tested one unit at
    // a time. Empty text gives true.
    const QList<uint> scalars = text.toUcs4();
    return std::all_of(scalars.begin(), scalars.end(), [](uint scalar) { return isLetterMarkOrNumber(char32_t(scalar)); });
}

QList<qsizetype> characterBoundaries(QStringView text)
{
    // Starts with 0, as the finder reports only the boundaries after its position. For "a"
    // followed by e and U+0301 the result is 0, 1, 3; for empty text it is just 0.
    QList<qsizetype> out{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        out.append(at);
    return out;
}

qsizetype characterCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString leadingCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return {};
    // No text of `count` UTF-16 units holds more characters.
    if (text.size() <= count)
        return text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        // Negative when the text has fewer characters than asked for, in which case all of it is
        // returned. For e, U+0301, x and a count of 1, the first boundary is 2, so both units of
        // the accented letter are kept.
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text.toString();
        end = next;
    }
    return text.first(end).toString();
}

QStringList characters(QStringView text)
{
    QStringList out;
    const QList<qsizetype> boundaries = characterBoundaries(text);
    // Each neighbouring pair of boundaries encloses one character, so empty text, with its single
    // boundary, gives an empty list.
    for (qsizetype i = 1; i < boundaries.size(); ++i)
        out.append(text.sliced(boundaries[i - 1], boundaries[i] - boundaries[i - 1]).toString());
    return out;
}

} // namespace UnicodeText
