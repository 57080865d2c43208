// The user's files on disk: private, restored when damaged, never blocking
// a start, and small enough that every commit stays cheap.
#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Paths.h"
#include "Models/CredentialStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

// The umask most desktops run with, for the span of one test.
class DefaultUmask {
public:
    // umask sets the new mask and returns the old one in a single call, so there is no other
    // moment at which to read it.
    DefaultUmask()
        : m_previous(::umask(022))
    {
    }
    // The mask belongs to the whole process. Restoring it in the destructor also covers a test
    // that a failed ASSERT leaves early.
    ~DefaultUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// Mode 0755: everyone may list and enter the folder, only the owner may write.
constexpr QFileDevice::Permissions kOpenFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// The message of the store's notice that names a path, and that path's bytes.
QByteArray fileNamedIn(const QString &message, const QString &folder)
{
    // The path runs from the first mention of the folder to the first Chinese punctuation mark
    // after it. A message without the folder, or a file that won't open, gives empty bytes, which
    // fail a comparison with any non-empty content.
    const qsizetype at = message.indexOf(folder);
    if (at < 0)
        return {};
    QString path = message.mid(at);
    // section returns the whole string when the mark is absent, so the three cuts can run in any
    // order.
    for (const QChar end : {u'；', u'。', u'，'})
        path = path.section(end, 0, 0);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Market and code together make the symbol that holds() is asked for: "sh" and "601318" give
// "sh601318".
const StockSearchResult kPingAn{u"sh"_s, u"601318"_s, u"中国平安"_s, u"GP-A"_s};
const StockSearchResult kMerchants{u"sh"_s, u"600036"_s, u"招商银行"_s, u"GP-A"_s};

bool holds(const PetStore &store, const QString &symbol)
{
    const QList<Position> &positions = store.holdings().positions();
    return std::any_of(positions.cbegin(), positions.cend(), [&](const Position &p) { return p.symbol == symbol; });
}

} // namespace

TEST_F(StoreTest, theUsersFilesAndFoldersAreOwnerOnlyUnderTheDefaultUmask)
{
    // This must be a named object: a temporary would put the old mask back at the end of the line,
    // before any file is made.
    const DefaultUmask umask;
    // Folders an older version left open to every local user.
    ASSERT_TRUE(QDir().mkpath(Paths::dataDirectory()));
    QFile::setPermissions(Paths::dataDirectory(), kOpenFolder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath()).absolutePath()));
    QFile::setPermissions(QFileInfo(settingsPath()).absolutePath(), kOpenFolder);
    // Unreadable holdings, so a copy goes to the recovery folder.
    seedRaw(QString(Keys::positions.name), QVariant(u"贵州茅台 100股"_s));

    PetStore &store = start();
    store.preferences().setIncludeUSInReturn(false);
    store.savePreferences();
    store.save();
    // These two are ASSERTs because the rows below need a written settings file and one recovery
    // copy to look at.
    ASSERT_FALSE(store.storage().storageError());
    ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1);
    const QString copy = QDir(Paths::dataDirectory() + u"/recovery"_s)
                             .entryInfoList({QString(Keys::positions.name) + u"-*"_s}, QDir::Files)
                             .value(0)
                             .filePath();

    // The last row expects 0 for the last-good copy: this start met holdings it couldn't read, so
    // the copy is due only from the next start, checked at the end with 0600.
    const struct {
        QString path;
        unsigned mode;
    } expected[] = {
        {settingsPath(), 0600}, {QFileInfo(settingsPath()).absolutePath(), 0700}, {Paths::dataDirectory(), 0700},
        {Paths::dataDirectory() + u"/recovery"_s, 0700}, {copy, 0600}, {store.storage().settings().lastGoodPath(), 0},
    };
    for (const auto &e : expected)
        EXPECT_EQ(TestEnvironment::posixMode(e.path), e.mode) << e.path.toStdString();

    // The next start takes its copy of the settings, owner-only like the rest.
    m_store.reset();
    // Dropping the unreadable value leaves a file the next start can read in full. The temporary
    // QSettings writes its change when it is destroyed at the end of this statement, before
    // start() runs.
    QSettings(settingsPath(), QSettings::IniFormat).remove(QString(Keys::positions.name));
    start();
    EXPECT_EQ(TestEnvironment::posixMode(m_settings->lastGoodPath()), 0600u);
}

