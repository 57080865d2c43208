#pragma once

#include <QWidget>

// A sheet shown over the main window. It never closes itself: its close
// button, Escape, and the end of its work ask the presenter to dismiss it.
class SheetPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void dismissRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
