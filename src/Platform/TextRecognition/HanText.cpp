/*
 * Corrects the Han characters of one reading by position-wise majority over several. The Han
 * characters are pulled out, voted on by index and put back in order, so marks and Latin letters
 * keep their places.
 */
#include "Platform/TextRecognition/HanText.h"

#include <algorithm>

namespace HanText {

namespace {

bool isHan(QChar ch) { return ch.script() == QChar::Script_Han; }

} // namespace

bool hasHan(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isHan);
}

QString voted(const QString &first, const QList<QString> &readings)
{
    // The Han characters alone stand for a reading: the models differ in
    // the marks between them ("美团-W", "美团W").
    const auto hanOf = [](const QString &text) {
        QString han;
        std::copy_if(text.begin(), text.end(), std::back_inserter(han), isHan);
        return han;
    };
    const QString own = hanOf(first);
    // The first reading votes too, and a change needs strictly more votes: "申国" against one "中国"
    // stays, against two it becomes "中国".
    QList<QString> aligned{own};
    for (const QString &reading : readings)
        if (const QString han = hanOf(reading); han.size() == own.size())
            aligned.append(han);
    QString chosen = own;
    for (qsizetype i = 0; i < own.size(); ++i) {
        const auto votes = [&](QChar ch) {
            return std::count_if(aligned.begin(), aligned.end(), [&](const QString &r) { return r.at(i) == ch; });
        };
        for (const QString &reading : std::as_const(aligned))
            if (votes(reading.at(i)) > votes(chosen.at(i)))
                chosen[i] = reading.at(i);
    }
    // The Han count of result equals chosen's length, so next stays in range.
    QString result = first;
    qsizetype next = 0;
    for (QChar &ch : result)
        if (isHan(ch))
            ch = chosen.at(next++);
    return result;
}

} // namespace HanText
