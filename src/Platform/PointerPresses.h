#pragma once

#include <QObject>
#include <QPoint>

// Every pointer button press on the whole display while an instance lives,
// wherever it lands: on another program's window too, even one that takes no
// focus and so tells Qt nothing (a clock, a panel, a dock). Read from the X
// server's raw input events; off X11, or without XInput 2.1, it reports
// nothing. The wheel is no press.
class PointerPresses final : public QObject {
    Q_OBJECT
public:
    explicit PointerPresses(QObject *parent = nullptr);
    ~PointerPresses() override;

    // Raw presses reach this instance.
    bool isWatching() const { return m_watching; }

signals:
    // Where the pointer was, in Qt's screen coordinates.
    void pressed(QPoint globalPosition);

private:
    friend class RawPressFilter;
    bool m_watching = false;
};
