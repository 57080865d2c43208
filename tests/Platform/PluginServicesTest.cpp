// The services the program loads from its modules or runs as programs: from
// those the build made, and without them, as on a machine where they are not
// installed.
#include "Platform/Plugins/PluginServices.h"

#include "Platform/Plugins/PluginLoader.h"
#include "support/PrivateSoundServers.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Points the loader at a folder for one test.
class PluginFolder {
public:
    // The variable holds for the whole process, so the destructor removes it before another test
    // runs. Keep the object alive while services are in use, since a module may be loaded as late
    // as the first utterance.
    explicit PluginFolder(const QString &path) { qputenv("TALLYPUP_PLUGIN_DIR", path.toUtf8()); }
    ~PluginFolder() { qunsetenv("TALLYPUP_PLUGIN_DIR"); }
};

// A blank picture is enough to send the recogniser through a full run.
QImage screenshot()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(PluginServicesWithoutModules, sayWhatIsMissingWhereItIsUsedAndStartNothing)
{
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // Declared after the temporary folder and so destroyed before it: the variable never names a
    // folder that has already been deleted.
    const PluginFolder folder(empty.path());

    const auto recognizer = makeScreenshotRecognizer();
    // waitFor() runs the event loop until the coroutine has finished, which lets the test stay an
    // ordinary function.
    const ScreenshotRecognition recognition = QCoro::waitFor(recognizer->recognizePositions(screenshot(), {}));
    // The factory still hands out a recogniser; what is missing shows only in the result, as a
    // flag and a text that names the program.
    EXPECT_TRUE(recognition.recognizerMissing);
    ASSERT_TRUE(recognition.error.has_value());
    EXPECT_TRUE(recognition.error->contains(u"tallypup-recognizer"_s)) << recognition.error->toStdString();
    EXPECT_TRUE(recognition.positions.isEmpty());

    OnDemandSpeechOutput speech;
    EXPECT_FALSE(speech.isInstalled()) << "known missing before anything is spoken";
    EXPECT_FALSE(speech.hasLoaded());
    std::optional<SpeechEnd> end;
    speech.speak(u"你好。"_s, u"zh-CN"_s, 0.5, [&](SpeechEnd how) { end = how; });
    // hasLoaded() tells that loading was tried, not that it worked: it turns true here although
    // the folder is empty.
    EXPECT_TRUE(speech.hasLoaded());
    EXPECT_FALSE(end) << "ended inside speak()";
    // The utterance counts as speaking until its end is reported from the event loop, even though
    // no voice was found.
    EXPECT_TRUE(speech.isSpeaking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 1000));
    // interrupted tells the caller that the text was not spoken to its end.
    EXPECT_EQ(end, SpeechEnd::interrupted);
    EXPECT_FALSE(speech.isSpeaking());

    // Unlike the other two services, the monitor has no form that works without its module:
    // callers get null and must check for it.
    EXPECT_EQ(makeAudioOutputMonitor(), nullptr);
}

TEST(PluginServicesFromModules, recognitionStartsItsProgramWithTheFirstImage)
{
    const PluginFolder folder(QStringLiteral(TALLYPUP_TEST_PLUGIN_DIR));
    const auto recognizer = makeScreenshotRecognizer();
    const ScreenshotRecognition recognition = QCoro::waitFor(recognizer->recognizePositions(screenshot(), {}));
    EXPECT_FALSE(recognition.recognizerMissing);
    EXPECT_FALSE(recognition.error.has_value()) << recognition.error.value_or(QString()).toStdString();
}

TEST(PluginServicesFromModules, recognitionWithoutItsModelsIsARecogniserMissing)
{
    const PluginFolder folder(QStringLiteral(TALLYPUP_TEST_PLUGIN_DIR));
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // The program is still found in its folder and only the models are gone. This has to count as
    // missing too, with the path of the absent model in the text.
    qputenv("TALLYPUP_OCR_MODEL_DIR", empty.path().toUtf8());
    const auto recognizer = makeScreenshotRecognizer();
    const ScreenshotRecognition recognition = QCoro::waitFor(recognizer->recognizePositions(screenshot(), {}));
    // Removed before the first ASSERT, which would leave the function on failure and let the
    // variable reach later tests.
    qunsetenv("TALLYPUP_OCR_MODEL_DIR");
    EXPECT_TRUE(recognition.recognizerMissing);
    ASSERT_TRUE(recognition.error.has_value());
    EXPECT_TRUE(recognition.error->contains(empty.path() + u"/text-detection.onnx"_s)) << recognition.error->toStdString();
    EXPECT_TRUE(recognition.positions.isEmpty());
}

