/*
 * Checks how a credential pair is saved, loaded and removed on the real file system, including the
 * permission bits and the exact bytes on disk. The fixture clears the store's folder before a
 * test, and the tests then drive the free functions save, load, loadChecked and remove, which
 * share state through the paths given by directoryPath and filePath. Some tests plant a file or a
 * FIFO at that path themselves, to see what loading does with something save did not write.
 */
#include "Models/CredentialStore.h"

#include "Foundation/SafeFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace TallypupCredentialStore;

namespace {

class CredentialStoreTest : public ::testing::Test {
protected:
    // Clearing before the test rather than after it means leftovers from an aborted earlier run
    // cannot leak in.
    void SetUp() override { QDir(directoryPath()).removeRecursively(); }
};
} // namespace

TEST_F(CredentialStoreTest, nothingStoredLoadsNothingAndRemovesCleanly)
{
    EXPECT_FALSE(load().has_value());
    EXPECT_TRUE(remove());
    EXPECT_FALSE(QDir(directoryPath()).exists()) << "remove creates nothing";
}

TEST_F(CredentialStoreTest, savedPairIsOwnerOnlyAndReadBackUnchanged)
{
    ASSERT_TRUE(save(u" PKTEST123 "_s, u"secret with spaces "_s));
    EXPECT_EQ(load(), (Credentials{u" PKTEST123 "_s, u"secret with spaces "_s}));
    EXPECT_EQ(TestEnvironment::posixMode(filePath()), 0600u);
    EXPECT_EQ(TestEnvironment::posixMode(directoryPath()), 0700u);

    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"({"apiKey":" PKTEST123 ","apiSecret":"secret with spaces "})"));
}

TEST_F(CredentialStoreTest, widenedFolderIsTightenedByTheNextSave)
{
    ASSERT_TRUE(save(u"k"_s, u"s"_s));
    // These flags amount to mode 0705, so the check for 0700 passes only if save resets the
    // folder's mode even when the folder already exists.
    QFile::setPermissions(directoryPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Two empty strings still count as a stored pair: load returns a value holding them, not an
    // empty optional.
    ASSERT_TRUE(save(u""_s, u""_s));
    EXPECT_EQ(TestEnvironment::posixMode(directoryPath()), 0700u);
    EXPECT_EQ(load(), (Credentials{QString(), QString()}));
}

TEST_F(CredentialStoreTest, malformedFilesLoadAsNothing)
{
    for (const QByteArray &content : {QByteArray(R"({"apiKey":"k"})"), QByteArray(R"({"apiKey":"k","apiSecret":5})"),
                                      QByteArray("apiKey=k")}) {
        ASSERT_TRUE(SafeFile::write(filePath(), content));
        EXPECT_FALSE(load().has_value()) << content.toStdString();
    }
}

TEST_F(CredentialStoreTest, removeDeletesTheFileButKeepsTheFolder)
{
    ASSERT_TRUE(save(u"k"_s, u"s"_s));
    EXPECT_TRUE(remove());
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_TRUE(QDir(directoryPath()).exists());
    EXPECT_TRUE(remove());
}

TEST_F(CredentialStoreTest, aFileFoundOpenToOthersIsNarrowedToItsOwnerOnLoad)
{
    // A new file is asked for with mode 0666, so a umask of 022 yields the 0644 expected below
    // whatever umask the test runner has.
    const mode_t previous = ::umask(022);
    ASSERT_TRUE(QDir().mkpath(directoryPath()));
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"apiKey":"k","apiSecret":"s"})");
    file.close();
    ::umask(previous);
    ASSERT_EQ(TestEnvironment::posixMode(filePath()), 0644u);
    EXPECT_EQ(load(), (Credentials{u"k"_s, u"s"_s}));
    EXPECT_EQ(TestEnvironment::posixMode(filePath()), 0600u);
    EXPECT_EQ(TestEnvironment::posixMode(directoryPath()), 0700u);
}

TEST_F(CredentialStoreTest, aFifoInTheFilesPlaceIsRefusedAtOnceAndReplacedByTheNextSave)
{
    ASSERT_TRUE(QDir().mkpath(directoryPath()));
    // The FIFO has no writer, so a plain blocking open for reading would hang here; the load must
    // notice the file type without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(filePath()).constData(), 0600), 0);
    const Loaded loaded = loadChecked();
    EXPECT_TRUE(loaded.notRegularFile);
    EXPECT_FALSE(loaded.credentials.has_value());
    ASSERT_TRUE(save(u"k"_s, u"s"_s));
    EXPECT_EQ(loadChecked().credentials, (Credentials{u"k"_s, u"s"_s}));
    EXPECT_FALSE(loadChecked().notRegularFile);
}
