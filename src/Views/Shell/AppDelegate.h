#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Settings.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

class ApplicationEventSource;

// The application's answers to launch, activation, reopen (a second launch)
// and notification clicks. It never touches the store; it finds the main
// window by its title and works through the window presentation helpers.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl &)>;

    // openUrl defaults to the desktop's handler (the browser for web links).
    explicit AppDelegate(Settings &settings = Settings::shared(), UrlOpener openUrl = {}, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Follows activation changes from this source.
    void observe(ApplicationEventSource &events);

    // Icon, the daily usage event, and 0.15 s later the compact start-up layout.
    void applicationDidFinishLaunching();
    // Closing the last window quits, whichever window it is.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }
    // A second launch: bring the pet back.
    bool applicationShouldHandleReopen();
    void applicationDidBecomeActive();
    // 0.05 s later the main window is floated again.
    void applicationDidResignActive();
    // Opens the clicked notification's "link" when it is a web address.
    void notificationActivated(const QVariantMap &userInfo);

private:
    void arrangeMainWindowAfterLaunch();
    void restoreMainPetWindow();
    void keepMainPetWindowFloating();
    void runLater(std::chrono::milliseconds delay, std::function<void()> work);

    Settings &m_settings;
    UrlOpener m_openUrl;
    // Pending one-shot works; each removes itself when it has run.
    std::map<quint64, std::unique_ptr<Clock::Timer>> m_pending;
    quint64 m_nextWork = 0;
};
