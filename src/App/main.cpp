// The program entry: one running copy per user, one store and one debug state
// shared by the windows, and the delegate that answers launch, activation and reopen.
#include "Foundation/AppIdentity.h"
#include "Foundation/Clock.h"
#include "Foundation/Settings.h"
#include "Pet/PetDebugState.h"
#include "Platform/CommandLine.h"
#include "Platform/DesktopNotifications.h"
#include "Platform/DisplayPlatform.h"
#include "Platform/Plugins/PluginServices.h"
#include "Platform/SessionPowerEvents.h"
#include "Platform/SingleInstance.h"
#include "Platform/TerminationSignals.h"
#include "Platform/UrlOpener.h"
#include "Platform/X11Desktop.h"
#include "Store/GuiApplicationEvents.h"
#include "Store/PetStore.h"
#include "Views/Shell/AppDelegate.h"
#include "Views/Shell/AppWindows.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Kit/KitMenus.h"
#include "Views/Kit/KitTranslations.h"

#include <QApplication>
#include <QDBusConnection>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    // --help and --version answer before anything needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    switch (const CommandLine::Reading reading = CommandLine::read(arguments); reading.request) {
    case CommandLine::Request::help:
        std::fputs(CommandLine::usage(arguments.value(0)).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Request::version:
        std::fputs(CommandLine::versionText(QStringLiteral(TALLYPUP_VERSION)).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Request::mistake:
        std::fprintf(stderr, "tallypup: %s\nTry 'tallypup --help' for more information.\n",
                     reading.complaint.toLocal8Bit().constData());
        return 2;
    case CommandLine::Request::start:
        break;
    }
    // The launcher's startup notification; Qt takes it from the environment
    // and completes it only when a window shows, which a second launch never does.
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    // From here on a SIGTERM, even while the store loads, must still save and exit cleanly.
    TerminationSignals::catchTermination();
    // A testing aid: the program's time started at a chosen instant and sped up (README).
    static const std::unique_ptr<ScaledClock> testingClock = ScaledClock::fromEnvironment();
    if (testingClock)
        Clock::setCurrent(testingClock.get());
    DisplayPlatform::preferX11UnderWayland();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"tallypup"_s);
    QApplication::setApplicationDisplayName(u"豆丁伙伴"_s);
    QApplication::setApplicationVersion(QStringLiteral(TALLYPUP_VERSION));
    QApplication::setDesktopFileName(QString(AppIdentity::desktopId));
    TerminationSignals::quitApplicationOnTermination();
    // Larger fills of the raster engine borrow the global pool's threads. A repaint
    // follows each refresh, and refreshes can come farther apart than the pool's
    // 30 s expiry: keep those few threads rather than start new ones each time.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // The same faces on every machine, whatever fonts it has besides ours.
    KitFonts::install();
    // Qt's own dialogs and menus speak the interface's language and wear its dark look.
    if (!KitTranslations::install())
        qWarning("Qt's Chinese translations are missing (qt6-translations-l10n); Qt's own dialogs stay in English.");
    KitMenus::install();

    // A second launch (users double-click launchers) shows the running pet instead.
    SingleInstance instance;
    if (!instance.claim()) {
        if (instance.notifyRunningInstance()) {
            X11Desktop::completeStartup(startupId);
            return 0;
        }
        qWarning("Tallypup is already running but did not answer.");
        return 1;
    }

    GuiApplicationEvents applicationEvents;
    SessionPowerEvents powerEvents(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
    PetStoreServices services;
    services.applicationEvents = &applicationEvents;
    services.workspaceEvents = &powerEvents;
    // Speech, text recognition and the audio route load their modules on first use.
    services.speaker = std::make_unique<OnDemandSpeechOutput>();
    services.makeAudioOutputMonitor = makeAudioOutputMonitor;
    auto notifications = std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus());
    const DesktopNotifications *notificationClicks = notifications.get();
    services.notifications = std::move(notifications);
    services.screenshotRecognizer = makeScreenshotRecognizer();
    PetStore store(Settings::shared(), std::move(services));
    PetDebugState debugState(Settings::shared());

    AppWindows windows(store, debugState, Settings::shared());
    AppDelegate delegate(Settings::shared(), [](const QUrl &url) { UrlOpener::open(url); });
    delegate.observe(applicationEvents);
    QObject::connect(notificationClicks, &NotificationService::activated, &delegate, &AppDelegate::notificationActivated);
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &windows, &AppWindows::applicationWillTerminate);
    // Logging out may end the process without a normal quit; save when the session asks.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &windows, &AppWindows::applicationWillTerminate);

    windows.mainWindow()->show();
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
