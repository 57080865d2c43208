#pragma once

#include "Store/Services/AudioOutput.h"

#include <QString>

#include <memory>

// A default output on headphones that counts the monitors watching it.
struct CountingAudioRoute {
    int watching = 0;

    // Monitors that live as long as the store keeps them; the route outlives them.
    AudioOutputMonitorFactory factory()
    {
        class Monitor final : public AudioOutputMonitor {
        public:
            explicit Monitor(int &count)
                : m_count(count)
            {
                ++m_count;
            }
            ~Monitor() override { --m_count; }
            AudioOutputRoute currentRoute() const override { return {QStringLiteral("耳机"), true}; }

        private:
            int &m_count;
        };
        return [this] { return std::make_unique<Monitor>(watching); };
    }
};

// A system where nothing can be spoken.
class AbsentSpeech final : public SpeechOutput {
public:
    void speak(const QString &, const QString &, double, Ended) override {}
    bool isSpeaking() const override { return false; }
    void stopImmediately() override {}
    bool isInstalled() const override { return false; }
};
