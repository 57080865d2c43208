#pragma once

#include "Foundation/Enumerations.h"
#include "Store/Services/AudioOutput.h"

#include <QString>

#include <optional>

// What the sound server tells about its default output, and how that becomes
// the route the broadcast goes by.
namespace AudioRouteRules {

// The kind of connector the active port drives, as the sound server labels it.
enum class PortKind { unknown, headphones, headset, speaker, hdmi, tv, car, hifi, portable, other };
// Whether something is plugged into the port (jack detection), when known.
enum class PortAvailability { unknown, plugged, unplugged };

struct OutputFacts {
    // The sink's stable name (e.g. "alsa_output.pci-0000_00_1f.3.analog-stereo").
    QString sinkName;
    // Its human-readable name (e.g. "Built-in Audio Analog Stereo").
    QString description;
    // The active port, when the sink has ports.
    QString portName;
    QString portDescription;
    PortKind portKind = PortKind::unknown;
    PortAvailability portAvailability = PortAvailability::unknown;
    // The device's form factor property ("headset", "headphone", "speaker", "internal", …).
    QString formFactor;
};

// Headphones, in this order of evidence:
// 1. the active port: a headphone or headset port counts unless it is known
//    to be unplugged; a speaker, HDMI, TV, car, hi-fi or portable-speaker
//    port never counts;
// 2. the form factor: "headset" and "headphone" count; "speaker", "tv",
//    "car", "hifi", "computer" and "portable" never do;
// 3. the names (description, port, sink name) by keywords, where words such
//    as speaker, 扬声器, display or airplay rule out and words such as
//    headphone, 耳机, airpods or xm4 rule in.
bool isHeadphones(const OutputFacts &facts);

// The keyword test alone: the text lower-cased, exclusions first.
bool namesHeadphones(const QString &text);

// The output's name for the user: the description (or "未知输出设备"),
// followed by " · " and the active port's description when it adds something.
QString routeName(const OutputFacts &facts);

AudioOutputRoute route(const OutputFacts &facts);

} // namespace AudioRouteRules

template<>
struct EnumTraits<AudioRouteRules::PortKind> {
    using K = AudioRouteRules::PortKind;
    static constexpr std::array<EnumCase<K>, 10> cases{{
        {K::unknown, QLatin1StringView("unknown")},
        {K::headphones, QLatin1StringView("headphones")},
        {K::headset, QLatin1StringView("headset")},
        {K::speaker, QLatin1StringView("speaker")},
        {K::hdmi, QLatin1StringView("hdmi")},
        {K::tv, QLatin1StringView("tv")},
        {K::car, QLatin1StringView("car")},
        {K::hifi, QLatin1StringView("hifi")},
        {K::portable, QLatin1StringView("portable")},
        {K::other, QLatin1StringView("other")},
    }};
};

template<>
struct EnumTraits<AudioRouteRules::PortAvailability> {
    using A = AudioRouteRules::PortAvailability;
    static constexpr std::array<EnumCase<A>, 3> cases{{
        {A::unknown, QLatin1StringView("unknown")},
        {A::plugged, QLatin1StringView("plugged")},
        {A::unplugged, QLatin1StringView("unplugged")},
    }};
};
