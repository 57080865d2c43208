#pragma once

#include <QString>
#include <QStringList>

// Rules for the words of a screenshot that are figures: which words are read
// a second time as figures alone, and which reading is kept.
namespace FigureText {

// Digits with separators, "%", signs, and the letters figures are misread as;
// a figure with separators and a slash for a digit too ("+0./3%").
bool isFigureLike(const QString &word);

// A sign, digits grouped by commas or not, decimals, a percent sign.
bool isWellFormed(const QString &text);

// "+4,44%" → "+4.44%" (a percentage has no grouping); "4.321.57" → "4,321.57"
// (only the last of several points is the decimal one).
QString mendedSeparators(QString figure);

// The marks around a figure the models add or misread, mended: quotes around
// it dropped ("“+10.02%" → "+10.02%"), and the dashes a minus is read as (or
// read twice as) made one "-" ("~9.98%", "一9.98%", "—~2.34%" → "-9.98%"),
// and a point read as a degree sign or middle dot made a point ("0°91%").
// Anything but a figure stays as it is.
QString mendedMarks(const QString &word);

// Whether a word is dashes alone: a minus the models read apart from its figure.
bool isMinusAlone(const QString &word);

// The reading to keep: the second (figure characters only) when the first is
// no well-formed figure, when it holds more characters, or when it differs in
// a character that is not a digit (save a point the second read as a digit);
// otherwise the first, whose digits the general models read better. Two
// readings with as many digits give the second's form with the first's digits.
QString better(const QString &first, const QString &second);

// Whether two readings of a figure differ in a digit or in being negative
// ("+" and no sign alike): then neither is to be trusted alone.
bool disagree(const QString &first, const QString &second);

// Of two readings, the one whose digits a third reading bears out; empty
// when it bears out neither.
QString borneOut(const QString &first, const QString &second, const QString &third);

// A figure made negative ("7.51%" → "-7.51%") or not ("-10.53%" → "10.53%").
QString withMinus(const QString &figure, bool negative);

// A cut name and the figure after it read as one word ("中证1000E...6,543,210.98"
// → "中证1000E...", "6,543,210.98"): the dots bridged the gap. Empty when the
// word is no such pair.
QStringList splitAfterEllipsis(const QString &word);

} // namespace FigureText
