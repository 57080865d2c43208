#include "Foundation/Clock.h"

#include <QTimer>

namespace {

class QtTimer final : public Clock::Timer {
public:
    QtTimer(std::chrono::milliseconds delay, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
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
