#pragma once

#include <QLatin1StringView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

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
// the debug and settings windows, each made on first opening and then shown
// again (never a second copy). All share the one store; the main and debug
// windows also share the one debug state.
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

private:
    QWidget *makeWindow(const QString &id);
    // A window about to show: the first time centred on the pet's screen,
    // afterwards where it was, pulled wholly onto its screen.
    void place(QWidget *shown, bool fresh) const;

    PetStore &m_store;
    PetDebugState &m_debugState;
    ViewSettings *m_viewSettings;
    QPointer<MainView> m_main;
    QPointer<QWidget> m_debug;
    QPointer<QWidget> m_preferences;
};