TEST_F(StoreTest, aCutSettingsFileIsRestoredFromTheLastGoodCopyWithANotice)
{
    start().addStock(kPingAn);
    // The second start reads the file the first one wrote, and so has a whole file to keep as the
    // last good copy.
    PetStore &second = start();
    ASSERT_TRUE(holds(second, u"sh601318"_s));
    // A change after the start reaches the copy too.
    second.preferences().setNewsPushIntervalMinutes(15);
    second.savePreferences();
    // The store goes before the file is cut, so nothing it still has to write can land on top of
    // the damage.
    m_store.reset();

    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // Half the file is lost, but the full bytes stay in memory to work out what the backup must
    // hold.
    ASSERT_TRUE(file.resize(whole.size() / 2));
    file.close();

    const PetStore &restored = start();
    EXPECT_TRUE(holds(restored, u"sh601318"_s));
    EXPECT_EQ(restored.preferences().newsPushIntervalMinutes(), 15);
    // The notice counts 4 holdings although the test adds one stock: a start without a settings
    // file brings holdings of its own.
    ASSERT_EQ(restored.storage().dataRecoveryMessages().size(), 1);
    const QString notice = restored.storage().dataRecoveryMessages()[0];
    EXPECT_TRUE(notice.startsWith(u"设置文件已损坏，已用上次完整保存的副本恢复（持仓数据 4 条、交易记录 0 条）；损坏的文件已备份到 "_s))
        << notice.toStdString();
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    // The backup must be the damaged half byte for byte, not the restored content.
    EXPECT_EQ(fileNamedIn(notice, folder), whole.left(whole.size() / 2));
}

TEST_F(StoreTest, aWatchListOrAlertsStoredAsTextAreCopiedAsideAndKeptLikeUnreadableHoldings)
{
    // The content is valid for its key; only its stored type, text instead of bytes, makes it
    // unreadable. That is why both cases go through QVariant of a QString.
    const QString watchText = QString::fromUtf8(WatchIndices::encode({{u"hkHSI"_s, u"恒生指数"_s}}));
    const struct {
        const SettingKey &key;
        QString text;
        QString notice;
    } cases[] = {
        {Keys::watchIndices, watchText, u"自定义指数栏无法读取，原内容已备份到 "_s},
        {Keys::priceAlerts, u"[]"_s, u"价格提醒无法读取，原内容已备份到 "_s},
    };
    for (const auto &c : cases) {
        // Each case needs a fresh file, and the store of the case before must be gone before that
        // file is removed.
        m_store.reset();
        QFile::remove(settingsPath());
        seedRaw(QString(c.key.name), QVariant(c.text));
        PetStore &store = start();
        ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1) << c.key.name.data();
        const QString notice = store.storage().dataRecoveryMessages()[0];
        EXPECT_TRUE(notice.startsWith(c.notice)) << notice.toStdString();
        EXPECT_EQ(fileNamedIn(notice, Paths::dataDirectory()), c.text.toUtf8());
        store.save();
        // Saving must not put an empty list over a value that could not be read. The comparison is
        // with a text QVariant, as it was seeded.
        EXPECT_EQ(QSettings(settingsPath(), QSettings::IniFormat).value(QString(c.key.name)), QVariant(c.text));
    }
}

