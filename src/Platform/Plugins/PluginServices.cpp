/*
 * Makes the optional services and stands in for those whose module is absent. OnDemandSpeechOutput
 * loads its module in the first speak() and passes calls on to it; without one it ends each
 * utterance itself through a timer.
 */
#include "Platform/Plugins/PluginServices.h"

#include "Foundation/Clock.h"
#include "Platform/PlatformLog.h"
#include "Platform/Plugins/PluginEntryPoints.h"
#include "Platform/Plugins/PluginLoader.h"
#include "Platform/TextRecognition/RecognizerProcess.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;
namespace Entry = PluginEntryPoints;

std::unique_ptr<BackgroundScreenshotRecognizer> makeScreenshotRecognizer()
{
    // The paths are worked out when the lambda runs, not here.
    return std::make_unique<BackgroundScreenshotRecognizer>([] {
        return std::make_unique<RecognizerProcess>(PluginLoader::recognizerPath(), PluginLoader::ocrModelDirectory());
    });
}

OnDemandSpeechOutput::OnDemandSpeechOutput() = default;

OnDemandSpeechOutput::~OnDemandSpeechOutput() = default;

void OnDemandSpeechOutput::speak(const QString &text, const QString &language, double rate, Ended ended)
{
    if (!m_tried) {
        // Set before the attempt, so a module that failed to load is not tried again with each
        // utterance.
        m_tried = true;
        const auto make = reinterpret_cast<Entry::MakeSpeechOutput>(
            PluginLoader::resolve(QLatin1StringView(Entry::speechModule), Entry::makeSpeechOutput, nullptr));
        if (make)
            m_output.reset(make());
    }
    if (m_output) {
        m_output->speak(text, language, rate, std::move(ended));
        return;
    }
    qCWarning(lcPlatform) << "语音组件未安装: nothing is spoken";
    ++m_unspoken;
    // The timer makes ended run after speak() has returned. With m_context as its receiver, the
    // call is dropped if this object is destroyed first.
    QTimer::singleShot(0, &m_context, [this, ended = std::move(ended)] {
        // Counted down before ended runs, so isSpeaking() inside it covers only the others: two
        // utterances go 2, 1, 0.
        --m_unspoken;
        if (ended)
            ended(SpeechEnd::interrupted);
    });
}

bool OnDemandSpeechOutput::isSpeaking() const
{
    return m_output ? m_output->isSpeaking() : m_unspoken > 0;
}

bool OnDemandSpeechOutput::isInstalled() const
{
    return m_tried ? m_output != nullptr : PluginLoader::isPresent(QLatin1StringView(Entry::speechModule));
}

void OnDemandSpeechOutput::stopImmediately()
{
    if (m_output)
        m_output->stopImmediately();
}

std::unique_ptr<AudioOutputMonitor> makeAudioOutputMonitor()
{
    const auto make = reinterpret_cast<Entry::MakeAudioOutputMonitor>(
        PluginLoader::resolve(QLatin1StringView(Entry::audioRouteModule), Entry::makeAudioOutputMonitor, nullptr));
    return std::unique_ptr<AudioOutputMonitor>(make ? make(Clock::current()) : nullptr);
}
