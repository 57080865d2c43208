/*
 * Checks a typed settings store kept in an INI file. Values wait in memory until commit writes
 * them, and a failed commit keeps them waiting. Reads give an optional, empty for an absent or
 * unreadable value, and the OrDefault readers then supply the key's default. The later tests
 * damage the file on purpose: readsWhole judges raw bytes against the key names QSettings found,
 * and recoverDamagedFile sets the damaged file aside and brings back the copy that
 * keepLastGoodCopy made earlier, if there is one.
 */
#include "Foundation/Settings.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Only names the path. Neither the file nor its folder exists yet, so the first commit has to
// create both.
QString freshFile(QTemporaryDir &dir)
{
    return dir.path() + QStringLiteral("/tallypup/tallypup.conf");
}
} // namespace

TEST(SettingsKeys, everyKeyIsDeclaredOnceWithTheProductPrefix)
{
    QSet<QString> names;
    for (const SettingKey &key : SettingsKeys::all()) {
        const QString name(key.name);
        EXPECT_TRUE(name.startsWith(QStringLiteral("tallypup."))) << name.toStdString();
        // Tested before the insert, so a repeated key is reported by its name.
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
    }
    // A pinned total: adding or removing a key means changing this number too.
    EXPECT_EQ(names.size(), 43);
}

TEST(Settings, valuesRoundTripThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir);
    const QByteArray json = QStringLiteral("[{\"name\":\"贵州茅台\",\"value\":1.5}]").toUtf8();
    {
        // Destroyed at the end of the block, so the checks below use a second object on the
        // committed file.
        Settings settings(path);
        settings.setBool(SettingsKeys::newsHoldingsOnly, true);
        settings.setInteger(SettingsKeys::newsPushInterval, 15);
        ASSERT_TRUE(settings.setDouble(SettingsKeys::animationSpeed, 1.25));
        settings.setString(SettingsKeys::appearance, QStringLiteral("mech"));
        settings.setStringList(SettingsKeys::hiddenNews, {QStringLiteral("jin10-1")});
        // An empty list has to come back as an empty list, not as an absent key.
        settings.setStringList(SettingsKeys::broadcastedNews, {});
        // INI lists are separated by commas, so a comma inside an entry must not split it in two.
        settings.setStringList(SettingsKeys::notifiedNews, {QStringLiteral("a,b"), QStringLiteral("c")});
        settings.setData(SettingsKeys::positions, json);
        ASSERT_TRUE(settings.commit()) << settings.lastError().toStdString();
    }
    Settings reopened(path);
    EXPECT_EQ(reopened.readBool(SettingsKeys::newsHoldingsOnly), true);
    EXPECT_EQ(reopened.readInteger(SettingsKeys::newsPushInterval), 15);
    EXPECT_EQ(reopened.readDouble(SettingsKeys::animationSpeed), 1.25);
    EXPECT_EQ(reopened.readString(SettingsKeys::appearance), QStringLiteral("mech"));
    EXPECT_EQ(reopened.readStringList(SettingsKeys::hiddenNews), QStringList{QStringLiteral("jin10-1")});
    EXPECT_EQ(reopened.readStringList(SettingsKeys::broadcastedNews), QStringList{});
    EXPECT_EQ(reopened.readStringList(SettingsKeys::notifiedNews), (QStringList{QStringLiteral("a,b"), QStringLiteral("c")}));
    EXPECT_EQ(reopened.readData(SettingsKeys::positions), json);
}