TEST_F(StoreTest, aValueThatNoLongerReadsIsTakenFromTheLastGoodCopyAndTheUnreadableOneKeptAside)
{
    const Position held = holding(u"招商银行"_s, u"sh600036"_s);
    TradeRecord record;
    record.name = u"招商银行"_s;
    record.symbol = u"sh600036"_s;
    record.date = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    record.price = 40;
    record.quantity = 100;
    record.amount = 4000;
    // The encoded bytes serve three times: as the seed, as the source of the damaged value, and as
    // the form in which the restored lists are compared.
    const QByteArray positions = Positions::encode({held});
    const QByteArray journal = TradeRecordStore::encode({record});
    const QByteArray alerts = PriceAlertRules::encode({{held.id, PriceAlertRule::make(held.id, 38, 45, true)}});
    const struct {
        const SettingKey &key;
        QString what;
        QByteArray good;
    } cases[] = {
        {Keys::positions, u"持仓数据"_s, positions},
        {Keys::tradeRecords, u"交易记录"_s, journal},
        {Keys::priceAlerts, u"价格提醒"_s, alerts},
    };
    // Keys are told apart by address. This works because the cases hold references to the Keys
    // constants, not copies; a copied key would fall through to the alerts.
    const auto shown = [](const PetStore &store, const SettingKey &key) {
        if (&key == &Keys::positions)
            return Positions::encode(store.holdings().positions());
        if (&key == &Keys::tradeRecords)
            return TradeRecordStore::encode(store.holdings().tradeRecords());
        return PriceAlertRules::encode(store.holdings().priceAlerts());
    };
    for (const auto &c : cases) {
        const char *name = c.key.name.data();
        m_store.reset();
        QFile::remove(settingsPath());
        // On the first pass there may be no settings object yet; the empty name then removes
        // nothing. On later passes a copy left from the case before would blur which start made
        // it.
        QFile::remove(m_settings ? m_settings->lastGoodPath() : QString());
        seed([&](Settings &s) {
            s.setData(Keys::positions, positions);
            s.setData(Keys::tradeRecords, journal);
            s.setData(Keys::priceAlerts, alerts);
        });
        // This start reads everything and keeps the file as the last good copy.
        start();
        m_store.reset();
        // One byte flipped inside the value; the file itself still reads whole.
        QByteArray flipped = c.good;
        // The first colon follows a key in the JSON, so the text stops parsing while its length
        // stays the same.
        flipped[flipped.indexOf(':')] = ';';
        seedRaw(QString(c.key.name), QVariant(flipped));

        const PetStore &store = start();
        // Only the damaged list came from the copy, and it must encode to the very bytes that were
        // seeded.
        EXPECT_EQ(shown(store, c.key), c.good) << name;
        ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1) << name;
        const QString notice = store.storage().dataRecoveryMessages()[0];
        EXPECT_TRUE(notice.startsWith(c.what + u"无法读取，已用上次完整保存的副本恢复"_s)) << notice.toStdString();
        EXPECT_EQ(fileNamedIn(notice, Paths::dataDirectory()), flipped) << name;
        // The restored value has to be on disk already, without a save() by the test.
        EXPECT_EQ(disk()->readData(c.key), c.good) << name << ": the next start reads it too";
    }

    // Without a copy that reads the value, the list stays empty and the value untouched.
    m_store.reset();
    // With the copy gone, the same damage leaves nothing to restore from, so the notice changes
    // from "restored" to "backed up".
    QFile::remove(m_settings->lastGoodPath());
    QByteArray flipped = positions;
    flipped[flipped.indexOf(':')] = ';';
    seedRaw(QString(Keys::positions.name), QVariant(flipped));
    const PetStore &store = start();
    EXPECT_TRUE(store.holdings().positions().isEmpty());
    ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1);
    EXPECT_TRUE(store.storage().dataRecoveryMessages()[0].startsWith(u"持仓数据无法读取，原内容已备份到 "_s));
    // The unreadable bytes also stay under their key, so the empty list in memory has not replaced
    // them.
    EXPECT_EQ(disk()->readData(Keys::positions), flipped);
}

