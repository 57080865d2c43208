#pragma once

#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"
#include "Store/Services/AudioOutput.h"

#include <QObject>

#include <memory>

// The program's text recognition, speech and audio route, each from its
// module or program (PluginLoader), loaded or started when first used. A
// missing one is a service that says so where it is used; it never stops
// the program.

// The recogniser starts its program (tallypup-recognizer) with the first
// image and ends it once idle. Without the program (or the libraries it
// links) every recognition fails with recognizerMissing set.
std::unique_ptr<BackgroundScreenshotRecognizer> makeScreenshotRecognizer();

// Loads the speech module with the first utterance. Without it every
// utterance ends interrupted, later than the call, as a failed engine's does.
class OnDemandSpeechOutput final : public SpeechOutput {
public:
    OnDemandSpeechOutput();
    ~OnDemandSpeechOutput() override;

    void speak(const QString &text, const QString &language, double rate, Ended ended = {}) override;
    bool isSpeaking() const override;
    void stopImmediately() override;
    // Before the first utterance: whether the module is there at all; after
    // it: whether it loaded.
    bool isInstalled() const override;

    // Whether the module was asked for yet (the first utterance came).
    bool hasLoaded() const { return m_tried; }

private:
    std::unique_ptr<SpeechOutput> m_output;
    bool m_tried = false;
    int m_unspoken = 0; // utterances of the missing module whose end is still due
    QObject m_context; // for the missing module's deferred "ended"
};

// A monitor of the audio route from its module, loaded with the first call;
// nullptr without it (the broadcast then knows no output). The store calls it
// only while the route is to be watched.
std::unique_ptr<AudioOutputMonitor> makeAudioOutputMonitor();
