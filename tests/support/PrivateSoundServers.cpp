/*
 * Runs a PulseAudio server and a speech-dispatcher as child processes, each with its home, runtime
 * folder and socket under its own temporary folder. Both starts go the same way: look for the
 * installed program, launch it with a redirected environment, then poll until it is ready or the
 * time is up. The speech server learns of the audio server only through the address put in
 * PULSE_SERVER; nothing here checks that the audio server is running, so start that one first.
 */
#include "support/PrivateSoundServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>


using namespace Qt::Literals::StringLiterals;

namespace {

// The returned temporary is built directly in the caller's member, so exactly one object owns the
// folder and removes it.
QTemporaryDir shortTemporaryFolder()
{
    // Socket paths must stay short, whatever TMPDIR says.
    return QTemporaryDir(u"/tmp/tallypup-sound-XXXXXX"_s);
}

QProcessEnvironment serverEnvironment(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QDir(folder).mkpath(u"runtime"_s);
    // The XDG specification wants the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(folder + u"/runtime"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(u"HOME"_s, folder);
    environment.insert(u"XDG_RUNTIME_DIR"_s, folder + u"/runtime"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, folder + u"/config"_s);
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    environment.remove(u"DISPLAY"_s);
    return environment;
}

// The time limit is looked at only between calls of `ready`, so a slow check can overrun it: one
// pactl call may itself take about five seconds of the eight allowed.
bool waitUntil(const std::function<bool()> &ready, const QProcess &server, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (ready())
            return true;
        if (server.state() != QProcess::Running)
            return false;
        QThread::msleep(50);
    }
    // The deadline can pass during the last sleep, so the condition gets one final look.
    return ready();
}

// Asks politely first and kills after three seconds. Does nothing for a process that is not
// running, so an explicit stop() followed by the destructor is fine.
void end(QProcess &server)
{
    if (server.state() == QProcess::NotRunning)
        return;
    server.terminate();
    if (!server.waitForFinished(3000)) {
        server.kill();
        server.waitForFinished(3000);
    }
}

QString whyNot(const QString &program, QProcess &server)
{
    // Ended before reading, so that what the server wrote while shutting down is in the output
    // too.
    end(server);
    const QString output = QString::fromUtf8(server.readAllStandardError()).trimmed();
    // Keeps the last 400 characters, where the final error stands.
    return program + u" did not start"_s + (output.isEmpty() ? QString() : u": "_s + output.right(400));
}

} // namespace

PrivatePulseAudio::PrivatePulseAudio()
    : m_folder(shortTemporaryFolder())
{
}

PrivatePulseAudio::~PrivatePulseAudio()
{
    // Runs before the members go, so the server has left the folder by the time it is deleted.
    stop();
}

QString PrivatePulseAudio::address() const
{
    return u"unix:"_s + m_folder.path() + u"/native"_s;
}

QString PrivatePulseAudio::start()
{
    if (QStandardPaths::findExecutable(u"pulseaudio"_s).isEmpty() || QStandardPaths::findExecutable(u"pactl"_s).isEmpty())
        return u"pulseaudio and pactl are not installed"_s;
    if (!m_folder.isValid())
        return u"no temporary folder"_s;
    m_server.setProcessEnvironment(serverEnvironment(m_folder.path()));
    // With -n no default script is loaded, so the one module given here is all there is; the
    // negative idle time keeps the server up without clients. The socket path must match
    // address().
    m_server.start(u"pulseaudio"_s,
                   {u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"-n"_s, u"--use-pid-file=no"_s,
                    u"--disallow-exit"_s, u"--log-target=stderr"_s, u"--log-level=error"_s,
                    u"-L"_s, u"module-native-protocol-unix auth-anonymous=1 socket="_s + m_folder.path() + u"/native"_s});
    if (!m_server.waitForStarted(5000))
        return u"pulseaudio could not be run"_s;
    // A successful "pactl info" proves that the server answers on its socket, which a started
    // process alone does not.
    if (!waitUntil([this] { return pactl({u"info"_s}); }, m_server, 8000))
        return whyNot(u"pulseaudio"_s, m_server);
    return {};
}

void PrivatePulseAudio::stop()
{
    end(m_server);
}

// On a timeout `output` is left untouched; when pactl finishes with an error it is still filled,
// though the result is false.
bool PrivatePulseAudio::pactl(const QStringList &arguments, QString *output) const
{
    QProcess process;
    QProcessEnvironment environment = serverEnvironment(m_folder.path());
    environment.insert(u"PULSE_SERVER"_s, address());
    process.setProcessEnvironment(environment);
    process.start(u"pactl"_s, arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A description of Desk becomes sink_properties="device.description='Desk'". Names and values go
// in unescaped, so they must hold no quotes.
bool PrivatePulseAudio::addNullSink(const QString &name, const QMap<QString, QString> &properties) const
{
    QStringList pairs;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        pairs.append(it.key() + u"='"_s + it.value() + u'\'');
    return pactl({u"load-module"_s, u"module-null-sink"_s, u"sink_name="_s + name,
                  u"sink_properties=\""_s + pairs.join(u' ') + u'"'});
}

bool PrivatePulseAudio::setDefaultSink(const QString &name) const
{
    return pactl({u"set-default-sink"_s, name});
}

PrivateSpeechDispatcher::PrivateSpeechDispatcher()
    : m_folder(shortTemporaryFolder())
{
}

PrivateSpeechDispatcher::~PrivateSpeechDispatcher()
{
    stop();
}

QString PrivateSpeechDispatcher::address() const
{
    return u"unix_socket:"_s + m_folder.path() + u"/speechd.sock"_s;
}

QString PrivateSpeechDispatcher::start(const PrivatePulseAudio &audio)
{
    if (QStandardPaths::findExecutable(u"speech-dispatcher"_s).isEmpty())
        return u"speech-dispatcher is not installed"_s;
    if (!m_folder.isValid())
        return u"no temporary folder"_s;
    QProcessEnvironment environment = serverEnvironment(m_folder.path());
    environment.insert(u"PULSE_SERVER"_s, audio.address());
    m_server.setProcessEnvironment(environment);
    const QString socket = m_folder.path() + u"/speechd.sock"_s;
    // A timeout of 0 keeps the server from leaving while no client is connected.
    m_server.start(u"speech-dispatcher"_s,
                   {u"--run-single"_s, u"--timeout"_s, u"0"_s, u"--communication-method"_s, u"unix_socket"_s,
                    u"--socket-path"_s, socket, u"--pid-file"_s, m_folder.path() + u"/speechd.pid"_s,
                    u"--log-dir"_s, m_folder.path()});
    if (!m_server.waitForStarted(5000))
        return u"speech-dispatcher could not be run"_s;
    if (!waitUntil([&] { return QFileInfo::exists(socket); }, m_server, 8000))
        return whyNot(u"speech-dispatcher"_s, m_server);
    return {};
}

void PrivateSpeechDispatcher::stop()
{
    end(m_server);
}
