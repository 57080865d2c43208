/*
 * Follows the sound server's default sink and reports its route. Once the libpulse context is
 * ready it subscribes to changes and starts a query, which goes from server info to sink info to
 * deliver(). Results cross to the monitor's thread as queued calls to answered() or
 * disconnected(), which update m_route and call onRouteChange when it differs. A lost connection
 * is retried with growing delays. The constructor waits briefly for a first answer, so the route
 * can be known at once. The context is used only with the loop's lock held, as it is while
 * callbacks run.
 */
#include "Platform/PulseAudioOutputMonitor.h"

#include "Foundation/AppIdentity.h"
#include "Platform/PlatformLog.h"

#include <QMutex>
#include <QSemaphore>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using AudioRouteRules::OutputFacts;
using AudioRouteRules::PortAvailability;
using AudioRouteRules::PortKind;

namespace {

PortKind portKind(pa_device_port_type_t type)
{
    switch (type) {
    case PA_DEVICE_PORT_TYPE_UNKNOWN:
        return PortKind::unknown;
    case PA_DEVICE_PORT_TYPE_HEADPHONES:
        return PortKind::headphones;
    case PA_DEVICE_PORT_TYPE_HEADSET:
        return PortKind::headset;
    case PA_DEVICE_PORT_TYPE_SPEAKER:
        return PortKind::speaker;
    case PA_DEVICE_PORT_TYPE_HDMI:
        return PortKind::hdmi;
    case PA_DEVICE_PORT_TYPE_TV:
        return PortKind::tv;
    case PA_DEVICE_PORT_TYPE_CAR:
        return PortKind::car;
    case PA_DEVICE_PORT_TYPE_HIFI:
        return PortKind::hifi;
    case PA_DEVICE_PORT_TYPE_PORTABLE:
        return PortKind::portable;
    default:
        // Port types without a case of their own, such as PA_DEVICE_PORT_TYPE_LINE, end here.
        return PortKind::other;
    }
}

PortAvailability portAvailability(int available)
{
    switch (available) {
    case PA_PORT_AVAILABLE_YES:
        return PortAvailability::plugged;
    case PA_PORT_AVAILABLE_NO:
        return PortAvailability::unplugged;
    default:
        return PortAvailability::unknown;
    }
}

QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// Copies what is needed, since libpulse's sink data lasts only for the callback. Missing strings
// become empty, and without an active port the port fields keep their defaults.
OutputFacts facts(const pa_sink_info &sink)
{
    OutputFacts facts;
    facts.sinkName = text(sink.name);
    facts.description = text(sink.description);
    if (const pa_sink_port_info *port = sink.active_port) {
        facts.portName = text(port->name);
        facts.portDescription = text(port->description);
        facts.portKind = portKind(static_cast<pa_device_port_type_t>(port->type));
        facts.portAvailability = portAvailability(port->available);
    }
    if (sink.proplist)
        facts.formFactor = text(pa_proplist_gets(sink.proplist, PA_PROP_DEVICE_FORM_FACTOR));
    return facts;
}

} // namespace

// The libpulse side. Its callbacks run on libpulse's thread (or inside a call
// made with the loop locked) and only post to the monitor.
struct PulseAudioOutputMonitor::Connection {
    PulseAudioOutputMonitor *owner;
    // Without a value, libpulse chooses the server itself.
    std::optional<QByteArray> server;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    // Set under the loop's lock by the destructor; from then on nothing more is posted to the
    // owner.
    bool closing = false;
    bool failureReported = false;
    // At most one query runs at a time; queryAgain remembers that something changed meanwhile.
    bool querying = false;
    bool queryAgain = false;
    std::optional<OutputFacts> pendingFacts;
    // The first answer, for the constructor's short wait.
    QSemaphore firstAnswer;
    // Guards the two fields below, which the constructor reads without the loop's lock.
    QMutex firstMutex;
    bool hasFirst = false;
    std::optional<OutputFacts> firstFacts;

