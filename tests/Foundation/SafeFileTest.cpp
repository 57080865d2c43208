#include "Foundation/SafeFile.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A plain file where a folder would have to be.
QString blockerIn(const QTemporaryDir &dir)
{
    const QString blocker = dir.path() + QStringLiteral("/blocker");
    QFile file(blocker);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    return blocker;
}

} // namespace

TEST(SafeFile, writesWholeFilesWithTheRequestedModes)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/secret");
    const QString path = folder + QStringLiteral("/file.json");
    SafeFile::Options options;
    options.permissions = SafeFile::kOwnerReadWrite;
    options.directoryPermissions = SafeFile::kOwnerOnlyDirectory;
    ASSERT_TRUE(SafeFile::write(path, "one", options));
    ASSERT_TRUE(SafeFile::write(path, "two", options));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("two"));
    EXPECT_EQ(TestEnvironment::posixMode(path), 0600u);
    EXPECT_EQ(TestEnvironment::posixMode(folder), 0700u);
}

TEST(SafeFile, failsCleanlyWhenTheFolderCannotExist)
{
    QTemporaryDir dir;
    const QString blocker = blockerIn(dir);
    QString error;
    EXPECT_FALSE(SafeFile::write(blocker + QStringLiteral("/x.json"), "data", {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SafeFile, aNewFileNeverReplacesOneOfTheSameNameAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/poster.png");
    EXPECT_EQ(SafeFile::writeNew(path, "first"), SafeFile::NewFileResult::written);
    EXPECT_EQ(SafeFile::writeNew(path, "second"), SafeFile::NewFileResult::exists);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("first"));
    EXPECT_EQ(TestEnvironment::posixMode(path), 0644u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("poster.png")});
}

TEST(SafeFile, aNewFileInAFolderThatCannotExistFailsWithAReason)
{
    QTemporaryDir dir;
    const QString blocker = blockerIn(dir);
    QString error;
    EXPECT_EQ(SafeFile::writeNew(blocker + QStringLiteral("/x.png"), "data", &error), SafeFile::NewFileResult::failed);
    EXPECT_FALSE(error.isEmpty());
}
