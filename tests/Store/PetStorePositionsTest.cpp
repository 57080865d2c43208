/*
 * Checks when changes to holdings, price alerts and the trade journal reach the settings file, and
 * what becomes of data that cannot be written or read. The tests put settings in place before
 * starting the store, because it loads them on start, then act through the store and compare the
 * stored bytes with a fresh encoding. Setting the whole list of holdings only arms a save timer on
 * the fake clock, so those tests advance the clock or save explicitly. Adding, updating and
 * removing through the store, and journal changes, are expected on disk at once. Unreadable data
 * is copied aside and stays in place until a real edit replaces it.
 */
#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

namespace {

// Only the name and the date matter to the tests; the amount agrees with price times quantity. The
// date is in UTC, so it does not depend on the machine's time zone.
TradeRecord trade(const QString &name, qint64 secondsSinceEpoch)
{
    TradeRecord record;
    record.name = name;
    record.symbol = u"sz000001"_s;
    record.date = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC);
    record.price = 10;
    record.quantity = 1;
    record.amount = 10;
    return record;
}

// Digs the path of the rescued file out of the message shown to the user and returns the file's
// bytes. A message without a path or a file that cannot be opened gives an empty result, which
// fails the comparison in the caller.
QByteArray recoveredCopy(const QString &message)
{
    const qsizetype at = message.indexOf(Paths::dataDirectory());
    if (at < 0)
        return {};
    // The path ends at the first full-width semicolon, or at the end of the message if there is
    // none. A change to the message's wording can therefore break this helper.
    const QString path = message.mid(at).section(u'；', 0, 0);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(StoreTest, changesLessThanADebounceApartAreWrittenOnceAfterTheLast)
{
    PetStore &store = start();
    // Only the save timer is under test.
    store.market().stopMarketPolling();
    // With both polling loops stopped, the count of pending timers at the end can only be about
    // the save timer.
    store.news().stopNewsPolling();
    const Position a = holding(u"甲"_s, u"sh600000"_s);
    const Position b = holding(u"乙"_s, u"sz000001"_s);
    store.holdings().setPositions({a});
    m_clock.advance(300ms);
    store.holdings().setPositions({a, b});
    m_clock.advance(399ms);
    // The second change came at 300 ms and restarted the 400 ms wait. At 699 ms nothing is
    // written, although the first change alone would have been saved at 400 ms; the write comes at
    // 700 ms.
    EXPECT_FALSE(disk()->contains(Keys::positions));
    m_clock.advance(1ms);
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode({a, b}));
    EXPECT_EQ(m_clock.pendingTimers(), 0);
}

TEST_F(StoreTest, anExplicitSaveWritesAtOnceAndCancelsThePendingOne)
{
    PetStore &store = start();
    // Only the save timer is under test.
    store.market().stopMarketPolling();
    store.news().stopNewsPolling();
    const Position a = holding(u"甲"_s, u"sh600000"_s);
    store.holdings().setPositions({a});
    store.save();
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode({a}));
    // A timer left running would write the same data a second time.
    EXPECT_EQ(m_clock.pendingTimers(), 0);
}

TEST_F(StoreTest, addingASearchedSecurityAlreadyHeldInAnotherCaseChangesNothing)
{
    seed([](Settings &s) { s.setData(Keys::positions, Positions::encode({holding(u"苹果"_s, u"usaapl"_s)})); });
    PetStore &store = start();
    const QList<Position> before = store.holdings().positions();
    // The held symbol is usaapl and the result's code is AAPL.OQ, so the comparison has to drop
    // the exchange suffix as well as ignore case.
    store.addStock(StockSearchResult{u"us"_s, u"AAPL.OQ"_s, u"苹果"_s, u"GP"_s});
    EXPECT_EQ(store.holdings().positions(), before);

    store.addStock(StockSearchResult{u"sh"_s, u"600519"_s, u"贵州茅台"_s, u"GP-A"_s});
    ASSERT_EQ(store.holdings().positions().size(), 2);
    EXPECT_EQ(store.holdings().positions()[1].symbol, u"sh600519"_s);
    EXPECT_EQ(store.holdings().positions()[1].value, 0);
    // The clock was not advanced, so this write did not wait for the save timer.
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode(store.holdings().positions()));
}