TEST(PluginServicesFromModules, recognitionWithADamagedModelIsARecogniserDamaged)
{
    const PluginFolder folder(QStringLiteral(TALLYPUP_TEST_PLUGIN_DIR));
    // Asked for before the variable is set below, so this is the folder with the build's models.
    const QString built = PluginLoader::ocrModelDirectory();
    const QTemporaryDir damaged;
    ASSERT_TRUE(damaged.isValid());
    for (const QString &name : {u"text-detection.onnx"_s, u"text-recognition.onnx"_s, u"ppocr_keys_v1.txt"_s})
        ASSERT_TRUE(QFile::copy(built + u'/' + name, damaged.filePath(name))) << name.toStdString();
    // Works on the copy, so that the build's own model stays whole for the other tests.
    QFile model(damaged.filePath(u"text-recognition.onnx"_s));
    ASSERT_TRUE(model.open(QIODevice::ReadWrite));
    QByteArray bytes = model.readAll();
    // Flips a single bit of byte 40. Name and length stay the same, so only the content can give
    // the damage away.
    bytes[40] = char(bytes[40] ^ 0x04);
    // readAll() leaves the position at the end; without this step the bytes would be appended and
    // the file would double in length.
    model.seek(0);
    model.write(bytes);
    // Closing writes out what is still buffered, so the recogniser reads the changed bytes.
    model.close();

    qputenv("TALLYPUP_OCR_MODEL_DIR", damaged.path().toUtf8());
    const auto recognizer = makeScreenshotRecognizer();
    const ScreenshotRecognition recognition = QCoro::waitFor(recognizer->recognizePositions(screenshot(), {}));
    qunsetenv("TALLYPUP_OCR_MODEL_DIR");
    EXPECT_TRUE(recognition.recognizerDamaged);
    EXPECT_FALSE(recognition.recognizerMissing);
    ASSERT_TRUE(recognition.error.has_value());
    EXPECT_TRUE(recognition.error->contains(damaged.filePath(u"text-recognition.onnx"_s))) << recognition.error->toStdString();
}

TEST(PluginServicesFromModules, speechLoadsNothingUntilTheFirstUtterance)
{
    const PluginFolder folder(QStringLiteral(TALLYPUP_TEST_PLUGIN_DIR));
    OnDemandSpeechOutput speech;
    // Stopping before anything was spoken must not load the module just to silence it.
    speech.stopImmediately();
    EXPECT_TRUE(speech.isInstalled());
    EXPECT_FALSE(speech.hasLoaded());
    EXPECT_FALSE(speech.isSpeaking());
}

TEST(PluginServicesFromModules, theAudioRouteModuleFollowsTheDefaultOutput)
{
    PrivatePulseAudio audio;
    const QString whyNot = audio.start();
    if (!whyNot.isEmpty())
        GTEST_SKIP() << "no sound server for this test: " << whyNot.toStdString();
    ASSERT_TRUE(audio.addNullSink(u"desk"_s, {{u"device.description"_s, u"Desk Speakers"_s},
                                              {u"device.form_factor"_s, u"speaker"_s}}));
    ASSERT_TRUE(audio.addNullSink(u"phones"_s, {{u"device.description"_s, u"Headphones"_s},
                                                {u"device.form_factor"_s, u"headphone"_s}}));
    // Set before the monitor is made, so that its first route is the desk.
    ASSERT_TRUE(audio.setDefaultSink(u"desk"_s));
    // makeAudioOutputMonitor() takes no address, so the private server is named through this
    // variable. The old value is kept to be put back at the end.
    const QByteArray previousServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", audio.address().toUtf8());
    const PluginFolder folder(QStringLiteral(TALLYPUP_TEST_PLUGIN_DIR));

    const std::unique_ptr<AudioOutputMonitor> monitor = makeAudioOutputMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->currentRoute(), (AudioOutputRoute{u"Desk Speakers"_s, false}));
    std::optional<AudioOutputRoute> reported;
    // Set after the first route was read, so reported stays empty until the default changes.
    monitor->onRouteChange = [&](const AudioOutputRoute &route) { reported = route; };
    ASSERT_TRUE(audio.setDefaultSink(u"phones"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.has_value(); }, 5000));
    EXPECT_EQ(reported, (AudioOutputRoute{u"Headphones"_s, true}));
    // The callback refers to reported, which is destroyed before the monitor, so it is taken off
    // first.
    monitor->onRouteChange = nullptr;

    // qgetenv() gives an empty array for an unset variable, so an empty value is restored by
    // unsetting it.
    if (previousServer.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previousServer);
}
