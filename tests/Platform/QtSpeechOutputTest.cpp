/*
 * Plays utterances through the speechd engine of Qt TextToSpeech and checks how their ends are
 * reported: finished when heard through, interrupted when a newer utterance or a stop cuts them
 * off. The fixture first starts a PulseAudio server with a null sink, then a speech-dispatcher on
 * top of it, and points SPEECHD_ADDRESS there before a test body builds its speech object. An end
 * arrives by callback after speak() has returned, so Outcome records it and runs the event loop
 * until it comes. Where the engine or a server cannot be had, the fixture's tests are skipped
 * rather than failed.
 */
#include "Platform/QtSpeechOutput.h"

#include "Platform/Plugins/PluginServices.h"

#include "support/PrivateSoundServers.h"

#include <QTest>
#include <QTextToSpeech>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// What one utterance came to.
struct Outcome {
    std::optional<SpeechEnd> end;
    // The returned function holds a pointer to this Outcome, so the object must stay where it is
    // for as long as a report can come. A second report overwrites the first, which is how a test
    // would notice a late one.
    SpeechOutput::Ended callback()
    {
        return [this](SpeechEnd how) { end = how; };
    }
    bool wait(int milliseconds = 20000)
    {
        // qWaitFor processes events while it waits, so a report that travels through the event
        // loop can arrive. It returns false if the time runs out first.
        return QTest::qWaitFor([this] { return end.has_value(); }, milliseconds);
    }
};

// The real engine on a speech-dispatcher of the test's own, speaking into a
// null sink of a PulseAudio server of its own.
class QtSpeechOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QTextToSpeech::availableEngines().contains(u"speechd"_s))
            GTEST_SKIP() << "the speech-dispatcher engine of Qt TextToSpeech is not installed";
        QString whyNot = audio.start();
        // An empty whyNot means success so far: the sink is tried only on a server that started,
        // and the one check below covers both failures.
        if (whyNot.isEmpty() && !audio.addNullSink(u"out"_s, {{u"device.description"_s, u"Null Output"_s}}))
            whyNot = u"the null sink could not be added"_s;
        if (!whyNot.isEmpty())
            GTEST_SKIP() << "no sound server, so speech would never finish: " << whyNot.toStdString();
        whyNot = speechd.start(audio);
        if (!whyNot.isEmpty())
            GTEST_SKIP() << "no speech service: " << whyNot.toStdString();
        m_previousAddress = qgetenv("SPEECHD_ADDRESS");
        qputenv("SPEECHD_ADDRESS", speechd.address().toUtf8());
    }

    void TearDown() override
    {
        // An empty saved value counts as unset, so the variable is removed instead of being put
        // back empty.
        if (m_previousAddress.isEmpty())
            qunsetenv("SPEECHD_ADDRESS");
        else
            qputenv("SPEECHD_ADDRESS", m_previousAddress);
    }

    PrivatePulseAudio audio;
    PrivateSpeechDispatcher speechd;

private:
    QByteArray m_previousAddress;
};

} // namespace

TEST(QtSpeechOutput, startsNothingUntilTheFirstUtterance)
{
    QtSpeechOutput speech;
    // A stop with nothing spoken must not bring the engine up either.
    speech.stopImmediately();
    EXPECT_FALSE(speech.hasStarted());
    EXPECT_FALSE(speech.isSpeaking());
}

TEST_F(QtSpeechOutputTest, anUtteranceHeardToTheEndFinishes)
{
    QtSpeechOutput speech;
    Outcome outcome;
    speech.speak(u"你好。"_s, u"zh-CN"_s, 0.48, outcome.callback());
    EXPECT_TRUE(speech.isSpeaking());
    EXPECT_FALSE(outcome.end) << "reported inside speak()";
    ASSERT_TRUE(outcome.wait()) << "the engine never reported the end";
    EXPECT_EQ(outcome.end, SpeechEnd::finished);
    EXPECT_FALSE(speech.isSpeaking());
}

// What the program speaks through: the same engine, loaded from its module.
TEST_F(QtSpeechOutputTest, theSpeechModuleSpeaksAnUtteranceToTheEnd)
{
    qputenv("TALLYPUP_PLUGIN_DIR", TALLYPUP_TEST_PLUGIN_DIR);
    OnDemandSpeechOutput speech;
    Outcome outcome;
    speech.speak(u"你好。"_s, u"zh-CN"_s, 0.48, outcome.callback());
    // Unset before the checks, because a failing ASSERT returns at once and would leave the
    // variable set for later tests.
    qunsetenv("TALLYPUP_PLUGIN_DIR");
    EXPECT_TRUE(speech.isSpeaking());
    ASSERT_TRUE(outcome.wait()) << "the engine never reported the end";
    EXPECT_EQ(outcome.end, SpeechEnd::finished);
}

TEST_F(QtSpeechOutputTest, aNewUtteranceOrAStopCutsTheCurrentOneOff)
{
    QtSpeechOutput speech;
    Outcome first;
    Outcome second;
    Outcome third;
    const QString longText = u"最新资讯，来源金十数据，这是一条很长的快讯，用来确认新的播报会立刻打断正在进行的播报。"_s;
    speech.speak(longText, u"zh-CN"_s, 0.48, first.callback());
    // Gives the long text time to get going, so that the next call cuts into running speech.
    QTest::qWait(1500);
    speech.speak(u"你好。"_s, u"zh-CN"_s, 0.48, second.callback());
    ASSERT_TRUE(first.wait(1000));
    EXPECT_EQ(first.end, SpeechEnd::interrupted);
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(second.end, SpeechEnd::finished);

    speech.speak(longText, u"zh-CN"_s, 0.48, third.callback());
    QTest::qWait(1500);
    speech.stopImmediately();
    EXPECT_FALSE(speech.isSpeaking());
    ASSERT_TRUE(third.wait(1000));
    EXPECT_EQ(third.end, SpeechEnd::interrupted);
    // The engine's own report of the stop changes nothing afterwards.
    QTest::qWait(1000);
    EXPECT_EQ(third.end, SpeechEnd::interrupted);
}
