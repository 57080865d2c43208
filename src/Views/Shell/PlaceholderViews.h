#pragma once

#include <QWidget>

#include <functional>

class PetDebugState;
class PetStore;
class QLabel;

// Stand-ins for the main view and the preferences view until those are built:
// they show the store's displayed return and its storage status, so the
// windows, the lifecycle and the saving can be used and seen already.

// The main window's content (and, with isDebugWindow, the debug window's copy).
class PetPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    using WindowOpener = std::function<void(const QString &id)>;

    PetPlaceholderView(PetStore &store, PetDebugState &debugState, bool isDebugWindow, WindowOpener openWindow,
                       QWidget *parent = nullptr);

    // The return the pet shows, e.g. "总收益 +1.23%" or "总收益 --": the debug
    // window's mocked return while it mocks one, else the locked value, else the store's.
    QString returnText() const;
    QString statusText() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void refresh();
    void refreshSoon();

    PetStore &m_store;
    PetDebugState &m_debugState;
    bool m_isDebugWindow;
    WindowOpener m_openWindow;
    QLabel *m_return;
    QLabel *m_status;
    bool m_refreshPending = false;
};

// The settings window's content.
class PreferencesPlaceholderView final : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesPlaceholderView(PetStore &store, QWidget *parent = nullptr);
};
