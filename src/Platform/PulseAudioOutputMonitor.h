#pragma once

#include "Foundation/Clock.h"
#include "Store/Services/AudioOutput.h"
#include "Store/Services/AudioRouteRules.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// The default audio output as the PulseAudio server (or PipeWire's
// PulseAudio service) reports it: the default sink, its active port and its
// form factor, classified by AudioRouteRules.
//
// libpulse runs its own thread; every answer is handed to the GUI thread,
// where the route is compared with the last one and reported only when it
// differs. The server is asked again on every change of the server (a new
// default sink), of any sink (a port switched by a plugged jack, a renamed
// device) and of any card (a port's availability). Without a server the
// route is unavailable and the monitor tries again, at growing intervals.
class PulseAudioOutputMonitor final : public QObject, public AudioOutputMonitor {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstAnswerWait{250};
    static constexpr std::chrono::milliseconds kFirstRetry{2000};
    static constexpr std::chrono::milliseconds kLongestRetry{60000};

    // server: a PulseAudio server address ("unix:/run/…/native"); none uses
    // the usual one (PULSE_SERVER, then the user's own server). Waits up to
    // kFirstAnswerWait for the first answer, so the route read right after
    // construction is the real one when the server is there. Retries are
    // timed by clock (passed in: a loaded module has no Clock::current() of
    // the program's).
    PulseAudioOutputMonitor(std::optional<QString> server, Clock &clock, QObject *parent = nullptr);
    ~PulseAudioOutputMonitor() override;

    AudioOutputRoute currentRoute() const override { return m_route; }
    // Whether the monitor is connected to a server right now.
    bool isConnected() const { return m_connected; }

private:
    struct Connection;

    // From the pulse thread, delivered on the GUI thread.
    void answered(std::optional<AudioRouteRules::OutputFacts> facts);
    void disconnected();
    void apply(const AudioOutputRoute &route);
    void scheduleReconnect();
    void reconnect();

    Clock &m_clock;
    std::unique_ptr<Connection> m_connection;
    AudioOutputRoute m_route = AudioOutputRoute::unavailable();
    bool m_connected = false;
    std::chrono::milliseconds m_retryDelay = kFirstRetry;
    std::unique_ptr<Clock::Timer> m_retry;
};
