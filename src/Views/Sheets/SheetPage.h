#pragma once

#include <QWidget>

// A page the sheet host shows in a sheet over the main window (every sheet's
// page derives from it). It never takes its sheet down itself: its close
// button, Escape and the end of its work call dismiss(), which asks the
// presenter to dismiss it; the sheet host connects that one signal for
// every page.
class SheetPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Asks to be dismissed. A page with work to finish first (closing its
    // state, refusing a second save) does it here and then asks.
    virtual void dismiss();

signals:
    void dismissRequested();

protected:
    // Escape dismisses the page.
    void keyPressEvent(QKeyEvent *event) override;
};
