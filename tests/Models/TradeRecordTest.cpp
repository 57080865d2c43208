/*
 * Exercises the trade journal at three levels: one record's JSON form, a list saved through
 * Settings, and pure functions that edit the list or work out prices and profit. Records come from
 * one helper with a fixed name and symbol, and the storage tests share a fixture with its own
 * temporary settings path. Failure shows differently at each level: decode throws, loadDetailed
 * sets a flag and returns no records, and persist returns false. Lists run newest first
 * throughout, and records of equal date have a defined order too.
 */
#include "Models/TradeRecord.h"

#include "Foundation/StrictJson.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace TradeRecordStore;

namespace {
const QDateTime kDay = QDateTime::fromString(u"2026-03-09T02:00:00Z"_s, Qt::ISODate);

// The amount is derived, so price 10 and quantity 100 give 1000. Category, buyPrice and sellPrice
// keep the type's own defaults, which the category and profit tests depend on.
TradeRecord trade(TradeRecordType type, double price, double quantity, QDateTime date = kDay)
{
    TradeRecord record;
    record.date = date;
    record.type = type;
    record.name = u"贵州茅台"_s;
    record.symbol = u"sh600519"_s;
    record.price = price;
    record.quantity = quantity;
    record.amount = price * quantity;
    return record;
}

class Journal : public ::testing::Test {
protected:
    // Must stay above settings: members are built in declaration order, and the settings path is
    // made from this directory.
    QTemporaryDir dir;
    Settings settings{dir.path() + u"/tallypup.conf"_s};
};
} // namespace

TEST(TradeRecord, defaultCategoryIsSpotButAStoredRecordWithoutOneHasNone)
{
    const TradeRecord fresh = trade(TradeRecordType::buy, 10, 1);
    EXPECT_EQ(fresh.category, TradeRecordCategory::spot);
    EXPECT_EQ(fresh.encode().value("category"_L1).toString(), u"spot"_s);

    QJsonObject stored = fresh.encode();
    // A record stored without the key must load as "no category", not as the spot default of a
    // fresh record, and encoding it again must not add the key.
    stored.remove("category"_L1);
    const TradeRecord loaded = TradeRecord::decode(stored);
    EXPECT_FALSE(loaded.category.has_value());
    EXPECT_FALSE(loaded.encode().contains("category"_L1));
}

TEST(TradeRecord, roundTripKeepsEveryField)
{
    TradeRecord record = trade(TradeRecordType::sell, 12.5, 300);
    // Differs from the spot default, so a category lost on the way would show up in the
    // comparison.
    record.category = TradeRecordCategory::futures;
    record.buyPrice = 10;
    record.entryReasons = QStringList{u"突破"_s};
    record.exitReasons = QStringList{};
    record.note = u"分批止盈"_s;
    const QList<TradeRecord> back = decode(encode({record}));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first(), record);
    EXPECT_TRUE(back.first().exitReasons.has_value()) << "an empty list is kept, not dropped";
}

TEST(TradeRecord, oneBadRecordFailsTheJournal)
{
    // The bad record follows a valid one in the array, so the throw shows that the good entry is
    // not returned on its own.
    QJsonObject withoutNote = trade(TradeRecordType::buy, 1, 1).encode();
    withoutNote.remove("note"_L1);
    QJsonObject badType = trade(TradeRecordType::buy, 1, 1).encode();
    badType.insert("type"_L1, u"Buy"_s);
    for (const QJsonObject &bad : {withoutNote, badType}) {
        const QJsonArray array{trade(TradeRecordType::buy, 1, 1).encode(), bad};
        EXPECT_THROW(decode(QJsonDocument(array).toJson()), Json::DecodeError);
    }
}

TEST_F(Journal, loadTellsAnEmptyKeyFromAnUnreadableOne)
{
    // A key never written is an ordinary empty journal, so the flag stays false.
    EXPECT_TRUE(load(settings, SettingsKeys::tradeRecords).isEmpty());
    EXPECT_FALSE(loadDetailed(settings, SettingsKeys::tradeRecords).unreadable);

    settings.setString(SettingsKeys::tradeRecords, u"text, not data"_s);
    EXPECT_TRUE(loadDetailed(settings, SettingsKeys::tradeRecords).unreadable);

    // Well-formed JSON whose object is no complete record: still unreadable, with an empty list.
    settings.setData(SettingsKeys::tradeRecords, "[{\"id\":1}]");
    const LoadResult result = loadDetailed(settings, SettingsKeys::tradeRecords);
    EXPECT_TRUE(result.unreadable);
    EXPECT_TRUE(result.records.isEmpty());
}

