#include "Views/Shell/AppWindows.h"

#include "ViewModels/Shared/ViewSettings.h"
#include "Store/PetStore.h"
#include "ViewModels/Shell/MainWindowGeometry.h"
#include "Views/Shell/MainPetWindow.h"
#include "Views/Shell/MainView.h"
#include "Views/Preferences/PreferencesView.h"

#include <QGuiApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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

namespace {

// Runs `then` once, when the window is first on the screen: only then does
// the window manager's frame around it have its size.
class OnFirstExpose final : public QObject {
public:
    OnFirstExpose(QWindow *window, std::function<void()> then)
        : QObject(window)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            m_then();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

QWidget *AppWindows::window(const QString &id) const
{
    // A debug window that was closed is on its way out and never shown again.
    if (id == WindowIds::petDebug)
        return m_debugClosed && m_debug && !m_debug->isVisible() ? nullptr : m_debug.data();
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
        // Closed, it goes: opened again, its picker, scroll and sheets start afresh.
        made->setAttribute(Qt::WA_DeleteOnClose);
        made->installEventFilter(this);
        m_debug = made;
        m_debugClosed = false;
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

bool AppWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_debug && event->type() == QEvent::Close)
        m_debugClosed = true;
    if (watched == m_debug && event->type() == QEvent::Hide && !event->spontaneous())
        m_debugLeftAt = m_debug->frameGeometry().topLeft();
    return QObject::eventFilter(watched, event);
}

QWidget *AppWindows::openWindow(const QString &id)
{
    QWidget *shown = window(id);
    std::optional<QPoint> leftAt;
    if (shown)
        leftAt = shown->frameGeometry().topLeft();
    else if (id == WindowIds::petDebug)
        leftAt = m_debugLeftAt;
    if (!shown)
        shown = makeWindow(id);
    if (!shown)
        return nullptr;
    const bool placing = !shown->isVisible();
    if (placing)
        place(shown, leftAt);
    if (shown->isMinimized())
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
    shown->show();
    if (placing && shown->windowHandle()) {
        // Placed with the frame a window had before; once this one's own is
        // known, fitted again with it.
        const QPointer<QWidget> guarded(shown);
        new OnFirstExpose(shown->windowHandle(), [this, guarded, leftAt] { fitToFrame(guarded, leftAt, 10); });
    }
    shown->raise();
    shown->activateWindow();
    return shown;
}

void AppWindows::fitToFrame(const QPointer<QWidget> &window, std::optional<QPoint> leftAt, int triesLeft)
{
    if (!window || !window->isVisible())
        return;
    const QWindow *handle = window->windowHandle();
    // Some window managers give the frame's size a moment after the window shows.
    if (handle && handle->frameMargins().isNull() && triesLeft > 0) {
        QTimer::singleShot(50, this, [this, window, leftAt, triesLeft] { fitToFrame(window, leftAt, triesLeft - 1); });
        return;
    }
    if (decoration(window) != m_lastDecoration)
        place(window, leftAt);
}

QMargins AppWindows::decoration(const QWidget *window)
{
    // The platform's answer while the window is on the screen; the widget's
    // copy of it while hidden; none before the first showing.
    const QWindow *handle = window->windowHandle();
    if (handle && handle->isExposed() && !handle->frameMargins().isNull())
        return handle->frameMargins();
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins strut(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    return strut.isNull() ? m_lastDecoration : strut;
}

void AppWindows::place(QWidget *shown, std::optional<QPoint> leftAt)
{
    const QRect fallback = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                            : shown->geometry();
    // The first time in the middle of the screen the pet is on; afterwards on the screen it was left on.
    const QRect near = leftAt ? QRect(*leftAt, shown->frameGeometry().size()) : m_main ? m_main->frameGeometry() : fallback;
    const QMargins frame = decoration(shown);
    m_lastDecoration = frame;
    shown->setGeometry(MainWindowGeometry::decoratedWindowContent(
        shown->size(), shown->minimumSize(), frame, usableAreaForFrame(near, fallback), leftAt));
}

void AppWindows::applicationWillTerminate()
{
    m_store.save();
}
