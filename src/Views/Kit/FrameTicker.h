#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

// Redraws a widget on a coarse timer while its animation runs, and only
// while the widget is visible. kick() when something starts to move; the
// ticker stops itself once `moving()` says everything has settled, stops
// when the widget is hidden, and starts again on show if it still moves.
class FrameTicker final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultInterval{33};

    FrameTicker(QWidget *widget, std::function<bool()> moving, std::chrono::milliseconds interval = defaultInterval);

    void kick();
    bool isRunning() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    std::function<bool()> m_moving;
    QTimer m_timer;
};
