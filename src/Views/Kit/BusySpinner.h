#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The small indeterminate progress indicator (loading news, searching,
// recognising a screenshot): twelve spokes going round, only while it is
// shown. Its accessible name says what it waits for.
class BusySpinner final : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int size = 14, QWidget *parent = nullptr);
    void setColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    int m_step = 0;
    QColor m_colour = Qt::white;
};
