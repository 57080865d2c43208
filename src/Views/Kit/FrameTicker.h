#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QWidget;

// Redraws a widget on a coarse timer while its animation runs, and only
// while the widget is visible. kick() when something starts to move; the
// ticker stops itself once `moving()` says everything has settled, stops
// when the widget is hidden, and starts again on show if it still moves.
// Every running ticker of one interval shares one timer: a refresh that sets
// forty figure cells pulsing wakes the program once a frame, not forty times.
class FrameTicker final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval{33};

    FrameTicker(QWidget *widget, std::function<bool()> moving, std::chrono::milliseconds interval = defaultInterval);
    ~FrameTicker() override;

    void kick();
    bool isRunning() const { return m_running; }

    // How many tickers of `interval` run now (all share its one timer).
    static int runningCount(std::chrono::milliseconds interval = defaultInterval);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SharedFrames;

    void start();
    void stop();
    void tick();

    QWidget *m_widget;
    std::function<bool()> m_moving;
    std::chrono::milliseconds m_interval;
    bool m_running = false;
};
