/*
 * Decides whether sound goes to headphones and what to call the output, from the facts about one
 * sink. isHeadphones asks the port, then the form factor, then the names, and stops at the first
 * source with an answer; route pairs that answer with routeName. The functions depend on their
 * arguments alone.
 */
#include "Store/Services/AudioRouteRules.h"

#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace AudioRouteRules {

namespace {

// Words that mean something other people hear too; they win over any headphone word.
constexpr std::array<QStringView, 9> kExclusions{
    u"speaker", u"扬声器", u"音箱", u"soundbar", u"homepod", u"display", u"显示器", u"电视", u"airplay",
};

// Matched as substrings of lower-cased text, so an entry with a capital letter would never match.
constexpr std::array<QStringView, 26> kHeadphoneWords{
    u"headphone", u"headset",     u"earphone",    u"earbud",    u"airpods",    u"耳机",         u"耳麦",
    u"耳塞",      u"freebuds",    u"galaxy buds", u"linkbuds",  u"quietcomfort", u"beats fit", u"beats solo",
    u"beats studio", u"momentum", u"tws",         u"ath-",      u"wh-",        u"wf-",          u"xm3",
    u"xm4",       u"xm5",         u"xm6",         u"px7",       u"px8",
};

bool containsAny(const QString &text, const auto &words)
{
    return std::any_of(words.cbegin(), words.cend(), [&](QStringView word) { return text.contains(word); });
}

// Three answers: true, false, or empty when the port says nothing either way and the next evidence
// must decide.
std::optional<bool> fromPort(const OutputFacts &facts)
{
    switch (facts.portKind) {
    case PortKind::headphones:
    case PortKind::headset:
        // A jack that reports nothing plugged in plays nowhere, least of all into ears.
        return facts.portAvailability != PortAvailability::unplugged;
    case PortKind::speaker:
    case PortKind::hdmi:
    case PortKind::tv:
    case PortKind::car:
    case PortKind::hifi:
    case PortKind::portable:
        return false;
    case PortKind::unknown:
    case PortKind::other:
        break;
    }
    return std::nullopt;
}

std::optional<bool> fromFormFactor(const QString &formFactor)
{
    // Unlisted values such as "internal" or an empty string give no answer and leave the decision
    // to the names.
    const QString kind = formFactor.trimmed().toLower();
    if (kind == u"headset" || kind == u"headphone")
        return true;
    static const QStringList others{u"speaker"_s, u"tv"_s, u"car"_s, u"hifi"_s, u"computer"_s, u"portable"_s};
    if (others.contains(kind))
        return false;
    return std::nullopt;
}

} // namespace

bool namesHeadphones(const QString &text)
{
    const QString lower = text.toLower();
    // "USB Display Headset" is therefore not headphones: "display" rules it out before "headset"
    // is looked for.
    if (containsAny(lower, kExclusions))
        return false;
    return containsAny(lower, kHeadphoneWords);
}

bool isHeadphones(const OutputFacts &facts)
{
    // This tests that there is an answer, not that it is true: a false from the port also ends the
    // search.
    if (const auto byPort = fromPort(facts))
        return *byPort;
    if (const auto byFormFactor = fromFormFactor(facts.formFactor))
        return *byFormFactor;
    const QStringList names{facts.description, facts.portDescription, facts.sinkName, facts.portName};
    return namesHeadphones(names.join(u' '));
}

QString routeName(const OutputFacts &facts)
{
    const QString description = facts.description.trimmed();
    const QString port = facts.portDescription.trimmed();
    if (description.isEmpty())
        return port.isEmpty() ? u"未知输出设备"_s : port;
    // "Built-in Audio Analog Stereo" with port "analog stereo" stays as it is; with port
    // "Headphones" it becomes "Built-in Audio Analog Stereo · Headphones".
    if (port.isEmpty() || description.contains(port, Qt::CaseInsensitive))
        return description;
    return description + u" · "_s + port;
}

AudioOutputRoute route(const OutputFacts &facts)
{
    return {routeName(facts), isHeadphones(facts)};
}

} // namespace AudioRouteRules
