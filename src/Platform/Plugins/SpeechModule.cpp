// The speech module: Qt TextToSpeech and its engines.
#include "Platform/Plugins/PluginEntryPoints.h"
#include "Platform/QtSpeechOutput.h"

extern "C" Q_DECL_EXPORT SpeechOutput *tallypup_make_speech_output()
{
    static_assert(std::is_same_v<decltype(&tallypup_make_speech_output), PluginEntryPoints::MakeSpeechOutput>);
    return new QtSpeechOutput();
}