TEST_F(StoreTest, aFifoInPlaceOfTheSettingsFileOrItsLockIsMovedAsideUnreadWithANotice)
{
    const Position held = holding(u"招商银行"_s, u"sh600036"_s);
    seed([&](Settings &s) { s.setData(Keys::positions, Positions::encode({held})); });
    // This start is there to leave a last good copy, which later has to stand in for the FIFO.
    start();
    m_store.reset();
    const QString lock = settingsPath() + u".lock"_s;
    ASSERT_TRUE(QFile::remove(settingsPath()));
    // mkfifo fails if the path exists, so the loop also requires that no lock file is left once
    // the store is gone.
    for (const QString &path : {settingsPath(), lock})
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();

    // Qt's reader would wait here for a writer that never comes: a run that
    // waits is ended rather than left hanging.
    ::alarm(30);
    // The pending alarm ends the whole process by its default action if this call blocks; alarm(0)
    // cancels it once the call returns.
    PetStore &store = start();
    ::alarm(0);
    EXPECT_EQ(store.holdings().positions(), QList<Position>{held}) << "the last good copy took the FIFO's place";
    const QStringList notices = store.storage().dataRecoveryMessages();
    // The notices come in a fixed order, settings file first and lock second, and the checks by
    // index rely on it.
    ASSERT_EQ(notices.size(), 2) << notices.join(u'\n').toStdString();
    EXPECT_TRUE(notices[0].startsWith(u"设置文件 "_s + settingsPath() + u" 不是普通文件，没有读取，已移到 "_s))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[0].endsWith(u"；已用上次完整保存的副本恢复。"_s)) << notices[0].toStdString();
    EXPECT_TRUE(notices[1].startsWith(u"设置文件的锁 "_s + lock + u" 不是普通文件"_s)) << notices[1].toStdString();
    for (const QString &path : {settingsPath(), lock}) {
        // QDir::System is needed because a FIFO is not listed as an ordinary file. The settings
        // pattern can't match the moved lock, whose name goes on with ".lock" before the suffix.
        const QStringList moved = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QFileInfo(path).fileName() + u".not-a-file-*"_s}, QDir::System);
        EXPECT_EQ(moved.size(), 1) << path.toStdString();
    }
    // A commit after the recovery needs both a working lock and a regular settings file, so it
    // shows that the two paths are usable again.
    store.addStock(kMerchants);
    EXPECT_FALSE(store.storage().storageError());
    EXPECT_TRUE(QFileInfo(settingsPath()).isFile());
}