    // With the loop locked.
    void connect()
    {
        pa_proplist *properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Tallypup");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, AppIdentity::desktopId.data());
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, AppIdentity::desktopId.data());
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Tallypup", properties);
        pa_proplist_free(properties);
        // The flags belong to one context. A query cut off with the old context never reaches
        // deliver(), so a leftover querying would block all later ones.
        failureReported = false;
        querying = false;
        queryAgain = false;
        pa_context_set_state_callback(context, &Connection::stateChanged, this);
        // With PA_CONTEXT_NOAUTOSPAWN libpulse does not start a server of its own. A refusal at
        // once is reported here, a later one through stateChanged().
        if (pa_context_connect(context, server ? server->constData() : nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            reportFailure();
    }

    // With the loop locked.
    void release()
    {
        if (!context)
            return;
        // Cleared before disconnecting, because the disconnect changes the state to terminated,
        // and stateChanged() would report that as a failure and lead to another reconnect.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    void reportFailure()
    {
        // One context can fail by more than one path, but disconnected() must run once for it, as
        // each run schedules a retry.
        if (failureReported || closing)
            return;
        failureReported = true;
        qCDebug(lcPlatform) << "no sound server:" << pa_strerror(pa_context_errno(context));
        // Ends the constructor's wait early when there is no server.
        noteFirst(std::nullopt);
        PulseAudioOutputMonitor *target = owner;
        // Queued to the monitor's thread, with the monitor as context, so a call still waiting is
        // dropped when the monitor is destroyed.
        QMetaObject::invokeMethod(target, [target] { target->disconnected(); }, Qt::QueuedConnection);
    }

    void noteFirst(const std::optional<OutputFacts> &facts)
    {
        // Only the first call counts, so the semaphore is released once, even across reconnects.
        const QMutexLocker lock(&firstMutex);
        if (hasFirst)
            return;
        hasFirst = true;
        firstFacts = facts;
        firstAnswer.release();
    }

    void query()
    {
        // Changes during a query are merged: three of them lead to one further query, started by
        // deliver().
        if (querying) {
            queryAgain = true;
            return;
        }
        querying = true;
        pendingFacts.reset();
        // Dropping the reference does not cancel the operation; its callback still comes. When no
        // operation could be made no callback will come, so the query is ended here.
        if (pa_operation *operation = pa_context_get_server_info(context, &Connection::serverInfo, this))
            pa_operation_unref(operation);
        else
            deliver(std::nullopt);
    }

    void deliver(std::optional<OutputFacts> facts)
    {
        if (closing)
            return;
        noteFirst(facts);
        PulseAudioOutputMonitor *target = owner;
        QMetaObject::invokeMethod(target, [target, facts] { target->answered(facts); }, Qt::QueuedConnection);
        // Cleared before the next query, which would otherwise only set queryAgain once more.
        querying = false;
        if (queryAgain) {
            queryAgain = false;
            query();
        }
    }

    static void stateChanged(pa_context *context, void *userdata)
    {
        auto *self = static_cast<Connection *>(userdata);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            // The subscription is requested before the first query, so a change that comes after
            // the query's answer is still noticed.
            pa_context_set_subscribe_callback(context, &Connection::changed, self);
            if (pa_operation *operation = pa_context_subscribe(
                    context,
                    pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK
                                           | PA_SUBSCRIPTION_MASK_CARD),
                    nullptr, nullptr))
                pa_operation_unref(operation);
            self->query();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->reportFailure();
            break;
        default:
            break;
        }
    }

    static void changed(pa_context *, pa_subscription_event_type_t, uint32_t, void *userdata)
    {
        static_cast<Connection *>(userdata)->query();
    }