TEST_F(StoreTest, manualPositionsAreUnnamedWithAnEmptySymbolAndWrittenAtOnce)
{
    // A stored empty list is still a valid list: the store opens with no holdings, and the count
    // below is exactly the two added.
    seed([](Settings &s) { s.setData(Keys::positions, "[]"); });
    PetStore &store = start();
    // Only the save timer is under test.
    store.market().stopMarketPolling();
    store.news().stopNewsPolling();
    store.addManualPosition();
    store.addManualPosition();
    ASSERT_EQ(store.holdings().positions().size(), 2);
    for (const Position &position : store.holdings().positions()) {
        EXPECT_EQ(position.name, u"未命名股票"_s);
        EXPECT_EQ(position.symbol, u""_s);
    }
    // The two entries are alike in name and symbol, so the id is all that tells them apart for
    // later updates and removals.
    EXPECT_NE(store.holdings().positions()[0].id, store.holdings().positions()[1].id);
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode(store.holdings().positions()));
    EXPECT_EQ(m_clock.pendingTimers(), 0);
}

TEST_F(StoreTest, removingAnUnheldIdStillWritesTheHoldingsAndTheAlerts)
{
    PetStore &store = start();
    store.removePosition(QUuid::createUuid());
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode(store.holdings().positions()));
    // Both keys are written although nothing was removed. That holds only when the stored holdings
    // could be read; the last test covers the other case.
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), QByteArray("[]"));
}

TEST_F(StoreTest, removingTheShownHoldingFallsBackToTheTotalAndWritesOnlyTheTwoDisplayKeys)
{
    const Position shown = holding(u"甲"_s, u"sh600000"_s);
    const Position other = holding(u"乙"_s, u"sz000001"_s);
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode({shown, other}));
        // The alert belongs to the holding about to be removed, so it must go along with it.
        s.setData(Keys::priceAlerts, PriceAlertRules::encode({{shown.id, PriceAlertRule::make(shown.id, 1, 2, true)}}));
        s.setString(Keys::returnDisplayMode, u"selectedPosition"_s);
        s.setString(Keys::returnDisplayPositionID, Identifiers::uuidText(shown.id));
        s.setString(Keys::priceColorStyle, u"greenUpRedDown"_s);
    });
    PetStore &store = start();
    ASSERT_EQ(store.returnDisplayLabel(), u"甲"_s);
    store.removePosition(shown.id);

    EXPECT_EQ(store.preferences().returnDisplayMode(), ReturnDisplayMode::totalPortfolio);
    EXPECT_FALSE(store.preferences().returnDisplayPositionID());
    EXPECT_TRUE(store.holdings().priceAlerts().isEmpty());
    const auto stored = disk();
    EXPECT_EQ(stored->readString(Keys::returnDisplayMode), u"totalPortfolio"_s);
    // The key is removed, not left blank, so no id of a vanished holding stays behind.
    EXPECT_FALSE(stored->contains(Keys::returnDisplayPositionID));
    EXPECT_EQ(stored->readString(Keys::priceColorStyle), u"greenUpRedDown"_s);
    // This key was not seeded, so its absence shows that the removal did not write out the
    // preferences as a whole.
    EXPECT_FALSE(stored->contains(Keys::includeUSInReturn));
    EXPECT_EQ(stored->readData(Keys::priceAlerts), QByteArray("[]"));
    EXPECT_EQ(stored->readData(Keys::positions), Positions::encode({other}));
}

