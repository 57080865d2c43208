#pragma once

#include <QList>
#include <QObject>

#include <xcb/xcb.h>

#include <memory>

class EscapeKeyFilter;

// The Escape key, wherever the keyboard is, while an instance lives: a card
// that takes no focus closes on it, and the window the user types in keeps
// the keyboard. Grabbed on the X server's root window, so the key reaches
// this program alone; a window of this program that has the keyboard gets it
// as usual. Off X11, or while another program holds the key, it reports
// nothing.
class EscapeKey final : public QObject {
    Q_OBJECT
public:
    explicit EscapeKey(QObject *parent = nullptr);
    ~EscapeKey() override;

    bool isGrabbed() const { return !m_grabbed.isEmpty(); }

signals:
    void pressed();

private:
    friend class EscapeKeyFilter;
    struct Grab {
        xcb_keycode_t key;
        quint16 modifiers;
    };
    QList<Grab> m_grabbed;
    std::unique_ptr<EscapeKeyFilter> m_filter;
};
