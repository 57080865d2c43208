#pragma once

#include <QString>

// Rules for the words of a screenshot written in Han characters.
namespace HanText {

bool hasHan(const QString &text);

// Whether a second reading of a word is the same text with look-alike Han
// characters read otherwise ("中心国际" → "中芯国际", "贯州茅台" → "贵州茅台"):
// it differs from the first, every other character stands as the first has
// it, and no Han character is lost.
bool isHanMending(const QString &first, const QString &second);

} // namespace HanText
