/*
 * Exercises SafeFile on a real temporary folder, with permission bits, FIFOs and symbolic links as
 * the edge cases. One writer replaces an existing file and the other declines to; both can explain
 * a failure in an error text. The reader takes a size limit and tells apart a missing path, one
 * that is no regular file and one that is too large. Each test has its own QTemporaryDir, which
 * removes its contents when it goes out of scope.
 */
#include "Foundation/SafeFile.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A plain file where a folder would have to be.
QString blockerIn(const QTemporaryDir &dir)
{
    const QString blocker = dir.path() + QStringLiteral("/blocker");
    QFile file(blocker);
    // Opening for writing is what creates the file; it stays empty.
    if (file.open(QIODevice::WriteOnly))
        file.close();
    return blocker;
}

} // namespace

TEST(SafeFile, writesWholeFilesWithTheRequestedModes)
{
    QTemporaryDir dir;
    // Not there yet, so the first write has to create it with the directory mode. The second write
    // then finds the file in place and has to replace its contents.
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
    // No user can create a path below a plain file, so this fails even when the tests run as root,
    // which permission bits would not ensure.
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
    // Readable by everyone, in contrast to the 0600 that write gives by default.
    EXPECT_EQ(TestEnvironment::posixMode(path), 0644u);
    // Hidden entries are listed too, so a dot-named temporary file left by either call would show
    // up.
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

TEST(SafeFile, userFilesAreOwnerOnlyWhateverTheUmask)
{
    QTemporaryDir dir;
    // With 022 a file would ordinarily come out as 0644 and a folder as 0755, so the stricter
    // modes below have to come from SafeFile. The mask belongs to the whole process and is put
    // back before the first assertion that could leave the test early.
    const mode_t previous = ::umask(022);
    const QString folder = dir.path() + QStringLiteral("/data/tallypup");
    const QString path = folder + QStringLiteral("/recovery/copy.txt");
    const bool written = SafeFile::write(path, "holdings");
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(TestEnvironment::posixMode(path), 0600u);
    // Every folder the write had to create, not only the last.
    EXPECT_EQ(TestEnvironment::posixMode(folder + QStringLiteral("/recovery")), 0700u);
    EXPECT_EQ(TestEnvironment::posixMode(folder), 0700u);
    EXPECT_EQ(TestEnvironment::posixMode(dir.path() + QStringLiteral("/data")), 0700u);

    // Widens the file to 0644 and the folder to 0705, so that narrowing has something to take
    // away.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther);
    EXPECT_TRUE(SafeFile::narrowToOwner(path));
    // A folder has to keep the owner's execute bit, or its owner could no longer enter it: 0700,
    // not 0600.
    EXPECT_TRUE(SafeFile::narrowToOwner(folder));
    EXPECT_EQ(TestEnvironment::posixMode(path), 0600u);
    EXPECT_EQ(TestEnvironment::posixMode(folder), 0700u);
}

TEST(SafeFile, aFifoInAFilesPlaceIsNeverReadFromNorWrittenThrough)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ticks.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Opening a FIFO for reading the ordinary way would wait for a writer for ever.
    EXPECT_EQ(SafeFile::readRegular(path, 1024).outcome, SafeFile::ReadResult::Outcome::notRegularFile);
    // A folder is no regular file either, while a path with nothing at it has an outcome of its
    // own.
    EXPECT_EQ(SafeFile::readRegular(dir.path(), 1024).outcome, SafeFile::ReadResult::Outcome::notRegularFile);
    EXPECT_EQ(SafeFile::readRegular(dir.path() + QStringLiteral("/none"), 1024).outcome,
              SafeFile::ReadResult::Outcome::missing);

    // A write replaces the FIFO with a regular file instead of opening it.
    ASSERT_TRUE(SafeFile::write(path, "{}"));
    const SafeFile::ReadResult read = SafeFile::readRegular(path, 1024);
    EXPECT_EQ(read.outcome, SafeFile::ReadResult::Outcome::read);
    EXPECT_EQ(read.bytes, QByteArray("{}"));
    // The two bytes exceed a limit of 1, which gives tooLarge and not a shortened read.
    EXPECT_EQ(SafeFile::readRegular(path, 1).outcome, SafeFile::ReadResult::Outcome::tooLarge);

    // A link to a device is not ours to replace.
    const QString link = dir.path() + QStringLiteral("/keys.json");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
    QString error;
    EXPECT_FALSE(SafeFile::write(link, "{}", {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST(SafeFile, onlyARegularFileOrNothingStandsWhereAFileIsOpened)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const auto at = [&](const char *name) { return folder.filePath(QString::fromLatin1(name)); };
    QFile regular(at("regular"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(at("regular"), at("toRegular")));
    ASSERT_TRUE(QFile::link(at("fifo"), at("toFifo")));
    // Nothing is created at gone, so this link leads nowhere.
    ASSERT_TRUE(QFile::link(at("gone"), at("dangling")));
    // Links are judged by what they lead to: one to a regular file passes, one to a FIFO does not,
    // and a dangling one counts as absent. The entry "." is the folder itself.
    const struct {
        const char *name;
        bool regularOrAbsent;
    } cases[] = {{"regular", true}, {"absent", true},  {"toRegular", true}, {"dangling", true},
                 {"fifo", false},   {"toFifo", false}, {".", false}};
    for (const auto &c : cases)
        EXPECT_EQ(SafeFile::regularOrAbsent(at(c.name)), c.regularOrAbsent) << c.name;
}
