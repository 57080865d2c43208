// The pet stage above the control panel in one window, on the user's own
// store and settings (as the program uses them). "晒收益" opens the share
// poster page and "宠物商城" the pet shop, as sheets over the window, the way
// the main window presents them. --poster FILE writes today's poster as a PNG
// instead and quits.
#include "Foundation/Settings.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Share/ShareCardPage.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Pet/PetDebugState.h"
#include "Platform/DesktopNotifications.h"
#include "Platform/TerminationSignals.h"
#include "Store/PetStore.h"
#include "Views/Stage/ControlPanelView.h"
#include "Views/Stage/PetStageView.h"
#include "Views/Share/ShareCardView.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Sheets/SheetHost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// Builds one model on top of the store, debug state and view settings, which all work on the same
// shared Settings. From there the run takes one of two paths: the poster path renders an image and
// returns before any window or event loop exists, while the normal path assembles the stage
// window, runs the loop and saves the store once it ends. The objects are locals, so they are
// destroyed in reverse order and the model goes before the three it was built from.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    KitFonts::install();
    QApplication::setApplicationName(u"tallypup-stageview"_s);
    QApplication::setApplicationDisplayName(u"豆丁伙伴"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"The pet stage and the control panel, with the share poster page."_s);
    parser.addHelpOption();
    const QCommandLineOption posterOption(u"poster"_s, u"Write today's share poster to this PNG file and quit."_s, u"file"_s);
    const QCommandLineOption amountOption(u"show-amount"_s, u"With --poster: print today's estimated profit."_s);
    const QCommandLineOption holdingsOption(u"show-holdings"_s, u"With --poster: list the three largest holdings."_s);
    parser.addOptions({posterOption, amountOption, holdingsOption});
    parser.process(app);

    PetStoreServices services;
    services.notifications = std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus());
    PetStore store(Settings::shared(), std::move(services));
    PetDebugState debugState(Settings::shared());
    ViewSettings viewSettings(Settings::shared());
    MainViewModel model(store, debugState, viewSettings, false);
    if (parser.isSet(posterOption)) {
        ShareCardPageModel share(model);
        // An option that is not given sets its flag to false, so the poster shows neither amount
        // nor holdings unless asked. Both options are read only on this path.
        share.setShareShowsProfitAmount(parser.isSet(amountOption));
        share.setShareIncludePositions(parser.isSet(holdingsOption));
        const QImage poster = ShareCardPainter::render(share.shareCardContent());
        // Naming the format makes the output a PNG whatever extension the file has.
        if (!poster.save(parser.value(posterOption), "PNG")) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(parser.value(posterOption)));
            return 1;
        }
        return 0;
    }

    QWidget window;
    window.setWindowTitle(u"宠物舞台"_s);
    window.setObjectName(u"stageWindow"_s);
    // Starts from the window's own palette so that only these two roles change.
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor::fromRgbF(0.06f, 0.07f, 0.1f));
    dark.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(dark);
    window.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *stage = new PetStageView(model, &window);
    stage->setMinimumHeight(300);
    // The stretch of 1 against the panel's default 0 gives spare height to the stage, so enlarging
    // the window grows the stage first.
    column->addWidget(stage, 1);
    auto *panel = new ControlPanelView(model, {}, &window);
    column->addWidget(panel);
    window.resize(360, 640);

    new SheetHost(model, window);
    // The button only sets a flag in the model's sheet state. Passing the model as context drops
    // the connection when the model is destroyed, so the captured reference is not used after
    // that.
    QObject::connect(panel, &ControlPanelView::petStoreRequested, &model,
                     [&model] { model.sheets().setShowingPetStore(true); });

    // Quits with the stage window, an open sheet or not.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    // Watches close events of the stage window alone, as it is installed on no other object.
    // Returning false lets the event travel on, so the window still closes normally.
    struct QuitWithStage final : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Close)
                QApplication::quit();
            return false;
        }
    } quitWithStage;
    window.installEventFilter(&quitWithStage);

    TerminationSignals::quitApplicationOnTermination();
    window.show();
    const int status = app.exec();
    // Runs after the loop has ended but while the store and model are still alive. The loop's
    // status is kept first and returned unchanged.
    store.save();
    return status;
}