    static void serverInfo(pa_context *context, const pa_server_info *info, void *userdata)
    {
        auto *self = static_cast<Connection *>(userdata);
        // No default sink still counts as an answer: the monitor is connected, with no output
        // available.
        if (!info || !info->default_sink_name || !*info->default_sink_name) {
            self->deliver(std::nullopt);
            return;
        }
        if (pa_operation *operation =
                pa_context_get_sink_info_by_name(context, info->default_sink_name, &Connection::sinkInfo, self))
            pa_operation_unref(operation);
        else
            self->deliver(std::nullopt);
    }

    static void sinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<Connection *>(userdata);
        // libpulse calls this once for the sink with eol 0, then once more with a positive eol at
        // the end. A negative eol means an error. Only the closing call delivers, so each query
        // ends once.
        if (eol == 0 && info) {
            self->pendingFacts = facts(*info);
            return;
        }
        // The end of the list, or the sink vanished before it could be read.
        self->deliver(eol > 0 ? self->pendingFacts : std::nullopt);
    }
};

PulseAudioOutputMonitor::PulseAudioOutputMonitor(std::optional<QString> server, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_connection(std::make_unique<Connection>())
{
    Connection &connection = *m_connection;
    connection.owner = this;
    if (server)
        connection.server = server->toUtf8();
    connection.loop = pa_threaded_mainloop_new();
    if (!connection.loop || pa_threaded_mainloop_start(connection.loop) < 0) {
        qCDebug(lcPlatform) << "could not start the sound server connection";
        return;
    }
    pa_threaded_mainloop_lock(connection.loop);
    connection.connect();
    pa_threaded_mainloop_unlock(connection.loop);

    // On a timeout the route keeps its initial value, and the late answer arrives through
    // answered().
    if (!connection.firstAnswer.tryAcquire(1, int(kFirstAnswerWait.count())))
        return;
    const QMutexLocker lock(&connection.firstMutex);
    // The same answer is also queued for answered(), where apply() finds the route unchanged and
    // calls nothing.
    if (connection.firstFacts) {
        m_route = AudioRouteRules::route(*connection.firstFacts);
        m_connected = true;
    }
}

PulseAudioOutputMonitor::~PulseAudioOutputMonitor()
{
    m_retry.reset();
    Connection &connection = *m_connection;
    if (!connection.loop)
        return;
    pa_threaded_mainloop_lock(connection.loop);
    connection.closing = true;
    connection.release();
    // Unlocked before the stop, which waits for the loop's thread; that thread needs the lock to
    // finish.
    pa_threaded_mainloop_unlock(connection.loop);
    pa_threaded_mainloop_stop(connection.loop);
    pa_threaded_mainloop_free(connection.loop);
}

void PulseAudioOutputMonitor::answered(std::optional<AudioRouteRules::OutputFacts> facts)
{
    m_connected = true;
    // A working connection starts the delays over, so the next loss is retried after kFirstRetry.
    m_retryDelay = kFirstRetry;
    apply(facts ? AudioRouteRules::route(*facts) : AudioOutputRoute::unavailable());
}

void PulseAudioOutputMonitor::disconnected()
{
    m_connected = false;
    apply(AudioOutputRoute::unavailable());
    scheduleReconnect();
}

void PulseAudioOutputMonitor::apply(const AudioOutputRoute &route)
{
    if (route == m_route)
        return;
    // Stored before the callback, so code it calls already sees the new route.
    m_route = route;
    if (onRouteChange)
        onRouteChange(route);
}

void PulseAudioOutputMonitor::scheduleReconnect()
{
    m_retry = m_clock.schedule(m_retryDelay, [this] { reconnect(); });
    // Doubled for the following attempt, up to kLongestRetry: a delay of 1 would be followed by 2,
    // 4 and 8.
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetry);
}

void PulseAudioOutputMonitor::reconnect()
{
    Connection &connection = *m_connection;
    pa_threaded_mainloop_lock(connection.loop);
    // The failed context cannot be connected again, so it is released and a new one is made on the
    // same loop.
    connection.release();
    connection.connect();
    pa_threaded_mainloop_unlock(connection.loop);
}
