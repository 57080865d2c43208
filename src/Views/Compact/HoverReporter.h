#pragma once

#include <QObject>

class QWidget;

// Reports the pointer entering and leaving a widget, once each way. Windows
// that appear, move or restack around a still pointer can make Qt report a
// leave and at once a new entry; a leave is therefore only reported when no
// entry follows it within the same turn of the event loop. A hidden widget
// is not hovered any more, without a report.
class HoverReporter final : public QObject {
    Q_OBJECT
public:
    explicit HoverReporter(QWidget *watched);

    bool isHovered() const { return m_hovered; }

signals:
    void hoverChanged(bool hovering);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_hovered = false;
    bool m_leavePending = false;
    quint64 m_leaveSerial = 0;
};
