#include "Platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationSignals, aSignalThatComesWhileTheProgramStartsQuitsItCleanlyOnceItRuns)
{
    ASSERT_TRUE(TerminationSignals::catchTermination());
    // The store is still loading: no event loop runs yet, and the signal must not be fatal.
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(TerminationSignals::quitApplicationOnTermination());
    bool quitting = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [&quitting] { quitting = true; });
    QTimer::singleShot(10'000, qApp, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(quitting) << "the quit-time save runs on aboutToQuit";
}