TEST(Settings, aValueOfTheWrongKindReadsAbsentWithoutTouchingOthers)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir);
    // QFile does not create missing folders when it opens a file.
    QDir().mkpath(dir.path() + QStringLiteral("/tallypup"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first four values cannot be read as their key's kind; 1e400, for one, overflows a
    // double. The last two are sound and show that bad neighbours do not disturb them.
    file.write("[General]\n"
               "tallypup.newsHoldingsOnly.v1=maybe\n"
               "tallypup.newsPushInterval.v1=1e400\n"
               "tallypup.animSpeed.v1=nan\n"
               "tallypup.positions.v1=not data\n"
               "tallypup.returnAnimation.interval.v1=60\n"
               "tallypup.broadcast.enabled.v1=false\n");
    file.close();

    Settings settings(path);
    EXPECT_FALSE(settings.readBool(SettingsKeys::newsHoldingsOnly).has_value());
    EXPECT_FALSE(settings.readInteger(SettingsKeys::newsPushInterval).has_value());
    EXPECT_FALSE(settings.readDouble(SettingsKeys::animationSpeed).has_value());
    EXPECT_FALSE(settings.readData(SettingsKeys::positions).has_value());
    // The entry is still present though its value cannot be read, so contains and an empty read
    // answer different questions.
    EXPECT_TRUE(settings.contains(SettingsKeys::positions));
    EXPECT_EQ(settings.readInteger(SettingsKeys::returnAnimationInterval), 60);
    EXPECT_EQ(settings.boolOrDefault(SettingsKeys::liveBroadcastEnabled), false);
    // The stored text is unreadable, so the key's own default steps in: false here, 1.0 for the
    // speed below.
    EXPECT_EQ(settings.boolOrDefault(SettingsKeys::newsHoldingsOnly), false);
    EXPECT_EQ(settings.doubleOrDefault(SettingsKeys::animationSpeed), 1.0);
}

TEST(Settings, refusesNonFiniteNumbers)
{
    QTemporaryDir dir;
    Settings settings(freshFile(dir));
    EXPECT_FALSE(settings.setDouble(SettingsKeys::mockOverrideValue, std::numeric_limits<double>::infinity()));
    // The refused value must not linger as a pending change either.
    EXPECT_FALSE(settings.contains(SettingsKeys::mockOverrideValue));
}

TEST(Settings, failedCommitKeepsChangesUntilTheFolderIsWritableAgain)
{
    QTemporaryDir dir;
    // A plain file where the folder should be: unwritable even for root.
    const QString folder = dir.path() + QStringLiteral("/tallypup");
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder + QStringLiteral("/tallypup.conf");
    Settings settings(path);

    settings.setBool(SettingsKeys::newsHoldingsOnly, true);
    EXPECT_FALSE(settings.commit());
    EXPECT_FALSE(settings.lastError().isEmpty());
    EXPECT_TRUE(settings.hasPendingChanges());
    // The change is still served from memory, though nothing reached the disk.
    EXPECT_EQ(settings.readBool(SettingsKeys::newsHoldingsOnly), true);

    // With the plain file gone, the folder can be made. The value is not set again, so this commit
    // has to write the one it kept.
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(settings.commit());
    EXPECT_FALSE(settings.hasPendingChanges());
    EXPECT_EQ(Settings(path).readBool(SettingsKeys::newsHoldingsOnly), true);
}

TEST(Settings, removeDeletesTheKey)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir);
    Settings settings(path);
    settings.setString(SettingsKeys::returnDisplayPositionID, QStringLiteral("X"));
    ASSERT_TRUE(settings.commit());
    settings.remove(SettingsKeys::returnDisplayPositionID);
    // The removal shows in this object at once, before the file has lost the key.
    EXPECT_FALSE(settings.contains(SettingsKeys::returnDisplayPositionID));
    ASSERT_TRUE(settings.commit());
    EXPECT_FALSE(Settings(path).contains(SettingsKeys::returnDisplayPositionID));
}

TEST(Settings, theFileAndItsFolderAreOwnerOnlyUnderTheDefaultUmask)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir);
    // Under 022 a new file would ordinarily be readable by everyone. Both commit results are
    // stored and asserted after the mask is restored, because a failing ASSERT returns from the
    // test on the spot.
    const mode_t previous = ::umask(022);
    Settings settings(path);
    settings.setString(SettingsKeys::appearance, QStringLiteral("mech"));
    const bool first = settings.commit();
    // A file an older version left readable by everyone is narrowed by the next commit.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    settings.setBool(SettingsKeys::newsHoldingsOnly, true);
    const bool second = settings.commit();
    ::umask(previous);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(TestEnvironment::posixMode(path), 0600u);
    EXPECT_EQ(TestEnvironment::posixMode(QFileInfo(path).absolutePath()), 0700u);
}

