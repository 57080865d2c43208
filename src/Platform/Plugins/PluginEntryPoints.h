#pragma once

// What each loadable module exports: one function that makes its service.
// The caller owns what it returns.

class AudioOutputMonitor;
class Clock;
class SpeechOutput;

namespace PluginEntryPoints {

inline constexpr char speechModule[] = "speech";
inline constexpr char audioRouteModule[] = "audio-route";

// Speech through Qt TextToSpeech.
using MakeSpeechOutput = SpeechOutput *(*)();
inline constexpr char makeSpeechOutput[] = "tallypup_make_speech_output";

// The PulseAudio route, timed by the program's clock.
using MakeAudioOutputMonitor = AudioOutputMonitor *(*)(Clock &clock);
inline constexpr char makeAudioOutputMonitor[] = "tallypup_make_audio_output_monitor";

} // namespace PluginEntryPoints
