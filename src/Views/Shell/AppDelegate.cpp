#include "Views/Shell/AppDelegate.h"

#include "Foundation/AppIdentity.h"
#include "Pet/AppIcon.h"
#include "Store/AnonymousUsageAnalytics.h"
#include "Store/Services/LifecycleEvents.h"
#include "News/WebLinks.h"
#include "Views/Shell/MainPetWindow.h"
#include "Platform/UrlOpener.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

AppDelegate::AppDelegate(Settings &settings, UrlOpener openUrl, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_openUrl(openUrl ? std::move(openUrl) : [](const QUrl &url) { ::UrlOpener::open(url); })
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::observe(ApplicationEventSource &events)
{
    connect(&events, &ApplicationEventSource::didBecomeActive, this, &AppDelegate::applicationDidBecomeActive);
    connect(&events, &ApplicationEventSource::didResignActive, this, &AppDelegate::applicationDidResignActive);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The installed icon, so a theme's own version wins; uninstalled, the same art drawn here.
    QIcon icon = QIcon::fromTheme(QString(AppIdentity::desktopId));
    if (icon.isNull()) {
        for (int side : {16, 32, 48, 64, 128, 256})
            icon.addPixmap(QPixmap::fromImage(AppIcon::image(side)));
    }
    QApplication::setWindowIcon(icon);
    QApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
    AnonymousUsageAnalytics::reportAppOpenIfNeeded(m_settings);
    runLater(150ms, [this] { arrangeMainWindowAfterLaunch(); });
}

void AppDelegate::arrangeMainWindowAfterLaunch()
{
    QWidget *window = findMainPetWindow();
    if (!window)
        return;
    m_settings.setBool(SettingsKeys::windowIsExpanded, false);
    m_settings.commit();
    configureMainPetWindowPresentation(window, false, false);
    // Window shadows belong to the compositor on Linux; there is none to turn off here.
    window->resize(startupCompactWindowContentSize(window->size()));
    window->move(defaultCompactWindowFrame(window).topLeft());
}

bool AppDelegate::applicationShouldHandleReopen()
{
    restoreMainPetWindow();
    return true;
}

void AppDelegate::applicationDidBecomeActive()
{
    restoreMainPetWindow();
}

void AppDelegate::applicationDidResignActive()
{
    runLater(50ms, [this] { keepMainPetWindowFloating(); });
}

void AppDelegate::restoreMainPetWindow()
{
    QWidget *window = findMainPetWindow();
    if (!window)
        return;
    configureMainPetWindowPresentationFromDefaults(window, m_settings);
    // In front of everything, but the keyboard stays with the window the user
    // clicked into (a settings window, say): the pet takes no typing.
    const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

void AppDelegate::keepMainPetWindowFloating()
{
    QWidget *window = findMainPetWindow();
    // A minimised window stays where the user put it.
    if (!window || window->isMinimized())
        return;
    const bool expanded = m_settings.readBool(SettingsKeys::windowIsExpanded).value_or(false);
    const bool staysOnTop = m_settings.readBool(SettingsKeys::expandedWindowStaysOnTop).value_or(false);
    configureMainPetWindowPresentation(window, expanded, staysOnTop);
    // An expanded dashboard that is not kept on top behaves like any other window.
    if (expanded && !staysOnTop)
        return;
    window->show();
    window->raise();
}

void AppDelegate::notificationActivated(const QVariantMap &userInfo)
{
    if (const auto link = WebLinks::openableLink(userInfo.value(u"link"_s)))
        m_openUrl(*link);
}

void AppDelegate::runLater(std::chrono::milliseconds delay, std::function<void()> work)
{
    const quint64 id = m_nextWork++;
    m_pending[id] = Clock::current().schedule(delay, [this, id, work = std::move(work)] {
        work();
        m_pending.erase(id);
    });
}
