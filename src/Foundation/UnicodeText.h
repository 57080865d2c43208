#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Text as the user sees it: user-perceived characters (grapheme clusters: an
// emoji family or a letter with its accents counts once and is never split)
// and the letters, marks and numbers of any script.
namespace UnicodeText {

// A letter, a mark or a number of any script (what a headline fingerprint
// keeps, what a typed code may hold).
bool isLetterMarkOrNumber(char32_t codePoint);
// Every code point of `text` is one (an empty text is).
bool isLettersMarksAndNumbers(QStringView text);

qsizetype characterCount(QStringView text);
// The first `count` characters; the whole text when it has no more.
QString leadingCharacters(QStringView text, qsizetype count);
// The text cut into its characters.
QStringList characters(QStringView text);
// The offsets where characters begin, and the text's end (0 alone for an empty text).
QList<qsizetype> characterBoundaries(QStringView text);

} // namespace UnicodeText
