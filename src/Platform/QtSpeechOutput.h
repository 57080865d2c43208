#pragma once

#include "Store/Services/AudioOutput.h"

#include <QObject>
#include <QString>

#include <memory>

class QThread;

// Speech through Qt TextToSpeech, on speech-dispatcher when it is installed
// (espeak-ng's Mandarin voice for "zh-CN").
//
// The engine lives on a thread of its own and is made there on the first
// utterance: making it connects to (and may first start) the speech service,
// which takes a second or more and can hang for good on a stale service.
// Neither may hold up the windows, so nothing is done at construction.
//
// An utterance counts as finished only when the engine reports that speaking
// began and then ended; stopping it, replacing it, or an engine error ends it
// as interrupted.
class QtSpeechOutput final : public QObject, public SpeechOutput {
    Q_OBJECT
public:
    // engine: a Qt speech engine name; empty picks speech-dispatcher when
    // present, else the default engine.
    explicit QtSpeechOutput(QString engine = {}, QObject *parent = nullptr);
    ~QtSpeechOutput() override;

    void speak(const QString &text, const QString &language, double rate, Ended ended = {}) override;
    bool isSpeaking() const override { return m_current != 0; }
    void stopImmediately() override;

    // Whether the speech thread (and with it the engine) has been started.
    bool hasStarted() const { return m_thread != nullptr; }

private:
    class Engine;
    struct Channel;

    void startIfNeeded();
    void endCurrent(SpeechEnd end);
    void engineReported(quint64 utterance, SpeechEnd end);

    QString m_engineName;
    std::shared_ptr<Channel> m_channel;
    QThread *m_thread = nullptr;
    Engine *m_engine = nullptr;
    quint64 m_current = 0;
    quint64 m_nextUtterance = 1;
    Ended m_currentEnded;
};
