// Shared main for every test binary: isolated XDG folders, a Qt application
// object, and the offscreen platform unless a display was asked for.
#include "support/TestEnvironment.h"

#include "Foundation/Endpoints.h"

#include <gtest/gtest.h>

#ifdef TALLYPUP_TEST_WIDGETS
#include "Views/Kit/KitFonts.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

// Work a test starts by the way (a store's polling loop, say) must never reach
// a real service: until the test points them elsewhere, every service is a
// closed port on this machine and the usage collector stays unset.
class LocalEndpointsOnly final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        Endpoints::setOverrides({{QStringLiteral("*"), QUrl(QStringLiteral("http://127.0.0.1:1"))},
                                 {QString(Endpoints::Service::Analytics), QUrl()}});
    }
};

} // namespace

int main(int argc, char **argv)
{
    // gtest_discover_tests runs the binary at build time without the test's
    // environment; never let that need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the project's own fonts, whatever else the machine has, unless the run names other ones.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", TALLYPUP_TEST_FONTCONFIG);
    TestEnvironment::isolateUserFolders();
    TestApplication app(argc, argv);
#ifdef TALLYPUP_TEST_WIDGETS
    // The faces the program draws with.
    KitFonts::install();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LocalEndpointsOnly);
    const int result = RUN_ALL_TESTS();
    // A store's destructor cancels its polling loops and requests; their
    // coroutines resume from posted events. Run those before leaving, so that
    // a leak report at exit means a leak, not a frame that never got to end.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return result;
}
