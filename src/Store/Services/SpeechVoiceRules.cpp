/*
 * Maps the store's speaking rate to the engine's scale and picks a substitute Mandarin voice by
 * name.
 */
#include "Store/Services/SpeechVoiceRules.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace SpeechVoiceRules {

double engineRate(double rate)
{
    if (!std::isfinite(rate))
        return 0;
    // 0.75 becomes 0.5 and 0 becomes -1; a rate of 1.4 would give 1.8 and is held at 1.
    return std::clamp((rate - 0.5) * 2, -1.0, 1.0);
}

std::optional<qsizetype> fallbackVoice(const QString &language, const QStringList &voiceNames)
{
    if (language.compare(u"zh-CN"_s, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    std::optional<qsizetype> pinyin;
    for (qsizetype i = 0; i < voiceNames.size(); ++i) {
        const QString name = voiceNames[i].toLower();
        if (name.contains(u'+') || !(name.contains(u"mandarin") || name.contains(u"普通话")))
            continue;
        if (!name.contains(u"pinyin"))
            return i;
        // Only the first Pinyin voice is remembered, and it is used only if the loop finds no
        // better one.
        if (!pinyin)
            pinyin = i;
    }
    return pinyin;
}

} // namespace SpeechVoiceRules
