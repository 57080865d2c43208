#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How the speech service picks its voice and pace.
namespace SpeechVoiceRules {

// The store's rate (0 slowest, 0.5 normal, 1 fastest) on the speech engine's
// scale (-1 slowest, 0 normal, 1 fastest); anything unreadable is normal.
double engineRate(double rate);

// When the engine has no voice filed under the language (speech-dispatcher
// lists espeak-ng's Mandarin as "cmn", which the engine cannot file under
// zh-CN), the voice to use among the engine's voice names, by position:
// for "zh-CN" a Mandarin voice, one that reads Latin letters as English
// rather than as Pinyin first, never an espeak variant ("…+Alex"). None when
// nothing fits or the language is another one.
std::optional<qsizetype> fallbackVoice(const QString &language, const QStringList &voiceNames);

} // namespace SpeechVoiceRules