namespace {

// A file as the program writes it: three keys, in name order (appearance,
// news ids, holdings).
QByteArray wholeFile(const QString &path)
{
    Settings settings(path);
    settings.setString(SettingsKeys::appearance, QStringLiteral("mech"));
    // Set before the news ids, yet it lands after them in the file, which keeps its keys in name
    // order.
    settings.setData(SettingsKeys::positions, QByteArray(R"([{"name":"贵州茅台","value":1.5}])"));
    settings.setStringList(SettingsKeys::hiddenNews, {QStringLiteral("jin10-1"), QStringLiteral("cls-2")});
    settings.commit();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Truncation drops the old tail when the new text is shorter. The file closes when the function
// returns, so a caller can read the bytes back at once. The folder has to exist already.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What QSettings itself makes of the file; readsWhole needs this list beside the raw bytes.
QStringList keysRead(const QString &path)
{
    return QSettings(path, QSettings::IniFormat).allKeys();
}

} // namespace

TEST(Settings, aFileReadsWholeOnlyWhenEveryLineIsAKeyAndTheLastLineEnds)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir);
    const QByteArray whole = wholeFile(path);
    // The control: undamaged bytes have to pass, or the refusals below would prove nothing.
    ASSERT_TRUE(Settings::readsWhole(whole, keysRead(path)));
    // The damage goes into the news line, so a key has to follow it that can be lost.
    const qsizetype middle = whole.indexOf("tallypup.hiddenNews");
    ASSERT_GT(middle, 0);
    ASSERT_GT(whole.indexOf("tallypup.positions"), middle);

    // Offsets are found in the whole text and applied to a copy. The quote goes right behind the =
    // of the news line, the [ replaces that line's first letter, and the backslash lands just
    // before its line end, where INI reads it as a continuation. Turning the j of jin10 into a
    // line break leaves the rest of the value on a line that is no key.
    const struct {
        const char *what;
        QByteArray bytes;
    } damaged[] = {
        {"cut in half", whole.left(whole.size() / 2)},
        {"cut to nothing", QByteArray()},
        {"an open quote swallows the lines after it", QByteArray(whole).insert(whole.indexOf("=", middle) + 1, '"')},
        {"a heading hides the keys under it", QByteArray(whole).replace(middle, 1, "[")},
        {"a trailing backslash joins the next line", QByteArray(whole).insert(whole.indexOf("\n", middle), '\\')},
        {"a line broken in two", QByteArray(whole).replace(whole.indexOf("jin10"), 1, "\n")},
    };
    int n = 0;
    for (const auto &c : damaged) {
        // A file of its own each: the reader caches what it parsed per path.
        const QString copy = path + QString::number(++n);
        overwrite(copy, c.bytes);
        EXPECT_FALSE(Settings::readsWhole(c.bytes, keysRead(copy))) << c.what;
    }
}

TEST(Settings, aDamagedFileGivesWayToTheLastGoodCopyAndIsKeptBesideIt)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir);
    const QByteArray whole = wholeFile(path);
    Settings good(path);
    // Taken while the file is still whole; this copy is what the recovery below falls back on.
    ASSERT_TRUE(good.keepLastGoodCopy());
    const QByteArray cut = whole.left(whole.size() / 2);
    overwrite(path, cut);

    Settings settings(path);
    const Settings::Recovery recovery = settings.recoverDamagedFile();
    EXPECT_TRUE(recovery.damaged);
    EXPECT_TRUE(recovery.restored);
    EXPECT_EQ(settings.readStringList(SettingsKeys::hiddenNews), (QStringList{QStringLiteral("jin10-1"), QStringLiteral("cls-2")}));
    QFile kept(recovery.damagedCopy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << recovery.damagedCopy.toStdString();
    // The damaged bytes are kept unchanged, in the same folder and with owner-only access, so
    // nothing in them is lost by restoring.
    EXPECT_EQ(kept.readAll(), cut);
    EXPECT_EQ(QFileInfo(recovery.damagedCopy).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(TestEnvironment::posixMode(recovery.damagedCopy), 0600u);
    // The restored text is on disk and not just in memory, so a second look finds nothing to
    // recover.
    EXPECT_FALSE(Settings(path).recoverDamagedFile().damaged);
}

TEST(Settings, aDamagedFileWithoutACopyIsKeptAsItIsAndReadUpToTheDamage)
{
    QTemporaryDir dir;
    const QString path = freshFile(dir);
    const QByteArray whole = wholeFile(path);
    // Keys are written in order: appearance comes before the cut, the news ids after it.
    const QByteArray cut = whole.left(whole.indexOf("tallypup.hiddenNews") + 10);
    overwrite(path, cut);

    Settings settings(path);
    const Settings::Recovery recovery = settings.recoverDamagedFile();
    EXPECT_TRUE(recovery.damaged);
    EXPECT_FALSE(recovery.restored);
    // With no copy to go back to, the keys before the cut stay readable from the damaged file.
    EXPECT_EQ(settings.readString(SettingsKeys::appearance), QStringLiteral("mech"));
    QFile kept(recovery.damagedCopy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), cut);
    // A damaged file is never taken as the last good one.
    EXPECT_FALSE(settings.keepLastGoodCopy());
    EXPECT_FALSE(QFile::exists(settings.lastGoodPath()));
}

