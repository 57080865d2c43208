#pragma once

// What each loadable module exports: one function that makes its service.
// The caller owns what it returns.

class AudioOutputMonitor;
class Clock;
class QString;
class SpeechOutput;
class TextRecognitionEngine;

namespace PluginEntryPoints {

inline constexpr char textRecognitionModule[] = "text-recognition";
inline constexpr char speechModule[] = "speech";
inline constexpr char audioRouteModule[] = "audio-route";

// The text recogniser with the models of a folder (PluginLoader::ocrModelDirectory()).
using MakeTextRecognitionEngine = TextRecognitionEngine *(*)(const QString &modelDirectory);
inline constexpr char makeTextRecognitionEngine[] = "tallypup_make_text_recognition_engine";

// Speech through Qt TextToSpeech.
using MakeSpeechOutput = SpeechOutput *(*)();
inline constexpr char makeSpeechOutput[] = "tallypup_make_speech_output";

// The PulseAudio route, timed by the program's clock.
using MakeAudioOutputMonitor = AudioOutputMonitor *(*)(Clock &clock);
inline constexpr char makeAudioOutputMonitor[] = "tallypup_make_audio_output_monitor";

} // namespace PluginEntryPoints
