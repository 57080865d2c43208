/*
 * Screens a return before the pet uses it: mood() goes through sanitized(), while
 * signedPercentText() tests isUsable() itself so that it can show "--".
 */
#include "Pet/PetReturn.h"

#include "Foundation/Numbers.h"

namespace PetReturn {

bool isUsable(double percent)
{
    return Numbers::isSane(percent);
}

double sanitized(double percent)
{
    return isUsable(percent) ? percent : 0.0;
}

PetMood mood(double percent)
{
    return sanitized(percent) >= 0 ? PetMood::bull : PetMood::bear;
}

QString signedPercentText(double percent)
{
    if (!isUsable(percent))
        return QStringLiteral("--");
    return Numbers::fixed(percent, 2, true) + u'%';
}

} // namespace PetReturn
