#pragma once

#include <QLatin1StringView>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class MainView;
class PetDebugState;
class PetStore;
class Settings;
class ViewSettings;

namespace WindowIds {
inline constexpr QLatin1StringView petDebug{"pet-debug"};
inline constexpr QLatin1StringView preferences{"preferences"};
} // namespace WindowIds

// The application's three windows: the main pet window, made at start, and
// the debug and settings windows, made on opening (never a second copy while
// one is open). The settings window is kept and shown again; the debug window
// goes when closed and opens afresh where it was left. All share the one
// store; the main and debug windows also share the one debug state.
class AppWindows final : public QObject {
    Q_OBJECT
public:
    // settings: where the windows keep their own choices (the chosen pet, the
    // pinned dashboard, the toolbar and guide flags, the expanded size).
    AppWindows(PetStore &store, PetDebugState &debugState, Settings &settings, QObject *parent = nullptr);
    ~AppWindows() override;

    QWidget *mainWindow() const;
    MainView *mainView() const;
    ViewSettings &viewSettings() const { return *m_viewSettings; }
    // Shows the window with this id and brings it forward; null for an unknown id.
    QWidget *openWindow(const QString &id);
    // The window with this id if it was made.
    QWidget *window(const QString &id) const;

    // The application is about to quit: the main view saves the holdings.
    void applicationWillTerminate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeWindow(const QString &id);
    // A window about to show: the first time centred on the pet's screen,
    // afterwards where it was; wholly on its screen, title bar included.
    void place(QWidget *shown, std::optional<QPoint> leftAt);
    // Once the window is on the screen: placed again when its frame is not
    // the one it was placed with (asking again a few times while the window
    // manager has not told its size yet).
    void fitToFrame(const QPointer<QWidget> &window, std::optional<QPoint> leftAt, int triesLeft);
    // The window manager's frame around a window, or the last one seen
    // before the window has its own.
    QMargins decoration(const QWidget *window);

    PetStore &m_store;
    PetDebugState &m_debugState;
    ViewSettings *m_viewSettings;
    QPointer<MainView> m_main;
    QPointer<QWidget> m_debug;
    QPointer<QWidget> m_preferences;
    // Where the debug window's frame was when it last closed.
    std::optional<QPoint> m_debugLeftAt;
    // The debug window was asked to close: once hidden, it is being deleted.
    bool m_debugClosed = false;
    QMargins m_lastDecoration;
};
