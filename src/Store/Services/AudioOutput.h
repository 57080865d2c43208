#pragma once

#include <QString>

#include <functional>

// The system's default audio output, as the spoken broadcast sees it.
struct AudioOutputRoute {
    QString name;
    bool isHeadphones = false;

    bool operator==(const AudioOutputRoute &other) const = default;

    // No default output device at all.
    static AudioOutputRoute unavailable() { return {QStringLiteral("未检测到声音输出"), false}; }
};

// Watches the default output device. Implementations report on the GUI thread.
class AudioOutputMonitor {
public:
    virtual ~AudioOutputMonitor() = default;

    virtual AudioOutputRoute currentRoute() const = 0;
    // Called with every route that differs from the previous one.
    std::function<void(const AudioOutputRoute &)> onRouteChange;
};

// The one speech synthesiser of the store.
class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;

    // Cuts the current utterance off at once, mid-word if need be.
    virtual void stopImmediately() = 0;
};
