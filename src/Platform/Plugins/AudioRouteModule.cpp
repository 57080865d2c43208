// The audio route module: libpulse and what it links.
#include "Platform/Plugins/PluginEntryPoints.h"
#include "Platform/PulseAudioOutputMonitor.h"

extern "C" Q_DECL_EXPORT AudioOutputMonitor *tallypup_make_audio_output_monitor(Clock &clock)
{
    static_assert(std::is_same_v<decltype(&tallypup_make_audio_output_monitor),
                                 PluginEntryPoints::MakeAudioOutputMonitor>);
    return new PulseAudioOutputMonitor(std::nullopt, clock);
}
