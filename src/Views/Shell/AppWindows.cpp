#include "Views/Shell/AppWindows.h"

#include "Store/PetStore.h"
#include "Views/Dashboard/MainPetWindow.h"
#include "Views/Shell/PlaceholderViews.h"

using namespace Qt::Literals::StringLiterals;

AppWindows::AppWindows(PetStore &store, PetDebugState &debugState, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_debugState(debugState)
{
    auto opener = [this](const QString &id) { openWindow(id); };
    m_main = new PetPlaceholderView(store, debugState, false, opener);
    m_main->setWindowTitle(mainPetWindowTitle());
    m_main->resize(208, 220);
    configureMainPetWindowPresentation(m_main, false, false);
}

AppWindows::~AppWindows()
{
    delete m_preferences.data();
    delete m_debug.data();
    delete m_main.data();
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
        made = new PetPlaceholderView(m_store, m_debugState, true, [this](const QString &other) { openWindow(other); });
        made->setWindowTitle(u"宠物调试"_s);
        made->resize(440, 780);
        m_debug = made;
    } else if (id == WindowIds::preferences) {
        made = new PreferencesPlaceholderView(m_store);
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
    if (!shown)
        shown = makeWindow(id);
    if (!shown)
        return nullptr;
    if (shown->isMinimized())
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
    shown->show();
    shown->raise();
    shown->activateWindow();
    return shown;
}

void AppWindows::applicationWillTerminate()
{
    m_store.save();
}
