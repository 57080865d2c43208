/*
 * Repaints animated widgets from one timer per interval. kick() or a show event puts a ticker on
 * the shared list; each timeout calls its tick(), which repaints and then asks the callback
 * whether to go on. When the last ticker leaves, the timer stops. The m_running flag guards
 * joining and leaving, so a ticker is on the list at most once.
 */
#include "Views/Kit/FrameTicker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

// The one timer of the running tickers of an interval. Lives with the
// application; a ticker leaves it when it stops or goes.
class SharedFrames final : public QObject {
public:
    static SharedFrames &of(std::chrono::milliseconds interval)
    {
        static std::map<qint64, QPointer<SharedFrames>> clocks;
        // The entry starts out null and turns null again once the application has deleted the
        // clock, so the next call makes a new one.
        QPointer<SharedFrames> &clock = clocks[interval.count()];
        if (!clock)
            clock = new SharedFrames(interval);
        return *clock;
    }

    void add(FrameTicker *ticker)
    {
        m_tickers.push_back(ticker);
        if (!m_timer.isActive())
            m_timer.start();
    }

    void remove(FrameTicker *ticker)
    {
        std::erase(m_tickers, ticker);
        if (m_tickers.empty())
            m_timer.stop();
    }

    int count() const { return int(m_tickers.size()); }

private:
    // The application object is the parent and deletes the clock.
    explicit SharedFrames(std::chrono::milliseconds interval)
        : QObject(QCoreApplication::instance())
    {
        m_timer.setTimerType(Qt::CoarseTimer);
        m_timer.setInterval(interval);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // A tick may stop its ticker (and so change the list).
            const std::vector<FrameTicker *> tickers = m_tickers;
            // A ticker destroyed during an earlier tick of this round is still in the copy as a
            // dangling pointer. Its destructor has taken it off the live list, so the pointer is
            // looked up there before it is used.
            for (FrameTicker *ticker : tickers) {
                if (std::find(m_tickers.begin(), m_tickers.end(), ticker) != m_tickers.end())
                    ticker->tick();
            }
        });
    }

    QTimer m_timer;
    std::vector<FrameTicker *> m_tickers;
};

FrameTicker::FrameTicker(QWidget *widget, std::function<bool()> moving, std::chrono::milliseconds interval)
    : QObject(widget)
    , m_widget(widget)
    , m_moving(std::move(moving))
    , m_interval(interval)
{
    widget->installEventFilter(this);
}

FrameTicker::~FrameTicker()
{
    // Takes this ticker off the shared list, which holds plain pointers.
    stop();
}

int FrameTicker::runningCount(std::chrono::milliseconds interval)
{
    return SharedFrames::of(interval).count();
}

void FrameTicker::start()
{
    if (m_running)
        return;
    m_running = true;
    SharedFrames::of(m_interval).add(this);
}

void FrameTicker::stop()
{
    if (!m_running)
        return;
    m_running = false;
    SharedFrames::of(m_interval).remove(this);
}

void FrameTicker::tick()
{
    // The repaint comes before the question, so the settled state is painted once more before the
    // ticker stops.
    m_widget->update();
    if (!m_moving())
        stop();
}

void FrameTicker::kick()
{
    m_widget->update();
    // A hidden widget does not start the ticker; its next show event does, if it is still moving
    // then.
    if (m_widget->isVisible())
        start();
}

bool FrameTicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Hide)
            stop();
        else if (event->type() == QEvent::Show && m_moving())
            start();
    }
    return QObject::eventFilter(watched, event);
}
