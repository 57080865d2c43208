#pragma once

#include <QList>
#include <QString>

// Rules for the words of a screenshot written in Han characters.
namespace HanText {

bool hasHan(const QString &text);

// A word's Han characters as most of its readings have them: the readings
// with as many Han characters as the first vote (the first among them) on
// each, and a character of the first gives way only to one more readings
// have. What is not Han stays as the first has it.
QString voted(const QString &first, const QList<QString> &readings);

} // namespace HanText
