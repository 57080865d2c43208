/*
 * Checks how copies of the program that share a folder find each other: the first claim()
 * succeeds, a later one fails, and notifyRunningInstance() then makes the first copy emit
 * activationRequested. Leftovers of a crash must not block a claim, and a call that nobody answers
 * must return false once its time is up.
 */
#include "Platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(SingleInstance, aLaterLaunchFindsTheRunningCopyAndCallsItToTheFront)
{
    QTemporaryDir dir;
    SingleInstance running(dir.path() + u"/instance"_s);
    ASSERT_TRUE(running.claim());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    SingleInstance later(dir.path() + u"/instance"_s);
    EXPECT_FALSE(later.claim());
    ASSERT_TRUE(later.notifyRunningInstance(std::chrono::seconds(2)));
    EXPECT_TRUE(activations.wait(2000));
    EXPECT_EQ(activations.count(), 1);
}

TEST(SingleInstance, whatACrashedCopyLeftBehindIsTakenOver)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/instance"_s;
    {
        // This object never claims the folder; it is there to tell the socket path.
        SingleInstance paths(folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        // The lock file of a process that no longer exists, and its dead socket.
        QFile lock(folder + u"/instance.lock"_s);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The lines are a process id, a program name and this machine's host name. The host has to
        // match, as a process id says nothing about processes on another machine.
        lock.write("2147483000\ntallypup\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        QFile socket(paths.socketPath());
        // A plain file takes the socket's place, with nobody listening behind it. The notification
        // further down shows that the relaunched copy really listens despite it.
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    }
    SingleInstance relaunched(folder);
    ASSERT_TRUE(relaunched.claim());
    QSignalSpy activations(&relaunched, &SingleInstance::activationRequested);
    SingleInstance later(folder);
    EXPECT_FALSE(later.claim());
    ASSERT_TRUE(later.notifyRunningInstance(std::chrono::seconds(2)));
    EXPECT_TRUE(activations.wait(2000));
}

TEST(SingleInstance, nobodyAnsweringIsReportedInsteadOfWaitingForever)
{
    QTemporaryDir dir;
    SingleInstance lonely(dir.path() + u"/instance"_s);
    EXPECT_FALSE(lonely.notifyRunningInstance(std::chrono::milliseconds(200)));
}
