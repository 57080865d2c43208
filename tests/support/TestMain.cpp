// Shared main for every test binary: isolated XDG folders, a Qt application
// object, and the offscreen platform unless a display was asked for.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#ifdef TALLYPUP_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    // gtest_discover_tests runs the binary at build time without the test's
    // environment; never let that need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tesseract links OpenMP; one thread keeps recognition predictable.
    qputenv("OMP_THREAD_LIMIT", "1");
    TestEnvironment::isolateUserFolders();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
