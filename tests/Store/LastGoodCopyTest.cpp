// The last good copy of the settings: it follows every change the user
// makes, a restore from it brings back the last state written whole, and
// every value the user chose is guarded by it.
#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Paths.h"
#include "Store/Import/ScreenshotImport.h"
#include "Store/LastGoodCopy.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

namespace {

const StockSearchResult kWuliangye{u"sz"_s, u"000858"_s, u"五粮液"_s, u"GP-A"_s};

// Writes the file with a time of its own: the settings reader keeps what it
// parsed per path while the size and the time stay the same.
void rewrite(const QString &path, const QByteArray &bytes)
{
    // Counts across the whole test run, so each rewrite adds one second more than the last and two
    // of them in the same instant still differ in time.
    static int written = 0;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Written out before the time is set, since a later write of buffered bytes would change the
    // modification time again.
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addSecs(++written), QFileDevice::FileModificationTime);
}

void cutInHalf(const QString &path)
{
    const QByteArray bytes = bytesOf(path);
    rewrite(path, bytes.left(bytes.size() / 2));
}

// Where the key's line starts in the settings file's bytes.
qsizetype lineOf(const QByteArray &bytes, const SettingKey &key)
{
    // The newline in front keeps a longer key that ends in this name from matching, and means the
    // key cannot stand on the file's first line. A missing key gives -1: the check fails and the
    // returned start is 0.
    const qsizetype line = bytes.indexOf(QByteArray("\n" + QByteArray(key.name.data(), key.name.size()) + "="));
    EXPECT_GE(line, 0) << key.name.data();
    return line + 1;
}

// A settings file line's key, with one bit of the character at `at` flipped.
void flipKeyBit(const QString &path, const SettingKey &key, qsizetype at, int bit)
{
    QByteArray bytes = bytesOf(path);
    const qsizetype flipped = lineOf(bytes, key) + at;
    bytes[flipped] = char(bytes[flipped] ^ (1 << bit));
    rewrite(path, bytes);
}

// One bit of the value's first ':' flipped when it has one (JSON that then
// no longer parses), or else of its third character.
void flipValueBit(const QString &path, const SettingKey &key)
{
    QByteArray bytes = bytesOf(path);
    const qsizetype value = lineOf(bytes, key) + key.name.size() + 1;
    const qsizetype end = bytes.indexOf('\n', value);
    // The search runs on into later lines, so a colon counts only if it lies before this line's
    // end.
    const qsizetype colon = bytes.indexOf(':', value);
    // A value shorter than three characters has its last one flipped: with two characters, value +
    // 2 is already the newline, so end - 1 picks the second. The line must end in a newline, or
    // end is -1.
    const qsizetype at = colon >= 0 && colon < end ? colon : std::min(value + 2, end - 1);
    bytes[at] = char(bytes[at] ^ 1);
    rewrite(path, bytes);
}

// Reads the copy beside the settings file and gives empty bytes for a key it lacks, so a
// comparison with "[]" tells an emptied list from one that was never copied.
QByteArray copied(const QString &settingsPath, const SettingKey &key)
{
    return Settings(settingsPath + u".last-good"_s).readData(key).value_or(QByteArray());
}

QStringList symbols(const QList<Position> &positions)
{
    QStringList out;
    for (const Position &position : positions)
        out.append(position.symbol.value_or(u"-"_s));
    return out;
}

// Works on the settings file and the copy beside it. The usual round is seed, start, edit, then
// quit; damage to the file comes while no store is alive, and the next start shows what was
// restored. The holdings are members so that their ids stay the same within a test, which the
// alerts, keyed by id, depend on.
class LastGoodCopyTest : public StoreTest {
protected:
    // 长江电力 with a price alert, 中国平安 and 招商银行, one trade; this start keeps the copy.
    PetStore &startWithThree()
    {
        seed([&](Settings &s) {
            s.setData(Keys::positions, Positions::encode({m_yangtze, m_pingAn, m_merchants}));
            s.setData(Keys::priceAlerts,
                      PriceAlertRules::encode({{m_yangtze.id, PriceAlertRule::make(m_yangtze.id, 20, 30, true)}}));
            s.setData(Keys::tradeRecords, TradeRecordStore::encode({m_firstTrade}));
        });
        return start();
    }