TEST_F(StoreTest, updatingReplacesTheHoldingWithTheSameIdAndIgnoresUnknownIds)
{
    const Position a = holding(u"甲"_s, u"sh600000"_s);
    seed([&](Settings &s) { s.setData(Keys::positions, Positions::encode({a})); });
    PetStore &store = start();

    // The new holding has an id of its own, and an update does not insert, so nothing changes.
    store.updatePosition(holding(u"丙"_s, u"sh600001"_s));
    EXPECT_EQ(store.holdings().positions(), QList<Position>{a});
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode({a}));

    Position changed = a;
    // The copy keeps its id, which is what the update matches on; a changed name does not make it
    // another holding.
    changed.name = u"甲改"_s;
    changed.quantity = 200;
    store.updatePosition(changed);
    EXPECT_EQ(store.holdings().positions(), QList<Position>{changed});
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode({changed}));
}

TEST_F(StoreTest, theJournalIsWrittenNewestFirstOnEveryChange)
{
    PetStore &store = start();
    const TradeRecord older = trade(u"旧"_s, 1'700'000'000);
    TradeRecord newer = trade(u"新"_s, 1'750'000'000);
    store.holdings().addTradeRecord(older);
    // Unlike a holding, a trade record with an unknown id is inserted by an update. It lands in
    // front because its date is later.
    store.holdings().updateTradeRecord(newer);
    EXPECT_EQ(store.holdings().tradeRecords(), (QList<TradeRecord>{newer, older}));
    newer.note = u"改了"_s;
    // Now the id is known, so the record is replaced where it stands and no second copy appears.
    store.holdings().updateTradeRecord(newer);
    store.holdings().deleteTradeRecord(older);
    EXPECT_EQ(store.holdings().tradeRecords(), QList<TradeRecord>{newer});
    EXPECT_EQ(disk()->readData(Keys::tradeRecords), TradeRecordStore::encode({newer}));
}

TEST_F(StoreTest, aTradeRecordThatCannotBeStoredIsRefusedAndTheJournalStillSaves)
{
    PetStore &store = start();
    const TradeRecord kept = trade(u"留下"_s, 1'700'000'000);
    ASSERT_TRUE(store.holdings().addTradeRecord(kept));
    // The second amount is finite yet still refused, so checking for infinity alone would not be
    // enough: there is a limit on size too.
    for (const double amount : {std::numeric_limits<double>::infinity(), 1e20}) {
        TradeRecord broken = trade(u"坏的"_s, 1'750'000'000);
        broken.amount = amount;
        EXPECT_FALSE(store.holdings().addTradeRecord(broken)) << amount;
        // An update would otherwise insert the unknown record, so it needs the same refusal as an
        // addition.
        EXPECT_FALSE(store.holdings().updateTradeRecord(broken)) << amount;
        EXPECT_EQ(store.holdings().tradeRecords(), QList<TradeRecord>{kept});
        ASSERT_TRUE(store.storage().storageError());
        EXPECT_TRUE(store.storage().storageError()->contains(u"交易记录"_s));
    }

    // The next change is written, and the journal on disk reads back whole.
    const TradeRecord next = trade(u"下一笔"_s, 1'760'000'000);
    ASSERT_TRUE(store.holdings().addTradeRecord(next));
    // The error describes the latest attempt: one successful write clears it.
    EXPECT_FALSE(store.storage().storageError());
    EXPECT_EQ(TradeRecordStore::load(*disk(), Keys::tradeRecords), (QList<TradeRecord>{next, kept}));
}

TEST_F(StoreTest, holdingsThatCannotBeEncodedKeepTheStoredOnesAndSayWhy)
{
    const Position good = holding(u"甲"_s, u"sh600000"_s);
    seed([&](Settings &s) { s.setData(Keys::positions, Positions::encode({good})); });
    PetStore &store = start();

    Position broken = good;
    broken.value = std::nan("");
    store.holdings().setPositions({broken});
    // The store accepts the unencodable value in memory; the failure only shows when the save
    // timer fires after 400 ms.
    m_clock.advance(400ms);
    ASSERT_TRUE(store.storage().storageError());
    EXPECT_TRUE(store.storage().storageError()->contains(u"持仓"_s));
    // Encoding fails before anything is replaced, so the last good holdings remain on disk.
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode({good}));

    store.holdings().setPositions({good});
    store.save();
    EXPECT_FALSE(store.storage().storageError());
}

TEST_F(StoreTest, anUnreadableJournalIsCopiedAsideAndKeptUntilTheUserChangesTheJournal)
{
    seedRaw(QString(Keys::tradeRecords.name), QByteArray("[{\"id\": \"half a record"));
    PetStore &store = start();
    EXPECT_TRUE(store.holdings().tradeRecords().isEmpty());
    ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1);
    EXPECT_EQ(recoveredCopy(store.storage().dataRecoveryMessages()[0]), QByteArray("[{\"id\": \"half a record"));

    store.save();
    // The journal in memory is empty because it could not be read, not because the user emptied
    // it. Writing it here would destroy the only original.
    EXPECT_EQ(disk()->readData(Keys::tradeRecords), QByteArray("[{\"id\": \"half a record"));

    const TradeRecord record = trade(u"新的一笔"_s, 1'760'000'000);
    store.holdings().addTradeRecord(record);
    // Adding a record makes the journal the user's own again, so the damaged text is replaced; by
    // then the copy already exists.
    EXPECT_EQ(disk()->readData(Keys::tradeRecords), TradeRecordStore::encode({record}));
}

TEST_F(StoreTest, unreadableHoldingsAreNeitherReplacedByTheDemoOnesNorWrittenUntilEdited)
{
    const QUuid heldBefore = QUuid::createUuid();
    const QByteArray alerts = PriceAlertRules::encode({{heldBefore, PriceAlertRule::make(heldBefore, 5, 6, true)}});
    seed([&](Settings &s) { s.setData(Keys::priceAlerts, alerts); });
    // The value is stored as text, not as encoded bytes, so the copy is compared in UTF-8 and the
    // setting itself is read back through plain QSettings.
    seedRaw(QString(Keys::positions.name), u"贵州茅台 100股"_s);

    PetStore &store = start();
    EXPECT_TRUE(store.holdings().positions().isEmpty());
    ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1);
    EXPECT_EQ(recoveredCopy(store.storage().dataRecoveryMessages()[0]), u"贵州茅台 100股"_s.toUtf8());

    store.save(); // the quit path
    // One second is well past the 400 ms save delay, so a save still waiting on the timer would
    // have happened by now.
    m_clock.advance(1s);
    QSettings raw(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QString(Keys::positions.name)), QVariant(u"贵州茅台 100股"_s));
    // The alert's holding is not in the empty list in memory. Dropping alerts without a holding
    // would lose it, so alerts are held back together with the holdings.
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), alerts);

    store.addManualPosition();
    // A holding was really added, so the list counts as the user's and may replace the unreadable
    // text.
    EXPECT_EQ(disk()->readData(Keys::positions), Positions::encode(store.holdings().positions()));
}

TEST_F(StoreTest, anEditThatChangesNothingDoesNotReleaseUnreadableHoldings)
{
    const QUuid heldBefore = QUuid::createUuid();
    const QByteArray alerts = PriceAlertRules::encode({{heldBefore, PriceAlertRule::make(heldBefore, 5, 6, true)}});
    seed([&](Settings &s) { s.setData(Keys::priceAlerts, alerts); });
    seedRaw(QString(Keys::positions.name), u"贵州茅台 100股"_s);

    PetStore &store = start();
    // Removing a holding nobody has leaves the (empty) list as it was: still not the user's list.
    store.removePosition(QUuid::createUuid());
    // An update of an unknown id leaves the list unchanged as well, so neither call may open the
    // way for a write.
    store.updatePosition(holding(u"不存在"_s, u"sh600000"_s));
    QSettings raw(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QString(Keys::positions.name)), QVariant(u"贵州茅台 100股"_s));
    // Had either call released the holdings, the alerts would have been written as an empty list,
    // as happens for a removal when the holdings are readable.
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), alerts);
}
