/*
 * Checks how facts about an audio output decide whether it counts as headphones and what name it
 * is shown under, and how a fallback speech voice and an engine rate are chosen. Small builders
 * take a facts record by value and return it changed, so a test can nest them around one shared
 * base without altering it. The expectations call the rules directly on literal input, and no
 * state passes from one test to another.
 */
#include "Store/Services/AudioRouteRules.h"
#include "Store/Services/SpeechVoiceRules.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace AudioRouteRules;

namespace {

OutputFacts named(const QString &description, const QString &sinkName = {})
{
    OutputFacts facts;
    facts.description = description;
    facts.sinkName = sinkName;
    return facts;
}

// The port name is built from the description, so "Headphones" gives "output-headphones".
// Availability defaults to unknown, and the headset jack row relies on unknown still counting as
// headphones; only the unplugged row turns a headphone port down.
OutputFacts withPort(OutputFacts facts, const QString &port, PortKind kind,
                     PortAvailability availability = PortAvailability::unknown)
{
    facts.portName = u"output-"_s + port.toLower();
    facts.portDescription = port;
    facts.portKind = kind;
    facts.portAvailability = availability;
    return facts;
}

OutputFacts withFormFactor(OutputFacts facts, const QString &formFactor)
{
    facts.formFactor = formFactor;
    return facts;
}

} // namespace

// The rows fix an order of evidence: a headphone port beats a name with "Speaker" in it, and a
// speaker form factor beats a name with "Headphone" in it. Names decide only for outputs that
// carry neither.
TEST(AudioRouteRules, headphonesByPortThenFormFactorThenName)
{
    const OutputFacts builtIn = named(u"Built-in Audio Analog Stereo"_s, u"alsa_output.pci-0000_00_1f.3.analog-stereo"_s);
    const struct {
        const char *what;
        OutputFacts facts;
        bool headphones;
    } cases[] = {
        {"wired headphones on the built-in jack", withPort(builtIn, u"Headphones"_s, PortKind::headphones, PortAvailability::plugged), true},
        {"a headset jack", withPort(builtIn, u"Headset"_s, PortKind::headset), true},
        {"the headphone port, nothing plugged in", withPort(builtIn, u"Headphones"_s, PortKind::headphones, PortAvailability::unplugged), false},
        {"the built-in speakers", withPort(builtIn, u"Speakers"_s, PortKind::speaker, PortAvailability::plugged), false},
        {"HDMI", withPort(builtIn, u"HDMI / DisplayPort"_s, PortKind::hdmi), false},
        {"the port outranks the name", withPort(named(u"Speaker Dock"_s), u"Headphones"_s, PortKind::headphones), true},
        {"a USB headset's analog port", withFormFactor(withPort(named(u"USB Audio"_s), u"Analog Output"_s, PortKind::other), u"headset"_s), true},
        {"Bluetooth headphones", withFormFactor(named(u"Sony"_s, u"bluez_output.38_18_4C.1"_s), u"headphone"_s), true},
        {"a Bluetooth speaker", withFormFactor(named(u"JBL Flip 5 Headphone Mode"_s), u"speaker"_s), false},
        {"a built-in card alone", withFormFactor(builtIn, u"internal"_s), false},
        {"AirPods by name", named(u"AirPods Pro"_s), true},
        {"WH- and XM4 in any case", named(u"wh-1000xm4"_s), true},
        {"耳机 by name", named(u"蓝牙耳机"_s), true},
        {"tws inside a longer word", named(u"Xtwsy Audio"_s), true},
        {"speaker wins over headphone", named(u"Headphone Speaker"_s), false},
        {"AirPlay in the sink name", named(u"Earbuds"_s, u"raop_output.airplay"_s), false},
        {"a display", named(u"Studio Display Headphones"_s), false},
        {"电视", named(u"客厅电视耳机"_s), false},
        {"nothing to go by", named(u"Dummy Output"_s), false},
    };
    // A failed row prints its description and the loop goes on, so one run shows every row that
    // broke.
    for (const auto &c : cases)
        EXPECT_EQ(isHeadphones(c.facts), c.headphones) << c.what;
}

TEST(AudioRouteRules, theNameShowsThePortWhenItAddsSomething)
{
    const OutputFacts builtIn = named(u"Built-in Audio Analog Stereo"_s);
    EXPECT_EQ(routeName(withPort(builtIn, u"Headphones"_s, PortKind::headphones)), u"Built-in Audio Analog Stereo · Headphones"_s);
    // The port differs from the end of the name only in case, so nothing is appended.
    EXPECT_EQ(routeName(withPort(named(u"Jabra Headset"_s), u"headset"_s, PortKind::headset)), u"Jabra Headset"_s);
    EXPECT_EQ(routeName(builtIn), u"Built-in Audio Analog Stereo"_s);
    // A description of blanks alone counts as no name and gets the placeholder.
    EXPECT_EQ(routeName(named(u"  "_s)), u"未知输出设备"_s);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(route(withPort(builtIn, u"Speakers"_s, PortKind::speaker)),
              (AudioOutputRoute{u"Built-in Audio Analog Stereo · Speakers"_s, false}));
}

TEST(SpeechVoiceRules, mandarinReadingLatinAsEnglishIsTheFallbackVoice)
{
    // The order matters because the result is an index into this list. The exact voice stands
    // last, behind a "+Adam" variant of it.
    const QStringList espeak{u"Bishnupriya Manipuri"_s, u"Chinese (Mandarin, latin as Pinyin)"_s,
                             u"Chinese (Mandarin, latin as English)+Adam"_s, u"Chinese (Cantonese)"_s,
                             u"Chinese (Mandarin, latin as English)"_s};
    EXPECT_EQ(SpeechVoiceRules::fallbackVoice(u"zh-CN"_s, espeak), 4);
    // The first four entries leave out the exact voice, so the Pinyin one at 1 is taken, not the
    // variant at 2.
    EXPECT_EQ(SpeechVoiceRules::fallbackVoice(u"zh-CN"_s, espeak.mid(0, 4)), 1);
    EXPECT_EQ(SpeechVoiceRules::fallbackVoice(u"zh-CN"_s, {u"Chinese (Cantonese)"_s}), std::nullopt);
    EXPECT_EQ(SpeechVoiceRules::fallbackVoice(u"en-US"_s, espeak), std::nullopt);
}

TEST(SpeechVoiceRules, theRateMapsOntoTheEngineScale)
{
    EXPECT_DOUBLE_EQ(SpeechVoiceRules::engineRate(0.5), 0);
    // Twice the rate less one: 0.48 gives -0.04, compared with a tolerance because binary
    // fractions don't hold it exactly.
    EXPECT_NEAR(SpeechVoiceRules::engineRate(0.48), -0.04, 1e-12);
    EXPECT_DOUBLE_EQ(SpeechVoiceRules::engineRate(0), -1);
    // The same formula would give 5 here; the result is held at the top of the scale, 1.
    EXPECT_DOUBLE_EQ(SpeechVoiceRules::engineRate(3), 1);
    // Not-a-number passes no range comparison, so it needs its own answer: the middle of the
    // scale.
    EXPECT_DOUBLE_EQ(SpeechVoiceRules::engineRate(std::nan("")), 0);
}