TEST_F(StoreTest, aFifoInPlaceOfTheKeyFileOrTheTickFileIsRefusedWithANotice)
{
    for (const QString &path : {ticksPath(), TallypupCredentialStore::filePath()}) {
        // Nothing has run yet that would create these folders, and mkfifo doesn't create parents.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    }
    // Reading either the ordinary way would wait here for a writer that never comes.
    const PetStore &store = start();
    const QStringList notices = store.storage().dataRecoveryMessages();
    // Removed before the ASSERT, which would leave the test early and let the FIFO stay at the key
    // file's path.
    QFile::remove(TallypupCredentialStore::filePath());
    ASSERT_EQ(notices.size(), 2);
    // Filtering by path makes the order of the notices irrelevant. Without a match value(0) is an
    // empty string, and the check fails instead of reading past the end.
    EXPECT_TRUE(notices.filter(ticksPath()).value(0).contains(u"不是普通文件"_s)) << notices.join(u'\n').toStdString();
    EXPECT_TRUE(notices.filter(TallypupCredentialStore::filePath()).value(0).contains(u"不是普通文件"_s));
}

TEST_F(StoreTest, aValueFarTooLargeForItsKeyIsSetAsideSoEveryCommitStaysSmall)
{
    const Position held = holding(u"甲"_s, u"sh600000"_s);
    seed([&](Settings &s) { s.setData(Keys::positions, Positions::encode({held})); });
    // 10 * 1024 * 1024 characters of one byte each in UTF-8 are exactly the "10.0 MB" the notice
    // has to state.
    const QString huge(10 * 1024 * 1024, u'x');
    seedRaw(QString(Keys::hiddenNews.name), QVariant(QStringList{huge}));
    // A key of no version of ours gets little room.
    seedRaw(u"tallypup.somethingElse.v1"_s, QVariant(QString(100 * 1024, u'y')));

    PetStore &store = start();
    // The normal-sized holdings in the same file must come through untouched while the two
    // oversized values are set aside.
    EXPECT_EQ(store.holdings().positions(), QList<Position>{held});
    EXPECT_TRUE(store.news().hiddenNewsIDs().isEmpty());
    // The limit of 65,536 bytes is below the smaller of the two values, 102,400 characters, so the
    // file can pass only if both have left it.
    EXPECT_LT(QFileInfo(settingsPath()).size(), 64 * 1024);
    EXPECT_FALSE(QSettings(settingsPath(), QSettings::IniFormat).contains(u"tallypup.somethingElse.v1"_s));
    const QStringList notices = store.storage().dataRecoveryMessages();
    ASSERT_EQ(notices.size(), 2);
    const QString notice = notices.filter(QString(Keys::hiddenNews.name)).value(0);
    EXPECT_TRUE(notice.contains(u"10.0 MB"_s)) << notice.toStdString();
    // The backup holds the text of the list's single entry, not QSettings' own encoding of a
    // string list.
    EXPECT_EQ(fileNamedIn(notice, Paths::dataDirectory()), huge.toUtf8());

    // Commits after the start write the small file only.
    store.addStock(kMerchants);
    // Checked again because a commit that brought the large value back from memory would show only
    // now.
    EXPECT_LT(QFileInfo(settingsPath()).size(), 64 * 1024);
    EXPECT_TRUE(holds(*m_store, u"sh600036"_s));
}

TEST_F(StoreTest, holdingsOrAJournalSetAsideAsFarTooLargeAreNotReplacedByDemoOrEmptyOnes)
{
    // Far beyond the thousands of holdings and trades a private investor keeps.
    const QByteArray holdings = "[" + QByteArray(2 * 1024 * 1024, ' ') + "]";
    // Both values are valid JSON, an empty array padded with spaces (this one is 5,242,882 bytes),
    // so size alone is what sets them aside.
    const QByteArray journal = "[" + QByteArray(5 * 1024 * 1024, ' ') + "]";
    seedRaw(QString(Keys::positions.name), QVariant(holdings));
    seedRaw(QString(Keys::tradeRecords.name), QVariant(journal));

    PetStore &store = start();
    // An empty list here also means that no demo holdings are shown in place of the ones set
    // aside.
    EXPECT_TRUE(store.holdings().positions().isEmpty());
    EXPECT_EQ(store.storage().dataRecoveryMessages().size(), 2);
    // save() is the moment at which an empty or demo list could reach the file, so the keys are
    // looked up right after it.
    store.save();
    EXPECT_FALSE(disk()->contains(Keys::positions)) << "no demo holdings written in their place";
    EXPECT_FALSE(disk()->contains(Keys::tradeRecords)) << "no empty journal written in its place";

    // What the user enters from now on is theirs to keep.
    store.addStock(kPingAn);
    EXPECT_TRUE(disk()->contains(Keys::positions));
    // Exactly one holding: the added stock was stored without demo entries beside it.
    EXPECT_EQ(Positions::decode(*disk()->readData(Keys::positions)).size(), 1);
}

TEST_F(StoreTest, aListUnderAKeyNameWithOneBitFlippedComesBackFromTheLastGoodCopyWhichThatStartKeeps)
{
    QList<Position> held;
    for (const QString &code : {u"sh600036"_s, u"sh601318"_s, u"sz000001"_s, u"hk00700"_s})
        held.append(holding(code, code));
    // The counts in the notices below come from here: four holdings, one trade and one alert.
    const ShownLists good{Positions::encode(held), TradeRecordStore::encode({journalEntry(u"招商银行"_s, u"sh600036"_s)}),
                          PriceAlertRules::encode({{held[0].id, PriceAlertRule::make(held[0].id, 38, 45, true)}})};
    const QString lastGood = settingsPath() + u".last-good"_s;
    // Each flipped name differs from the real one in the lowest bit of one letter: "p" (0x70)
    // becomes "q" (0x71), "t" (0x74) becomes "u" (0x75). The member pointer picks the list that
    // the case expects back.
    const struct {
        const SettingKey &key;
        QByteArray ShownLists::*list;
        QString flipped;
        QString notice;
    } cases[] = {
        {Keys::positions, &ShownLists::positions, u"tallypup.qositions.v1"_s,
         u"设置文件中找不到持仓数据，已用上次完整保存的副本恢复 4 条。"_s},
        {Keys::tradeRecords, &ShownLists::journal, u"tallypup.uradeRecords.v1"_s,
         u"设置文件中找不到交易记录，已用上次完整保存的副本恢复 1 条。"_s},
        {Keys::priceAlerts, &ShownLists::alerts, u"tallypup.qriceAlerts.v1"_s,
         u"设置文件中找不到价格提醒，已用上次完整保存的副本恢复 1 条。"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flipped.toStdString());
        m_store.reset();
        QFile::remove(settingsPath());
        // A copy from the case before would hold the same lists and could hide a start that failed
        // to make its own.
        QFile::remove(lastGood);
        seed([&](Settings &s) {
            s.setData(Keys::positions, good.positions);
            s.setData(Keys::tradeRecords, good.journal);
            s.setData(Keys::priceAlerts, good.alerts);
        });
        // This start reads everything and keeps the file as the last good copy.
        start();
        m_store.reset();
        // Taken before the key is damaged, so later bytes can be compared with the copy as the
        // healthy start left it.
        const QByteArray copy = bytesOf(lastGood);
        {
            // The value moves unchanged to the wrong name. The inner scope destroys the QSettings
            // object, which writes the file before the next start reads it.
            QSettings raw(settingsPath(), QSettings::IniFormat);
            const QVariant value = raw.value(QString(c.key.name));
            raw.remove(QString(c.key.name));
            raw.setValue(c.flipped, value);
        }

        // Two starts in a row, each ended as the program ends.
        for (const int run : {1, 2}) {
            PetStore &store = start();
            EXPECT_EQ(shownLists(store), good) << "start " << run;
            // Only the first start has something to report. By the second the list is back under
            // its own key, so a repeated notice would mean the repair was never stored.
            EXPECT_EQ(store.storage().dataRecoveryMessages(), run == 1 ? QStringList{c.notice} : QStringList())
                << "start " << run;
            store.save();
            m_store.reset();
            // Read from disk after the store is gone, so a list that was restored only in memory
            // would fail here.
            EXPECT_EQ(disk()->readData(c.key), good.*c.list) << "start " << run;
            if (run == 1) {
                EXPECT_EQ(bytesOf(lastGood), copy) << "the copy it was restored from stays as it was";
            }
        }
        // The copy may be rewritten by the second start, but it must still hold the list under the
        // right key.
        EXPECT_EQ(Settings(lastGood).readData(c.key), good.*c.list) << "the next start took the copy again";
    }
}

TEST_F(StoreTest, theLastGoodCopyFollowsWhatTheUserRemovesButNeverWhatAStartFailedToFind)
{
    const Position a = holding(u"甲"_s, u"sh600000"_s);
    const Position b = holding(u"乙"_s, u"sz000001"_s);
    const Position c = holding(u"丙"_s, u"sh601318"_s);
    const TradeRecord entry = journalEntry(u"甲"_s, u"sh600000"_s);
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode({a, b, c}));
        s.setData(Keys::tradeRecords, TradeRecordStore::encode({entry}));
        s.setData(Keys::priceAlerts, PriceAlertRules::encode({{a.id, PriceAlertRule::make(a.id, 1, 2, true)}}));
    });
    const QString lastGood = settingsPath() + u".last-good"_s;
    // Each call opens the copy anew, so it sees what is on disk at that moment. A missing key
    // gives empty bytes, which differ from "[]", so a lost list can't pass for an emptied one.
    const auto copied = [&](const SettingKey &key) {
        return Settings(lastGood).readData(key).value_or(QByteArray());
    };

    // The user's removals reach the copy once they are written.
    PetStore &store = start();
    // The removals go through the running store, and each is expected in the copy at once, with no
    // save() by the test. This is what sets them apart from the loss seeded further down.
    store.removePosition(c.id);
    EXPECT_EQ(copied(Keys::positions), Positions::encode({a, b}));
    store.holdings().deleteTradeRecord(entry);
    EXPECT_EQ(copied(Keys::tradeRecords), QByteArray("[]"));
    store.removePriceAlert(a.id);
    EXPECT_EQ(copied(Keys::priceAlerts), QByteArray("[]"));
    m_store.reset();

    // A holding gone without the user removing it: the copy keeps it, start after start.
    seed([&](Settings &s) { s.setData(Keys::positions, Positions::encode({a})); });
    // The copy still holds a and b while the settings file now holds only a.
    const QByteArray copy = bytesOf(lastGood);
    // Two rounds, because the first start could leave the copy alone and the second take the
    // shorter list as the new good state. save() is included since it must not refresh the copy
    // either.
    for (const int run : {1, 2}) {
        start().save();
        EXPECT_EQ(bytesOf(lastGood), copy) << "start " << run;
    }
}

