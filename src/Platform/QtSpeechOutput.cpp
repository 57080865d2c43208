/*
 * Speaks one utterance at a time by splitting the work between the owner's thread, which keeps the
 * current utterance's number and callback, and an engine on a worker thread, which drives
 * QTextToSpeech. Requests go to the engine and reports come back as queued calls carrying the
 * utterance number, so a late one can be recognised and dropped. The channel shared by both sides
 * is the engine's way back, and it is cut before the output object goes away.
 */
#include "Platform/QtSpeechOutput.h"

#include "Platform/PlatformLog.h"
#include "Store/Services/SpeechVoiceRules.h"

#include <QLocale>
#include <QMutex>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// How the speech thread reaches the output object: only while it exists.
struct QtSpeechOutput::Channel {
    // Held while owner is checked and the call is posted, and by the destructor while it clears
    // owner, so the object cannot vanish between the two.
    QMutex mutex;
    QtSpeechOutput *owner = nullptr;

    void report(quint64 utterance, SpeechEnd end)
    {
        const QMutexLocker lock(&mutex);
        if (!owner)
            return;
        QtSpeechOutput *target = owner;
        // The caller is on the speech thread, so the report is queued to the target's thread. As
        // the target is also the context object, Qt drops the call if the target is destroyed
        // first.
        QMetaObject::invokeMethod(
            target, [target, utterance, end] { target->engineReported(utterance, end); }, Qt::QueuedConnection);
    }
};

// Lives on the speech thread; every member runs there.
class QtSpeechOutput::Engine final : public QObject {
public:
    Engine(QString engineName, std::shared_ptr<Channel> channel)
        : m_engineName(std::move(engineName))
        , m_channel(std::move(channel))
    {
    }

    void speak(quint64 utterance, const QString &text, const QString &language, double rate)
    {
        if (!ensureEngine()) {
            m_channel->report(utterance, SpeechEnd::interrupted);
            return;
        }
        // Clearing m_current before stopping makes stateChanged ignore the changes this stop
        // causes. The replaced utterance needs no report, since the output object ended it before
        // queuing this call.
        if (m_current != 0) {
            m_current = 0;
            m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
        }
        useLanguage(language);
        m_speech->setRate(SpeechVoiceRules::engineRate(rate));
        // Set before say(), so a state change arriving during that call already counts for this
        // utterance.
        m_current = utterance;
        m_heardStart = false;
        m_speech->say(text);
    }

    void stop(quint64 utterance)
    {
        // The utterance may have finished here while the stop was still queued; m_current is then
        // 0 and there is nothing to stop.
        if (!m_speech || m_current != utterance)
            return;
        m_current = 0;
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
    }

private:
    // Creates the engine on first use, on the speech thread. A failure is remembered, so later
    // utterances end as interrupted at once instead of trying again.
    bool ensureEngine()
    {
        if (m_speech)
            return true;
        if (m_failed)
            return false;
        QString name = m_engineName;
        if (name.isEmpty() && QTextToSpeech::availableEngines().contains(u"speechd"_s))
            name = u"speechd"_s;
        m_speech = new QTextToSpeech(name, this);
        if (m_speech->state() == QTextToSpeech::Error) {
            qCDebug(lcPlatform) << "speech engine" << name << "unusable:" << m_speech->errorString();
            delete m_speech;
            m_speech = nullptr;
            m_failed = true;
            return false;
        }
        connect(m_speech, &QTextToSpeech::stateChanged, this, &Engine::stateChanged);
        return true;
    }

    void useLanguage(const QString &language)
    {
        if (language == m_language)
            return;
        // Remembered before the search, so a language without a voice is not searched for again on
        // each utterance.
        m_language = language;
        const QLocale wanted(language);
        const QList<QLocale> locales = m_speech->availableLocales();
        // Asking for a locale the engine lacks puts it in its error state.
        const auto filed = std::find_if(locales.cbegin(), locales.cend(), [&](const QLocale &locale) {
            // Language and territory must both match: "zh-CN" does not accept a Chinese locale
            // filed under Taiwan.
            return locale.language() == wanted.language() && locale.territory() == wanted.territory();
        });
        if (filed != locales.cend()) {
            m_speech->setLocale(*filed);
            return;
        }
        // speech-dispatcher names espeak-ng's languages in a way the engine
        // cannot file under a locale; find the voice by its name instead.
        const QList<QVoice> voices = m_speech->availableVoices();
        // Keeps the order of voices, so an index into the names also picks the voice.
        QStringList names;
        for (const QVoice &voice : voices)
            names.append(voice.name());
        if (const auto index = SpeechVoiceRules::fallbackVoice(language, names)) {
            m_speech->setVoice(voices[*index]);
            qCDebug(lcPlatform) << "speaking" << language << "with the voice" << m_speech->voice().name();
        } else {
            qCDebug(lcPlatform) << "no voice for" << language << "- the default voice speaks";
        }
    }

