/*
 * Checks that text is clipped, split, counted and classified by user-perceived characters rather
 * than by UTF-16 code units.
 */
#include "Foundation/UnicodeText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(UnicodeText, clippingCountsUserPerceivedCharacters)
{
    // Clipping to 2 keeps nine code units, eight for the family and one for the a; a cut by code
    // units would split the emoji sequence.
    const QString family = u"👨\u200d👩\u200d👧"_s; // one character, eight code units
    EXPECT_EQ(UnicodeText::leadingCharacters(QString(family + u"ab"_s), 2), QString(family + u"a"_s));
    EXPECT_EQ(UnicodeText::leadingCharacters(u"ab"_s, 5), u"ab"_s);
    EXPECT_EQ(UnicodeText::leadingCharacters(u"ab"_s, 0), u""_s);
}

TEST(UnicodeText, charactersAndTheirBoundariesKeepMarksWithTheirLetters)
{
    const QString marked = u"e\u0301\u0323"_s;
    const QString text = u"U"_s + marked + u"记"_s;
    EXPECT_EQ(UnicodeText::characters(text), (QStringList{u"U"_s, marked, u"记"_s}));
    // Boundaries are code unit offsets including the end: U starts at 0, e with its two marks
    // fills 1 to 3, 记 sits at 4, and 5 is the length. Empty text still has the boundary 0.
    EXPECT_EQ(UnicodeText::characterBoundaries(text), (QList<qsizetype>{0, 1, 4, 5}));
    EXPECT_EQ(UnicodeText::characterBoundaries(QString()), QList<qsizetype>{0});
    EXPECT_EQ(UnicodeText::characterCount(text), 3);
}

TEST(UnicodeText, lettersMarksAndNumbersOfAnyScript)
{
    // Letters, a combining mark, CJK, Arabic-Indic and fraction digits, a Roman numeral.
    EXPECT_TRUE(UnicodeText::isLettersMarksAndNumbers(u"Ae\u0301贵州茅台٣½Ⅻ"_s));
    for (const QString &other : {u"A B"_s, u"A.B"_s, u"A-B"_s, u"👍"_s, u"$"_s})
        EXPECT_FALSE(UnicodeText::isLettersMarksAndNumbers(other)) << other.toStdString();
}
