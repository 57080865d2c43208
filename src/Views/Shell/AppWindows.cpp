#include "Views/Shell/AppWindows.h"

#include "ViewModels/Shared/ViewSettings.h"
#include "Store/PetStore.h"
#include "ViewModels/Shell/MainWindowGeometry.h"
#include "Views/Shell/MainPetWindow.h"
#include "Views/Shell/MainView.h"
#include "Views/Preferences/PreferencesView.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

AppWindows::AppWindows(PetStore &store, PetDebugState &debugState, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_debugState(debugState)
    , m_viewSettings(new ViewSettings(settings, this))
{
    m_main = new MainView(store, debugState, *m_viewSettings, false, [this](const QString &id) { openWindow(id); });
}

AppWindows::~AppWindows()
{
    delete m_preferences.data();
    delete m_debug.data();
    delete m_main.data();
}

QWidget *AppWindows::mainWindow() const
{
    return m_main;
}

MainView *AppWindows::mainView() const
{
    return m_main;
}

QWidget *AppWindows::window(const QString &id) const
{
    if (id == WindowIds::petDebug)
        return m_debug;
    if (id == WindowIds::preferences)
        return m_preferences;
    return nullptr;
}

QWidget *AppWindows::makeWindow(const QString &id)
{
    QWidget *made = nullptr;
    if (id == WindowIds::petDebug) {
        made = new MainView(m_store, m_debugState, *m_viewSettings, true, [this](const QString &other) { openWindow(other); });
        made->resize(440, 780);
        m_debug = made;
    } else if (id == WindowIds::preferences) {
        made = new PreferencesView(m_store, *m_viewSettings);
        made->setWindowTitle(u"设置"_s);
        made->resize(820, 680);
        m_preferences = made;
    }
    if (made)
        made->setObjectName(id);
    return made;
}

QWidget *AppWindows::openWindow(const QString &id)
{
    QWidget *shown = window(id);
    const bool fresh = !shown;
    if (!shown)
        shown = makeWindow(id);
    if (!shown)
        return nullptr;
    place(shown, fresh);
    if (shown->isMinimized())
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

void AppWindows::place(QWidget *shown, bool fresh) const
{
    if (shown->isVisible())
        return;
    const QRect fallback = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                            : shown->geometry();
    if (fresh) {
        // Opened for the first time: in the middle of the screen the pet is on.
        const QRect area = m_main ? usableAreaForFrame(m_main->frameGeometry(), fallback) : fallback;
        const QRect frame = MainWindowGeometry::centeredFrame(
            shown->size().boundedTo(area.size()).expandedTo(shown->minimumSize()), area);
        shown->setGeometry(frame);
        return;
    }
    // Opened again: where the user left it, wholly on its screen.
    const QRect frame = shown->frameGeometry();
    const QRect kept = MainWindowGeometry::keptOnScreen(frame, usableAreaForFrame(frame, fallback));
    if (kept.topLeft() != frame.topLeft())
        shown->move(kept.topLeft());
}

void AppWindows::applicationWillTerminate()
{
    m_store.save();
}
