#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Sound servers of a test's own, in a temporary folder, never the machine's.
// start() answers an empty string when the server runs, else why it could
// not start (for the test to report as its reason to skip).

// A PulseAudio server without sound hardware: only null sinks, added by the test.
class PrivatePulseAudio {
public:
    PrivatePulseAudio();
    ~PrivatePulseAudio();

    QString start();
    void stop();
    bool isRunning() const { return m_server.state() == QProcess::Running; }

    // "unix:<folder>/native", for libpulse and PULSE_SERVER.
    QString address() const;
    // Runs pactl against this server; true when it succeeded.
    bool pactl(const QStringList &arguments, QString *output = nullptr) const;
    // A null sink with these properties (device.description, device.form_factor, …).
    bool addNullSink(const QString &name, const QMap<QString, QString> &properties) const;
    bool setDefaultSink(const QString &name) const;

private:
    QTemporaryDir m_folder;
    QProcess m_server;
};

// A speech-dispatcher speaking into a PrivatePulseAudio, reached at address().
class PrivateSpeechDispatcher {
public:
    PrivateSpeechDispatcher();
    ~PrivateSpeechDispatcher();

    QString start(const PrivatePulseAudio &audio);
    void stop();

    // "unix_socket:<folder>/speechd.sock", for SPEECHD_ADDRESS.
    QString address() const;

private:
    QTemporaryDir m_folder;
    QProcess m_server;
};