    void stateChanged(QTextToSpeech::State state)
    {
        if (m_current == 0)
            return;
        // For a new utterance, the sequence Ready, Speaking, Ready ends it at the second Ready,
        // because m_heardStart is still false at the first.
        switch (state) {
        case QTextToSpeech::Speaking:
            m_heardStart = true;
            break;
        case QTextToSpeech::Ready:
            // A Ready before this utterance began belongs to the one it replaced.
            if (m_heardStart)
                finish(SpeechEnd::finished);
            break;
        case QTextToSpeech::Error:
            qCDebug(lcPlatform) << "speech failed:" << m_speech->errorString();
            finish(SpeechEnd::interrupted);
            break;
        case QTextToSpeech::Paused:
            break;
        }
    }

    void finish(SpeechEnd end)
    {
        const quint64 utterance = m_current;
        // Cleared before reporting, so a further state change cannot report the same utterance
        // twice.
        m_current = 0;
        m_channel->report(utterance, end);
    }

    QString m_engineName;
    std::shared_ptr<Channel> m_channel;
    QTextToSpeech *m_speech = nullptr;
    bool m_failed = false;
    QString m_language;
    // 0 means nothing is being spoken; utterance numbers start at 1.
    quint64 m_current = 0;
    bool m_heardStart = false;
};

QtSpeechOutput::QtSpeechOutput(QString engine, QObject *parent)
    : QObject(parent)
    , m_engineName(std::move(engine))
    , m_channel(std::make_shared<Channel>())
{
    m_channel->owner = this;
}

// Cuts the channel first, so the engine can no longer post to an object being destroyed. A
// callback still pending is dropped, not run.
QtSpeechOutput::~QtSpeechOutput()
{
    {
        const QMutexLocker lock(&m_channel->mutex);
        m_channel->owner = nullptr;
    }
    if (!m_thread)
        return;
    if (m_current != 0) {
        Engine *engine = m_engine;
        const quint64 utterance = m_current;
        QMetaObject::invokeMethod(engine, [engine, utterance] { engine->stop(utterance); }, Qt::QueuedConnection);
    }
    m_thread->quit();
    if (m_thread->wait(3s)) {
        delete m_thread;
        return;
    }
    // Still waiting for the speech service to answer; the process is ending
    // anyway, so the thread is left to it rather than destroyed while it runs.
    qCDebug(lcPlatform) << "speech thread did not stop in time";
}

void QtSpeechOutput::startIfNeeded()
{
    if (m_thread)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(u"speech"_s);
    // Made without a parent, because Qt refuses to move an object that has one to another thread.
    m_engine = new Engine(m_engineName, m_channel);
    m_engine->moveToThread(m_thread);
    // Deletes the engine on its own thread. Qt handles this deferred delete before the thread
    // ends, so it is gone once wait() succeeds.
    connect(m_thread, &QThread::finished, m_engine, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
}

void QtSpeechOutput::speak(const QString &text, const QString &language, double rate, Ended ended)
{
    // Ends the old utterance without waiting for the engine. If 3 is replaced by 4, a late report
    // for 3 no longer matches m_current.
    endCurrent(SpeechEnd::interrupted);
    startIfNeeded();
    const quint64 utterance = m_nextUtterance++;
    m_current = utterance;
    m_currentEnded = std::move(ended);
    Engine *engine = m_engine;
    QMetaObject::invokeMethod(
        engine, [engine, utterance, text, language, rate] { engine->speak(utterance, text, language, rate); },
        Qt::QueuedConnection);
}

void QtSpeechOutput::stopImmediately()
{
    if (m_current == 0)
        return;
    // Saved first, because endCurrent() resets m_current to 0.
    const quint64 utterance = m_current;
    endCurrent(SpeechEnd::interrupted);
    Engine *engine = m_engine;
    QMetaObject::invokeMethod(engine, [engine, utterance] { engine->stop(utterance); }, Qt::QueuedConnection);
}

void QtSpeechOutput::endCurrent(SpeechEnd end)
{
    if (m_current == 0)
        return;
    m_current = 0;
    Ended ended = std::move(m_currentEnded);
    m_currentEnded = {};
    // Queued, so a callback that calls speak() again does not run inside the call that ended its
    // utterance; isSpeaking() is already up to date by then.
    if (ended)
        QMetaObject::invokeMethod(this, [ended = std::move(ended), end] { ended(end); }, Qt::QueuedConnection);
}

void QtSpeechOutput::engineReported(quint64 utterance, SpeechEnd end)
{
    // A report for an utterance already stopped or replaced changes nothing.
    if (utterance == m_current)
        endCurrent(end);
}