TEST_F(Journal, persistSortsNewestFirstAndKeepsTies)
{
    // The oldest goes in first, so persist has to reorder. The other two share a date and must
    // keep the order they were given in.
    const TradeRecord older = trade(TradeRecordType::buy, 1, 1, kDay.addDays(-1));
    const TradeRecord first = trade(TradeRecordType::buy, 2, 1);
    const TradeRecord second = trade(TradeRecordType::sell, 3, 1);
    ASSERT_TRUE(persist({older, first, second}, settings, SettingsKeys::tradeRecords));
    // Commit comes before the read because the list is loaded through a second Settings object
    // opened on the same path.
    ASSERT_TRUE(settings.commit());
    const QList<TradeRecord> loaded = load(Settings(settings.filePath()), SettingsKeys::tradeRecords);
    EXPECT_EQ(loaded, (QList<TradeRecord>{first, second, older}));
}

TEST_F(Journal, unencodableJournalLeavesTheStoredValueAndSaysSo)
{
    ASSERT_TRUE(persist({trade(TradeRecordType::buy, 1, 1)}, settings, SettingsKeys::tradeRecords));
    // The value can be dereferenced because the persist asserted above has stored one.
    const QByteArray before = *settings.readData(SettingsKeys::tradeRecords);
    // JSON has no NaN, so this record cannot be encoded; the bytes stored earlier must survive the
    // failed call.
    TradeRecord broken = trade(TradeRecordType::buy, std::numeric_limits<double>::quiet_NaN(), 1);
    EXPECT_FALSE(persist({broken}, settings, SettingsKeys::tradeRecords));
    EXPECT_EQ(settings.readData(SettingsKeys::tradeRecords), before);
}

TEST(TradeRecordStore, upsertAndDeleteKeepTheJournalSorted)
{
    const TradeRecord a = trade(TradeRecordType::buy, 1, 1);
    const TradeRecord b = trade(TradeRecordType::buy, 2, 1);
    const TradeRecord c = trade(TradeRecordType::buy, 3, 1);
    QList<TradeRecord> journal = upserting(c, upserting(b, {a}));
    EXPECT_EQ(journal, (QList<TradeRecord>{c, b, a})) << "new records come first among equal dates";

    // The copy keeps b's identity, so upserting replaces b instead of adding a fourth record, and
    // the later date moves it to the front.
    TradeRecord moved = b;
    moved.date = kDay.addDays(1);
    journal = upserting(moved, journal);
    EXPECT_EQ(journal, (QList<TradeRecord>{moved, c, a}));

    // Both copies of a go, not just the first match.
    EXPECT_EQ(deleting(a, {a, b, a}), (QList<TradeRecord>{b}));
}

TEST(TradeRecordStore, referencePricesAndProfit)
{
    TradeRecord buy = trade(TradeRecordType::buy, 10, 100);
    // The buy's own price serves as its buy price, so the profit is (12 - 10) * 100 = 200.
    buy.sellPrice = 12;
    EXPECT_EQ(buyPrice(buy), 10);
    EXPECT_EQ(sellPrice(buy), 12);
    EXPECT_EQ(referenceProfit(buy), 200);

    // A sell's own price stands in as the sell price until sellPrice is set. With no buy price
    // there is no profit, rather than a profit of zero.
    TradeRecord sell = trade(TradeRecordType::sell, 12, 100);
    EXPECT_FALSE(buyPrice(sell).has_value());
    EXPECT_EQ(sellPrice(sell), 12);
    EXPECT_FALSE(referenceProfit(sell).has_value());
    sell.sellPrice = 13;
    EXPECT_EQ(sellPrice(sell), 13);
    sell.buyPrice = 10;
    // Both prices are known by now, so the zero quantity alone is what leaves the profit empty.
    sell.quantity = 0;
    EXPECT_FALSE(referenceProfit(sell).has_value());
}