TEST_F(StoreTest, anAlertRuleSetAsideForADamagedKeyIsTakenFromTheLastGoodCopyThatHoldsItWhole)
{
    const Position a = holding(u"招商银行"_s, u"sh600036"_s);
    const Position b = holding(u"中国平安"_s, u"sh601318"_s);
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode({a, b}));
        s.setData(Keys::priceAlerts, PriceAlertRules::encode({{a.id, PriceAlertRule::make(a.id, 10, 20, true)},
                                                              {b.id, PriceAlertRule::make(b.id, 30, 40, true)}}));
    });
    start();
    m_store.reset();
    // Since that start the user moved a's band; then one bit of b's rule went ("upperPrice" → "upperPrica").
    const PriceAlerts now{{a.id, PriceAlertRule::make(a.id, 11, 21, true)},
                          {b.id, PriceAlertRule::make(b.id, 30, 40, true)}};
    QByteArray damaged = PriceAlertRules::encode(now);
    // The search for the field starts at b's id, so the damage can't land in a's rule, whatever
    // order the rules are encoded in.
    const qsizetype ofB = damaged.indexOf(Identifiers::uuidText(b.id).toUtf8());
    ASSERT_GE(ofB, 0);
    // Ten characters replace ten, and "e" (0x65) to "a" (0x61) is a single bit. The text still
    // parses as JSON; only b's rule lacks a field.
    damaged.replace(damaged.indexOf("upperPrice", ofB), 10, "upperPrica");
    seedRaw(QString(Keys::priceAlerts.name), QVariant(damaged));

    PetStore &store = start();
    // Recovery works rule by rule: a keeps its newer band 11 to 21 from the damaged value, though
    // the copy still says 10 to 20, and only b's 30 to 40 comes from the copy.
    EXPECT_EQ(store.holdings().priceAlerts(), now);
    ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1);
    const QString notice = store.storage().dataRecoveryMessages()[0];
    EXPECT_TRUE(notice.startsWith(u"部分价格提醒无法读取，已用上次完整保存的副本恢复 1 条；原内容已备份到 "_s))
        << notice.toStdString();
    EXPECT_EQ(fileNamedIn(notice, Paths::dataDirectory()), damaged);
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), PriceAlertRules::encode(now));

    // The merged rules were written back, so the next start finds nothing to repair and says
    // nothing.
    const PetStore &next = start();
    EXPECT_EQ(next.holdings().priceAlerts(), now);
    EXPECT_TRUE(next.storage().dataRecoveryMessages().isEmpty());
}

