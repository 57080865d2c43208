#pragma once

#include <QString>

#include <functional>
#include <memory>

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

// Makes a monitor that starts watching; dropping it stops. May give nullptr
// (nothing to watch with).
using AudioOutputMonitorFactory = std::function<std::unique_ptr<AudioOutputMonitor>()>;

// How an utterance ended: spoken to its last word, or cut off (stopped,
// replaced by a newer one, or the speech service failed).
enum class SpeechEnd { finished, interrupted };

// The one speech synthesiser of the store. One utterance at a time: a new one
// cuts the current one off.
class SpeechOutput {
public:
    // Runs once per utterance, on the GUI thread, always later than the call
    // that started or stopped it (never from inside speak or stopImmediately).
    using Ended = std::function<void(SpeechEnd)>;

    virtual ~SpeechOutput() = default;

    // Speaks text in a language ("zh-CN"; the default voice when the system
    // has none for it) at rate, where 0 is the slowest, 0.5 the voice's
    // normal pace and 1 the fastest. The current utterance, if any, ends as
    // interrupted first.
    virtual void speak(const QString &text, const QString &language, double rate, Ended ended = {}) = 0;
    // An utterance was started and has not ended yet.
    virtual bool isSpeaking() const = 0;
    // Cuts the current utterance off at once, mid-word if need be.
    virtual void stopImmediately() = 0;
    // False when the system lacks what speaks (nothing will ever be heard);
    // may turn false after an utterance found it missing.
    virtual bool isInstalled() const { return true; }
};
