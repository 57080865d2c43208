#pragma once

#include "Store/Services/AudioOutput.h"

#include <QList>
#include <QString>

// A speech output that records what it was asked to say. Nothing ends by
// itself: the test says when the current utterance reaches its end. Ends are
// reported later, from the event loop, like the real one's.
class RecordingSpeech final : public SpeechOutput {
public:
    struct Utterance {
        QString text;
        QString language;
        double rate = 0;
    };

    void speak(const QString &text, const QString &language, double rate, Ended ended = {}) override;
    bool isSpeaking() const override { return m_speaking; }
    void stopImmediately() override;

    // The current utterance is heard to its end.
    void finishCurrent();

    QList<Utterance> utterances;
    // Explicit stops, including those with nothing to stop.
    int stops = 0;

private:
    void end(SpeechEnd how);

    bool m_speaking = false;
    Ended m_ended;
};