TEST_F(StoreTest, anAlertWhoseHoldingsIdWasDamagedIsNamedAndKeptStored)
{
    const Position held = holding(u"招商银行"_s, u"sh600036"_s);
    // The bounds 38 and 45.5 also check the number format in the notice, which must read 38–45.5
    // with no padding zeros.
    const QByteArray alerts = PriceAlertRules::encode({{held.id, PriceAlertRule::make(held.id, 38, 45.5, true)}});
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode({held}));
        s.setData(Keys::priceAlerts, alerts);
    });
    start();
    m_store.reset();
    // One character of the holding's id changed: it still reads, as another id.
    QString id = Identifiers::uuidText(held.id);
    // A leading 0 becomes 1 and any other digit becomes 0, so the id always changes and stays
    // valid hex. That lets parseUuid succeed and its result be dereferenced.
    id[0] = id[0] == u'0' ? u'1' : u'0';
    Position damaged = held;
    damaged.id = *Identifiers::parseUuid(id);
    // Only the holdings are seeded again; the alert stays stored under the old id, which no longer
    // matches a holding.
    seed([&](Settings &s) { s.setData(Keys::positions, Positions::encode({damaged})); });

    PetStore &store = start();
    // The alert is held back from the list in use, while the notice still tells the user its name
    // and band.
    EXPECT_TRUE(store.holdings().priceAlerts().isEmpty());
    ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1);
    const QString notice = store.storage().dataRecoveryMessages()[0];
    EXPECT_TRUE(notice.startsWith(u"「招商银行」的价格提醒（38–45.5）找不到对应的持仓，可能是持仓的编号已损坏，暂不提醒，原内容已备份到 "_s))
        << notice.toStdString();
    EXPECT_EQ(fileNamedIn(notice, Paths::dataDirectory()), alerts);
    // The list in memory is empty at this point, so saving it as it stands would erase the stored
    // alert; the bytes on disk have to survive.
    store.save();
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), alerts);
}