TEST(Settings, aKeyNameWithOneBitFlippedCostsOnlyItsOwnLineHoweverTheFileWritesIt)
{
    // Every single-bit flip of every key name of ours, between two neighbours:
    // the file reads whole exactly when the neighbours still read as they
    // were. Then the flips that cost only their own line, as the program
    // writes them back (escaped, or in a section of their own): whole.
    QTemporaryDir dir;
    int n = 0;
    for (const SettingKey &key : SettingsKeys::all()) {
        const QByteArray name(key.name.data(), key.name.size());
        QByteArray flippedLines = "[General]\n";
        // Each byte gives eight variants, so the 21 bytes of a name like tallypup.animSpeed.v1
        // give 168 files. Bit 5 turns t (0x74) into T (0x54), which is merely another key, while
        // bit 6 turns e (0x65) into % (0x25), the sign that starts an escape in INI names.
        for (qsizetype at = 0; at < name.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray flipped = name;
                flipped[at] = char(flipped[at] ^ (1 << bit));
                const QByteArray bytes = "[General]\ntallypup.aaa=1\n" + flipped + "=2\ntallypup.zzz=3\n";
                const QString path = dir.path() + QStringLiteral("/f%1.conf").arg(++n);
                overwrite(path, bytes);
                const QSettings reader(path, QSettings::IniFormat);
                // Both the count and the values matter: a flip that swallows the next line lowers
                // the count even when the line before it still reads.
                const bool neighboursRead = reader.allKeys().size() == 3
                    && reader.value(QStringLiteral("tallypup.aaa")).toString() == u"1"
                    && reader.value(QStringLiteral("tallypup.zzz")).toString() == u"3";
                // Equality tests both directions: a lost neighbour that goes unnoticed fails, and
                // so does an alarm over a flip that cost only its own line.
                EXPECT_EQ(Settings::readsWhole(bytes, reader.allKeys()), neighboursRead) << flipped.toStdString();
                // Flips that hurt a neighbour stay out, since they would spoil the other lines of
                // the combined file.
                if (neighboursRead)
                    flippedLines += flipped + "=2\n";
            }
        }
        const QString path = dir.path() + QStringLiteral("/w%1.conf").arg(++n);
        overwrite(path, flippedLines);
        QSettings writer(path, QSettings::IniFormat);
        // QSettings writes the file back only when something has changed. The extra key forces
        // that, so the flipped names come out in the form QSettings gives them, and sync puts them
        // on disk before they are read.
        writer.setValue(QStringLiteral("tallypup.mmm"), 4);
        writer.sync();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray rewritten = written.readAll();
        EXPECT_TRUE(Settings::readsWhole(rewritten, keysRead(path))) << rewritten.toStdString();
    }
}

TEST(Settings, aDeclaredKeyHiddenUnderAHeadingOrAnEscapeIsDamageAnUnknownOneIsNot)
{
    // %60 decodes to a backquote, which makes a name that is not declared. Under [tallypup],
    // positions.v1 reads as tallypup/positions.v1, with a slash, and that is not the declared name
    // either. [tally%70up] decodes to tallypup, so the key below it reads as
    // tallypup/tallypup.hiddenNews.v1: the line is intact, yet a lookup of the declared name
    // misses it.
    const struct {
        const char *what;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"an escaped unknown key", "[General]\ntallypup.%60nalytics.installationID.v1=x\n", true},
        {"an escape of four digits", "[General]\ntallypup.%U00e9x=1\n", true},
        {"a section of unknown keys", "[General]\ntallypup.a=1\n\n[tallypup]\npositions.v1=2\n", true},
        {"a declared key under another heading", "[General]\ntallypup.a=1\n[Gen%ral]\ntallypup.positions.v1=2\n",
         false},
        {"a declared key under an escaped heading", "[tally%70up]\ntallypup.hiddenNews.v1=2\n", false},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto &c : cases) {
        const QString path = dir.path() + QStringLiteral("/c%1.conf").arg(++n);
        overwrite(path, c.bytes);
        EXPECT_EQ(Settings::readsWhole(c.bytes, keysRead(path)), c.whole) << c.what;
    }
}