    // The program ends as it does on quit.
    void quit()
    {
        // The save is what sets a quit apart from a kill: the test of a lagging copy resets
        // m_store without it to stand for a killed program.
        m_store->save();
        m_store.reset();
    }

    const QString m_lastGood = settingsPath() + u".last-good"_s;
    const Position m_yangtze = holding(u"长江电力"_s, u"sh600900"_s);
    const Position m_pingAn = holding(u"中国平安"_s, u"sh601318"_s);
    const Position m_merchants = holding(u"招商银行"_s, u"sh600036"_s);
    const TradeRecord m_firstTrade = journalEntry(u"招商银行"_s, u"sh600036"_s, 0);
};

} // namespace

// A deletion has to reach the copy too, or a later restore would bring the holding back. Each way
// of deleting is checked in the copy right after the edit, across three further starts, and last
// through an actual restore.
TEST_F(LastGoodCopyTest, aHoldingDeletedWithItsAlertStaysDeletedInTheCopyAcrossStartsAndADamagedKey)
{
    const struct {
        const char *how;
        std::function<void(PetStore &)> remove;
    } ways[] = {
        {"in the editor", [this](PetStore &store) { store.removePosition(m_yangtze.id); }},
        {"by an import",
         [this](PetStore &store) {
             store.holdings().setImportedPositions({m_pingAn, m_merchants});
             store.applyImportedPositionsPreservingUS();
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        // Both ways run in one test body, so the second must start without the first one's store
        // and files; the store goes first so that it cannot write to them afterwards.
        m_store.reset();
        QFile::remove(settingsPath());
        QFile::remove(m_lastGood);
        PetStore &store = startWithThree();
        way.remove(store);
        const QStringList kept{u"sh601318"_s, u"sh600036"_s};
        EXPECT_EQ(symbols(Positions::decode(copied(settingsPath(), Keys::positions))), kept) << "after the edit";
        EXPECT_EQ(copied(settingsPath(), Keys::priceAlerts), QByteArray("[]"));
        quit();
        for (const int run : {1, 2, 3}) {
            start();
            quit();
            EXPECT_EQ(symbols(Positions::decode(copied(settingsPath(), Keys::positions))), kept) << "start " << run;
        }

        // The key's tenth character changes, so the holdings are still in the file but under
        // another name.
        flipKeyBit(settingsPath(), Keys::positions, 9, 0);
        const PetStore &restored = start();
        EXPECT_EQ(symbols(restored.holdings().positions()), kept);
        EXPECT_EQ(restored.storage().dataRecoveryMessages(),
                  QStringList{u"设置文件中找不到持仓数据，已用上次完整保存的副本恢复 2 条。"_s});
    }
}

// The copy must hold both the deletion and the trades added in later runs: one seeded record plus
// one for each of two days makes three.
TEST_F(LastGoodCopyTest, aJournalGrownAfterTheDeletionSurvivesAFileCutInHalf)
{
    startWithThree().removePosition(m_yangtze.id);
    quit();
    for (const qint64 day : {1, 2}) {
        start().holdings().addTradeRecord(journalEntry(u"中国平安"_s, u"sh601318"_s, day));
        quit();
    }
    // Taken from a fresh start after the last quit, so it is what the disk gives back and not what
    // memory held.
    const ShownLists before = shownLists(start());
    quit();

    cutInHalf(settingsPath());
    const PetStore &restored = start();
    EXPECT_EQ(shownLists(restored), before);
    // Guards the comparison above: two lists that had both lost a trade would still be equal.
    EXPECT_EQ(restored.holdings().tradeRecords().size(), 3);
}

TEST_F(LastGoodCopyTest, anEscapedKeyIsTheKeyItStandsForAndNeverMakesTheFileDamaged)
{
    // Each flip gives a character the file writes escaped ('a' → '`', 'e' →
    // '%' before two hex digits) or as a section of its own ('.' → '/', 'T' → '\').
    const struct {
        const SettingKey &key;
        qsizetype at;
        // Bit 0 turns 'a' (0x61) into '`' (0x60) and '.' (0x2E) into '/' (0x2F), bit 6 turns 'e'
        // (0x65) into '%' (0x25), and bit 3 turns 'T' (0x54) into '\' (0x5C).
        int bit;
    } flips[] = {
        {Keys::analyticsInstallationID, 9, 0},
        {Keys::animationSpeed, 15, 6},
        {Keys::mockOverrideValue, 8, 0},
        {Keys::compactToolbarAlwaysVisible, 16, 3},
    };
    for (const auto &flip : flips) {
        SCOPED_TRACE(flip.key.name.data());
        m_store.reset();
        QFile::remove(settingsPath());
        QFile::remove(m_lastGood);
        // All four keys are written in each round, since a flip needs its key's line to be there.
        seed([&](Settings &s) {
            s.setData(Keys::positions, Positions::encode({m_merchants}));
            s.setString(Keys::analyticsInstallationID, u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s);
            s.setDouble(Keys::animationSpeed, 1.5);
            s.setDouble(Keys::mockOverrideValue, 2.5);
            s.setBool(Keys::compactToolbarAlwaysVisible, true);
        });
        start();
        quit();
        flipKeyBit(settingsPath(), flip.key, flip.at, flip.bit);
        // The start after the flip writes the file back with the key escaped.
        start().addStock(kWuliangye);
        quit();

        const PetStore &next = start();
        EXPECT_TRUE(next.storage().dataRecoveryMessages().filter(u"设置文件已损坏"_s).isEmpty())
            << next.storage().dataRecoveryMessages().join(u'\n').toStdString();
        EXPECT_EQ(symbols(next.holdings().positions()), (QStringList{u"sh600036"_s, u"sz000858"_s}));
    }
}

// For each choice the key and the value are damaged in turn, and three things are checked: the
// choice is back, one notice names it with the right cause, and a second start is quiet with file
// and copy agreeing.
TEST_F(LastGoodCopyTest, aValueTheUserChoseComesBackFromTheCopyWhenItsKeyOrValueStopsDecoding)
{
    const QList<WatchIndex> ownIndices{{u"hkHSI"_s, u"恒生指数"_s}, {u"usDJI"_s, u"道琼斯"_s}, {u"sh000688"_s, u"科创50"_s}};
    // Gives a pointer because a lambda's deduced return type drops the reference and would make a
    // copy.
    const auto preferences = [](const PetStore &store) { return &store.preferences(); };
    const struct {
        const SettingKey &key;
        QString name;
        std::function<void(Settings &)> choose;
        std::function<bool(const PetStore &, const Settings &)> chosen;
    } cases[] = {
        {Keys::watchIndices, u"自定义指数栏"_s,
         [&](Settings &s) { s.setData(Keys::watchIndices, WatchIndices::encode(ownIndices)); },
         [&](const PetStore &store, const Settings &) { return store.market().watchIndices() == ownIndices; }},
        {Keys::priceColorStyle, u"「涨跌颜色」"_s, [](Settings &s) { s.setString(Keys::priceColorStyle, u"greenUpRedDown"_s); },
         [&](const PetStore &store, const Settings &) {
             return preferences(store)->priceColorStyle() == PriceColorStyle::greenUpRedDown;
         }},
        {Keys::notificationsEnabled, u"「推送通知」"_s, [](Settings &s) { s.setBool(Keys::notificationsEnabled, false); },
         [&](const PetStore &store, const Settings &) { return !preferences(store)->notificationsEnabled(); }},
        {Keys::newsPushInterval, u"「系统通知间隔」"_s, [](Settings &s) { s.setInteger(Keys::newsPushInterval, 15); },
         [&](const PetStore &store, const Settings &) { return preferences(store)->newsPushIntervalMinutes() == 15; }},
        {Keys::includeUSInReturn, u"「总收益算入美股」"_s, [](Settings &s) { s.setBool(Keys::includeUSInReturn, false); },
         [&](const PetStore &store, const Settings &) { return !preferences(store)->includeUSInReturn(); }},
        {Keys::newsHoldingsOnly, u"「只看持仓」"_s, [](Settings &s) { s.setBool(Keys::newsHoldingsOnly, true); },
         [&](const PetStore &store, const Settings &) { return preferences(store)->newsHoldingsOnly(); }},
        {Keys::compactToolbarAlwaysVisible, u"「固定显示快捷按钮」"_s,
         [](Settings &s) { s.setBool(Keys::compactToolbarAlwaysVisible, true); },
         [](const PetStore &, const Settings &settings) {
             return settings.readBool(Keys::compactToolbarAlwaysVisible) == true;
         }},
    };
    for (const auto &c : cases) {
        for (const bool inTheKey : {true, false}) {
            SCOPED_TRACE(std::string(c.key.name.data()) + (inTheKey ? " (key)" : " (value)"));
            m_store.reset();
            QFile::remove(settingsPath());
            QFile::remove(m_lastGood);
            seed(c.choose);
            start();
            quit();
            if (inTheKey)
                flipKeyBit(settingsPath(), c.key, 9, 0);
            else
                flipValueBit(settingsPath(), c.key);

            const PetStore &store = start();
            EXPECT_TRUE(c.chosen(store, *m_settings));
            const QStringList notices = store.storage().dataRecoveryMessages();
            ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
            const QString restored = u"已用上次完整保存的副本恢复"_s;
            // A changed key reads as absent and a changed value as unreadable, so the two notices
            // open differently.
            if (inTheKey)
                EXPECT_TRUE(notices[0].startsWith(u"设置文件中找不到"_s + c.name + u"，"_s + restored)) << notices[0].toStdString();
            else
                EXPECT_TRUE(notices[0].startsWith(c.name + u"无法读取，"_s + restored)) << notices[0].toStdString();
            quit();
            // Neither that start nor the next takes the default into the copy.
            const PetStore &next = start();
            EXPECT_TRUE(c.chosen(next, *m_settings));
            // The quit after the restore wrote the choice back into the settings file, so there is
            // nothing left to restore.
            EXPECT_TRUE(next.storage().dataRecoveryMessages().isEmpty());
            quit();
            const Settings lastGood(m_lastGood);
            EXPECT_EQ(lastGood.raw(c.key), disk()->raw(c.key));
        }
    }
}

// Six edits in each ordered pair, with and without a restart between, give 72 histories, and eight
// kinds of damage to each make 576 restores. The expectation is the same throughout: the lists the
// store showed before quitting come back, whichever part was hit.
TEST_F(LastGoodCopyTest, aRestoreBringsBackTheLastStateWrittenWholeWhateverTheOrderOfEdits)
{
    using Edit = std::function<void(PetStore &)>;
    // Never set back, so holdings added in the same history get different codes and names; trades
    // take it as their day.
    int added = 0;
    // Finds the first holding that has an alert, or has none, as asked. The callers dereference
    // the result directly, so the seed must hold enough of both kinds: two with alerts and two
    // without cover a pair of edits that removes the same kind twice.
    const auto firstHeld = [](const PetStore &store, bool withAlert) -> std::optional<Position> {
        for (const Position &position : store.holdings().positions()) {
            if (store.holdings().priceAlerts().contains(position.id) == withAlert)
                return position;
        }
        return std::nullopt;
    };
    const struct {
        const char *what;
        Edit edit;
    } edits[] = {
        {"add a holding",
         [&](PetStore &store) {
             ++added;
             store.addStock({u"sz"_s, u"00000"_s + QString::number(added), u"新股"_s + QString::number(added), u"GP-A"_s});
         }},
        {"delete a holding with an alert", [&](PetStore &store) { store.removePosition(firstHeld(store, true)->id); }},
        {"delete a holding without one", [&](PetStore &store) { store.removePosition(firstHeld(store, false)->id); }},
        {"import without a holding with an alert",
         [&](PetStore &store) {
             // A changed copy of the store's own list, so the remaining rows keep the ids their
             // alerts are keyed by.
             QList<Position> rows = store.holdings().positions();
             rows.removeOne(*firstHeld(store, true));
             store.holdings().setImportedPositions(rows);
             store.applyImportedPositionsPreservingUS();
         }},
        {"add a trade", [&](PetStore &store) { store.holdings().addTradeRecord(journalEntry(u"新股"_s, u"sz000001"_s, ++added)); }},
        {"delete a trade",
         [&](PetStore &store) { store.holdings().deleteTradeRecord(store.holdings().tradeRecords().first()); }},
    };
    const struct {
        const char *what;
        std::function<void(const QString &)> damage;
    } damages[] = {
        {"holdings' key", [](const QString &path) { flipKeyBit(path, Keys::positions, 9, 0); }},
        {"journal's key", [](const QString &path) { flipKeyBit(path, Keys::tradeRecords, 9, 0); }},
        {"alerts' key", [](const QString &path) { flipKeyBit(path, Keys::priceAlerts, 9, 0); }},
        {"holdings' value", [](const QString &path) { flipValueBit(path, Keys::positions); }},
        {"journal's value", [](const QString &path) { flipValueBit(path, Keys::tradeRecords); }},
        {"alerts' value", [](const QString &path) { flipValueBit(path, Keys::priceAlerts); }},
        {"cut in half", [](const QString &path) { cutInHalf(path); }},
        {"gone", [](const QString &path) { QFile::remove(path); }},
    };
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    for (const auto &first : edits) {
        for (const auto &second : edits) {
            for (const bool restartBetween : {false, true}) {
                const std::string order =
                    std::string(first.what) + (restartBetween ? ", restart, " : ", ") + second.what;
                m_store.reset();
                QFile::remove(settingsPath());
                QFile::remove(m_lastGood);
                seed([&](Settings &s) {
                    s.setData(Keys::positions, Positions::encode({m_yangtze, moutai, m_pingAn, m_merchants}));
                    s.setData(Keys::priceAlerts,
                              PriceAlertRules::encode({{m_yangtze.id, PriceAlertRule::make(m_yangtze.id, 20, 30, true)},
                                                       {moutai.id, PriceAlertRule::make(moutai.id, 1500, 1900, true)}}));
                    s.setData(Keys::tradeRecords,
                              TradeRecordStore::encode({m_firstTrade, journalEntry(u"中国平安"_s, u"sh601318"_s, 1)}));
                });
                first.edit(start());
                if (restartBetween) {
                    quit();
                    start();
                }
                second.edit(*m_store);
                const ShownLists last = shownLists(*m_store);
                quit();
                // A restore may write to both files, so their bytes are kept and put back before
                // each damage; all eight then start from the same pair.
                const QByteArray file = bytesOf(settingsPath());
                const QByteArray copy = bytesOf(m_lastGood);

                for (const auto &damage : damages) {
                    SCOPED_TRACE(order + "; damage: " + damage.what);
                    // Ends the previous round's store first, so that it cannot write over the
                    // files put back next.
                    m_store.reset();
                    rewrite(settingsPath(), file);
                    rewrite(m_lastGood, copy);
                    damage.damage(settingsPath());
                    EXPECT_EQ(shownLists(start()), last);
                }
            }
        }
    }
}

// Builds a gap between file and copy by ending the program while a deletion is half written, then
// asks two things: what a start makes of the intact file, and what a restore from the lagging copy
// tells the user.
TEST_F(LastGoodCopyTest, whereTheCopyLagsBehindAnEndItKnowsWhatTheUserRemovedAndTheNoticeSaysWhatMayBeMissing)
{
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode({m_yangtze, m_pingAn, m_merchants}));
        s.setData(Keys::priceAlerts,
                  PriceAlertRules::encode({{m_yangtze.id, PriceAlertRule::make(m_yangtze.id, 20, 30, true)}}));
        s.setData(Keys::tradeRecords, TradeRecordStore::encode({m_firstTrade}));
        s.setString(Keys::returnDisplayMode, u"selectedPosition"_s);
        s.setString(Keys::returnDisplayPositionID, Identifiers::uuidText(m_yangtze.id));
    });
    PetStore &store = start();
    // 长江电力 deleted in the editor: its alert and the pet's choice of it go
    // at once, the holdings 0.4 s later. A trade is added, and the program
    // is killed before the holdings are written.
    store.holdings().setPositions({m_pingAn, m_merchants});
    store.holdings().addTradeRecord(journalEntry(u"中国平安"_s, u"sh601318"_s, 1));
    // No save comes before it, so the pending write of the holdings is lost.
    m_store.reset();
    const QByteArray file = bytesOf(settingsPath());
    const QByteArray copy = bytesOf(m_lastGood);
    ASSERT_NE(copy, file) << "the copy waited for the holdings";

    // The next start takes the file as it is for the copy: the alert's and
    // the choice's absence are the user's doing.
    const PetStore &next = start();
    // The deletion never reached the disk, so 长江电力 is back, though without its alert.
    EXPECT_EQ(symbols(next.holdings().positions()), (QStringList{u"sh600900"_s, u"sh601318"_s, u"sh600036"_s}));
    EXPECT_TRUE(next.holdings().priceAlerts().isEmpty());
    EXPECT_EQ(next.holdings().tradeRecords().size(), 2);
    EXPECT_TRUE(next.storage().dataRecoveryMessages().isEmpty()) << next.storage().dataRecoveryMessages().join(u'\n').toStdString();
    EXPECT_EQ(copied(settingsPath(), Keys::priceAlerts), QByteArray("[]"));
    // Once that start has accepted the file, the copy is level with it again, including the second
    // trade.
    EXPECT_EQ(copied(settingsPath(), Keys::tradeRecords), disk()->readData(Keys::tradeRecords));

    const QString restored = u"已用上次完整保存的副本恢复"_s;
    const struct {
        const char *what;
        std::function<void()> damage;
        // Matched as a beginning, since the first notice goes on with where the backup lies.
        QString notice;
    } damages[] = {
        {"cut after the note of what changed",
         [&] {
             const qsizetype noted = file.indexOf(QByteArray("\n" + QByteArray(Keys::lastGoodPending.name.data()) + "="));
             ASSERT_GE(noted, 0);
             // Keeps the note's line whole, with its newline and five characters of the next line,
             // so the file is broken but still says what changed after the copy: with the newline
             // at byte e, left(e + 6) ends at e + 5.
             rewrite(settingsPath(), file.left(file.indexOf('\n', noted + 1) + 6));
         },
         u"设置文件已损坏，"_s + restored + u"（持仓数据 3 条、交易记录 1 条、价格提醒 1 条）；交易记录、价格提醒、「宠物收益展示」、「展示个股」在副本之后的改动可能丢失；损坏的文件已备份到 "_s},
        {"the journal's key", [&] { flipKeyBit(settingsPath(), Keys::tradeRecords, 9, 0); },
         u"设置文件中找不到交易记录，"_s + restored + u" 1 条，副本之后的改动可能丢失。"_s},
    };
    // Counts in the notices are the copy's: three holdings, one trade and one alert as seeded,
    // although the file already had two trades.
    for (const auto &damage : damages) {
        SCOPED_TRACE(damage.what);
        m_store.reset();
        rewrite(settingsPath(), file);
        rewrite(m_lastGood, copy);
        damage.damage();
        const QStringList notices = start().storage().dataRecoveryMessages();
        ASSERT_EQ(notices.size(), 1) << notices.join(u'\n').toStdString();
        EXPECT_TRUE(notices[0].startsWith(damage.notice)) << notices[0].toStdString();
    }
}

// Two-way check between the preferences and the table of guarded choices: a preference added
// without an entry, or without a title for the notices, fails the first loop, and an entry whose
// isPreference flag disagrees with the preferences fails the second.
TEST_F(LastGoodCopyTest, everyPreferenceIsAChoiceTheCopyGuardsAndNamesAndNothingElseIsTakenForOne)
{
    const PetStore &store = start();
    QSet<QString> preferences;
    for (const PreferenceBase *preference : store.preferences().all()) {
        const QString name(preference->key().name);
        preferences.insert(name);
        const LastGoodCopy::Choice *choice = LastGoodCopy::choice(name);
        EXPECT_TRUE(choice && choice->isPreference && !choice->title.isEmpty()) << name.toStdString();
    }
    for (const LastGoodCopy::Choice &choice : LastGoodCopy::choices())
        EXPECT_EQ(choice.isPreference, preferences.contains(QString(choice.key->name))) << choice.key->name.data();
}
