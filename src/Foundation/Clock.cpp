/*
 * Supplies the current time and one-shot timers through whichever clock is installed, falling back
 * to a system clock made on first use. Both clocks here hand out QtTimer handles; the scaled one
 * multiplies elapsed real time by the speed and divides scheduled delays by it, while timeouts
 * keep their real length. fromEnvironment() only builds a scaled clock from the variable's text.
 * It takes effect once passed to setCurrent(), which keeps a bare pointer, so the clock must
 * outlive its use.
 */
#include "Foundation/Clock.h"

#include "Foundation/Numbers.h"

#include <QTimer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

class QtTimer final : public Clock::Timer {
public:
    QtTimer(std::chrono::milliseconds delay, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        // The limit applies to the real delay: an hour on a clock at speed 100 arrives here as 36
        // s and still gets the finer type.
        m_timer->setTimerType(delay < std::chrono::seconds(60) ? Qt::CoarseTimer : Qt::VeryCoarseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start(delay);
    }
    // The handle is often dropped from inside the timer's own callback.
    ~QtTimer() override { m_timer->stop(); m_timer->deleteLater(); }
    void cancel() override { m_timer->stop(); }

private:
    QTimer *m_timer;
};

SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

Clock *installed = nullptr;

} // namespace

Clock &Clock::current()
{
    return installed ? *installed : systemClock();
}

void Clock::setCurrent(Clock *clock)
{
    installed = clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::unique_ptr<Clock::Timer> SystemClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return std::make_unique<QtTimer>(delay, std::move(callback));
}

// ---- ScaledClock ----

std::optional<ScaledClock::Setting> ScaledClock::parse(QStringView text, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<Setting> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    Setting setting{QDateTime::currentDateTimeUtc(), 1};
    bool seenStart = false;
    bool seenSpeed = false;
    for (QStringView part : text.split(u',')) {
        const qsizetype equals = part.indexOf(u'=');
        const QStringView name = part.left(equals).trimmed();
        const QStringView value = equals < 0 ? QStringView() : part.mid(equals + 1).trimmed();
        if (equals < 0 || value.isEmpty())
            return fail(u"expected name=value, got \""_s + part.toString() + u'"');
        // A name seen before falls through to the last branch, so "speed=2,speed=3" is refused and
        // neither value wins.
        if (name == u"start" && !seenStart) {
            seenStart = true;
            // An instant needs its offset: a bare local time would mean another instant on each machine.
            const QDateTime start = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
            if (!start.isValid() || start.timeSpec() == Qt::LocalTime)
                return fail(u"start is not an ISO 8601 instant with an offset: "_s + value.toString());
            // Kept in UTC, as now() must return it: 08:00+08:00 becomes 00:00Z.
            setting.start = start.toUTC();
        } else if (name == u"speed" && !seenSpeed) {
            seenSpeed = true;
            const auto speed = Numbers::parseDouble(value);
            if (!speed || *speed <= 0 || *speed > kMaxSpeed)
                return fail(u"speed must be a number above 0 and at most 10000: "_s + value.toString());
            setting.speed = *speed;
        } else {
            return fail(u"unknown or repeated part \""_s + name.toString() + u'"');
        }
    }
    return setting;
}

std::unique_ptr<ScaledClock> ScaledClock::fromEnvironment()
{
    const QString text = qEnvironmentVariable("TALLYPUP_CLOCK");
    if (text.isEmpty())
        return nullptr;
    QString error;
    const auto setting = parse(text, &error);
    if (!setting) {
        qWarning("TALLYPUP_CLOCK ignored: %s", qPrintable(error));
        return nullptr;
    }
    return std::make_unique<ScaledClock>(*setting);
}

ScaledClock::ScaledClock(Setting setting)
    : m_setting(std::move(setting))
{
    // Scaled time runs from here, not from when the setting was parsed.
    m_elapsed.start();
}

QDateTime ScaledClock::now() const
{
    // Nanoseconds keep fast clocks smooth: at speed 10000 a step of one whole millisecond would be
    // a 10 s jump. At speed 100, 36 s of real time make 3,600,000 ms, an hour past start.
    const double elapsed = double(m_elapsed.nsecsElapsed()) / 1e6 * m_setting.speed;
    return m_setting.start.addMSecs(qint64(elapsed));
}

std::unique_ptr<Clock::Timer> ScaledClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback)
{
    // At speed 100 a minute's delay becomes 600 ms; 30 ms rounds to 0 and fires on a coming pass
    // of the event loop.
    const auto real = std::chrono::milliseconds(std::llround(double(delay.count()) / m_setting.speed));
    return std::make_unique<QtTimer>(real, std::move(callback));
}

std::unique_ptr<Clock::Timer> ScaledClock::scheduleTimeout(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return std::make_unique<QtTimer>(delay, std::move(callback));
}
