/*
 * Speaking anew, stopping and finishing all close the current utterance through end(), which
 * queues its callback on the event loop.
 */
#include "fakes/RecordingSpeech.h"

#include <QCoreApplication>

void RecordingSpeech::speak(const QString &text, const QString &language, double rate, Ended ended)
{
    end(SpeechEnd::interrupted);
    utterances.append({text, language, rate});
    m_speaking = true;
    m_ended = std::move(ended);
}

void RecordingSpeech::stopImmediately()
{
    ++stops;
    end(SpeechEnd::interrupted);
}

void RecordingSpeech::finishCurrent()
{
    end(SpeechEnd::finished);
}

void RecordingSpeech::end(SpeechEnd how)
{
    if (!m_speaking)
        return;
    // Cleared before the callback is queued, so a second end() returns early and reports nothing
    // twice.
    m_speaking = false;
    Ended ended = std::move(m_ended);
    m_ended = {};
    if (ended)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [ended, how] { ended(how); }, Qt::QueuedConnection);
}
