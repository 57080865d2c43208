#include "Platform/TextRecognition/HanText.h"

#include <algorithm>

namespace HanText {

namespace {

bool isHan(QChar ch) { return ch.script() == QChar::Script_Han; }

QString withoutHan(const QString &text)
{
    QString rest;
    for (QChar ch : text) {
        if (!isHan(ch) && !ch.isSpace())
            rest += ch;
    }
    return rest;
}

} // namespace

bool hasHan(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isHan);
}

bool isHanMending(const QString &first, const QString &second)
{
    return second != first && hasHan(second) && withoutHan(second) == withoutHan(first)
        && std::count_if(second.begin(), second.end(), isHan) >= std::count_if(first.begin(), first.end(), isHan);
}

} // namespace HanText
