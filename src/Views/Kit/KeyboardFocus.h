#pragma once

#include <QObject>

class QWidget;

// Whether a widget holds the focus because the keyboard moved it there (Tab,
// Backtab): a click gives focus too, and only the keyboard's is ringed. The
// widget repaints as that changes.
class KeyboardFocus final : public QObject {
public:
    explicit KeyboardFocus(QWidget *widget);

    bool isShown() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    bool m_fromKeyboard = false;
};
