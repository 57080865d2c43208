/*
 * Starts stores on prepared settings files and checks what they load, what they repair and what
 * they leave untouched on disk. The single-value tests seed the file and look at the started
 * store; the round-trip tests fill the file through one store, snapshot it with restoredState()
 * and compare that with later stores. A recurring rule is that a value which cannot be used costs
 * only itself: the store falls back in memory and the stored value is left in place. The last test
 * puts the whole settings folder out of reach.
 */
#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Paths.h"
#include "Models/CurrencyRates.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

// Lists the keys through plain QSettings instead of disk(), so a key the application does not know
// would show up too.
QStringList storedKeys(const QString &path)
{
    QSettings raw(path, QSettings::IniFormat);
    return raw.allKeys();
}

TradeRecord trade(const QString &name, const QDateTime &date, double price)
{
    TradeRecord record;
    record.name = name;
    record.symbol = u"sh600519"_s;
    record.date = date;
    record.price = price;
    record.quantity = 100;
    record.amount = price * 100;
    record.note = u"备注"_s;
    return record;
}

} // namespace

TEST_F(StoreTest, firstStartShowsTheBuiltInHoldingsAndWritesOnlyAnEmptyJournal)
{
    PetStore &store = start();

    ASSERT_EQ(store.holdings().positions().size(), 3);
    EXPECT_EQ(store.holdings().positions()[0].name, u"贵州茅台"_s);
    EXPECT_EQ(store.holdings().positions()[1].symbol, u"sz300750"_s);
    EXPECT_EQ(store.holdings().positions()[2].change, -1.15);
    EXPECT_NE(store.holdings().positions()[0].id, store.holdings().positions()[1].id);
    EXPECT_EQ(store.market().watchIndices(), IndexCatalog::defaults());
    EXPECT_TRUE(store.preferences().liveBroadcastEnabled());
    EXPECT_FALSE(store.preferences().broadcastReturnsEnabled());
    EXPECT_EQ(store.preferences().newsProviders(), (std::set{NewsProvider::clsTelegraph, NewsProvider::jin10Flash}));
    EXPECT_EQ(store.market().currencyRates(), (RateTable{{u"CNY"_s, 1.0}, {u"USD"_s, 7.2}, {u"HKD"_s, 0.92}}));
    EXPECT_EQ(store.market().alpacaStatus(), u"未配置 Alpaca · 延长时段分时只能由本机边看边攒，App 没开的时段会缺"_s);
    // The trade journal is the one key written at start, as an empty list; the built-in holdings
    // and the defaults checked above exist only in memory.
    EXPECT_EQ(storedKeys(settingsPath()), QStringList{QString(Keys::tradeRecords.name)});
    EXPECT_EQ(disk()->readData(Keys::tradeRecords), QByteArray("[]"));
    EXPECT_FALSE(store.storage().storageError());
    EXPECT_TRUE(store.storage().dataRecoveryMessages().isEmpty());
}

TEST_F(StoreTest, storedValuesAreAcceptedOnlyWhenValid)
{
    struct Case {
        const char *what;
        std::function<void(Settings &)> write;
        std::function<bool(const PetStore &)> holds;
    };
    // A rejected value leaves the default: 2 and 120 minutes give 0, and 45 seconds gives 30. An
    // empty list means different things by key: no holdings is a valid state, while an empty watch
    // list brings back the default indices.
    const Case cases[] = {
        {"empty holdings list stays empty", [](Settings &s) { s.setData(Keys::positions, "[]"); },
         [](const PetStore &p) { return p.holdings().positions().isEmpty(); }},
        {"empty watch list gives the defaults", [](Settings &s) { s.setData(Keys::watchIndices, "[]"); },
         [](const PetStore &p) { return p.market().watchIndices() == IndexCatalog::defaults(); }},
        {"push interval 0 accepted", [](Settings &s) { s.setInteger(Keys::newsPushInterval, 0); },
         [](const PetStore &p) { return p.preferences().newsPushIntervalMinutes() == 0; }},
        {"push interval 30 accepted", [](Settings &s) { s.setInteger(Keys::newsPushInterval, 30); },
         [](const PetStore &p) { return p.preferences().newsPushIntervalMinutes() == 30; }},
        {"push interval 2 ignored", [](Settings &s) { s.setInteger(Keys::newsPushInterval, 2); },
         [](const PetStore &p) { return p.preferences().newsPushIntervalMinutes() == 0; }},
        {"push interval 120 ignored", [](Settings &s) { s.setInteger(Keys::newsPushInterval, 120); },
         [](const PetStore &p) { return p.preferences().newsPushIntervalMinutes() == 0; }},
        {"animation interval 45 ignored", [](Settings &s) { s.setInteger(Keys::returnAnimationInterval, 45); },
         [](const PetStore &p) { return p.preferences().returnAnimationIntervalSeconds() == 30; }},
        {"animation interval 60 accepted", [](Settings &s) { s.setInteger(Keys::returnAnimationInterval, 60); },
         [](const PetStore &p) { return p.preferences().returnAnimationIntervalSeconds() == 60; }},
        {"unknown colour style ignored", [](Settings &s) { s.setString(Keys::priceColorStyle, u"blue"_s); },
         [](const PetStore &p) { return p.preferences().priceColorStyle() == PriceColorStyle::redUpGreenDown; }},
        {"raw values match case-sensitively", [](Settings &s) { s.setString(Keys::broadcastNewsScope, u"AllJin10"_s); },
         [](const PetStore &p) { return p.preferences().broadcastNewsScope() == BroadcastNewsScope::importantEvents; }},
        {"only unrecognised providers: defaults, legacy ignored",
         [](Settings &s) {
             // A stored list counts even if none of its entries is recognised. That yields the
             // default providers, and the legacy key is used only when there is no list, as in the
             // next case.
             s.setStringList(Keys::newsProviders, {u"reuters"_s});
             s.setString(Keys::legacyNewsProvider, u"sinaFinance"_s);
         },
         [](const PetStore &p) { return p.preferences().newsProviders() == std::set{NewsProvider::clsTelegraph, NewsProvider::jin10Flash}; }},
        {"no list: the legacy provider alone", [](Settings &s) { s.setString(Keys::legacyNewsProvider, u"jin10Flash"_s); },
         [](const PetStore &p) { return p.preferences().newsProviders() == std::set{NewsProvider::jin10Flash}; }},
        {"recognised providers kept, others dropped",
         [](Settings &s) { s.setStringList(Keys::newsProviders, {u"sinaFinance"_s, u"x"_s, u"eastMoney"_s}); },
         [](const PetStore &p) { return p.preferences().newsProviders() == std::set{NewsProvider::eastMoney, NewsProvider::sinaFinance}; }},
        {"live broadcast off without the returns key starts on",
         [](Settings &s) { s.setBool(Keys::liveBroadcastEnabled, false); },
         [](const PetStore &p) { return p.preferences().liveBroadcastEnabled() && !p.preferences().broadcastReturnsEnabled(); }},
        {"both broadcast keys stored are taken as they are",
         [](Settings &s) {
             // The presence of broadcastReturnsEnabled decides. Without it a stored live broadcast
             // of false is ignored, as in the case before; with it both values are used as stored.
             s.setBool(Keys::liveBroadcastEnabled, false);
             s.setBool(Keys::broadcastReturnsEnabled, true);
         },
         [](const PetStore &p) { return !p.preferences().liveBroadcastEnabled() && p.preferences().broadcastReturnsEnabled(); }},
        {"a cached rate outside the defaults stays",
         [](Settings &s) {
             // The cache is laid over the default rates: 7.1 replaces the default 7.2 for USD, HKD
             // is missing and keeps 0.92, and EUR is added.
             CurrencyRateCache cache{{{u"USD"_s, 7.1}, {u"EUR"_s, 7.9}}, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)};
             s.setData(Keys::currencyRates, cache.encode());
         },
         [](const PetStore &p) {
             return p.market().currencyRates() == RateTable{{u"CNY"_s, 1.0}, {u"USD"_s, 7.1}, {u"HKD"_s, 0.92}, {u"EUR"_s, 7.9}}
                 && p.market().currencyRateUpdatedAt() == QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
         }},
        {"a position id that is not a UUID gives none",
         [](Settings &s) { s.setString(Keys::returnDisplayPositionID, u"not-a-uuid"_s); },
         [](const PetStore &p) { return !p.preferences().returnDisplayPositionID(); }},
    };
    for (const Case &c : cases) {
        QFile::remove(settingsPath());
        // The last good copy has to go as well, or values from the previous case could be taken
        // from it.
        QFile::remove(settingsPath() + u".last-good"_s);
        seed(c.write);
        EXPECT_TRUE(c.holds(start())) << c.what;
    }
}

TEST_F(StoreTest, aCachedRateThatIsNoRateCostsOnlyItselfAndIsCopiedAside)
{
    // Zero, negative zero, 1e14 and 1e-300 are each refused as a rate. USD and HKD have defaults
    // to fall back on, while JPY and GBP have none and are missing from the table; EUR is the only
    // cached rate left.
    const CurrencyRateCache cache{{{u"USD"_s, 0.0}, {u"HKD"_s, 1e14}, {u"EUR"_s, 7.9}, {u"JPY"_s, -0.0}, {u"GBP"_s, 1e-300}},
                                  QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)};
    seed([&](Settings &s) { s.setData(Keys::currencyRates, cache.encode()); });
    const PetStore &store = start();
    EXPECT_EQ(store.market().currencyRates(), (RateTable{{u"CNY"_s, 1.0}, {u"USD"_s, 7.2}, {u"HKD"_s, 0.92}, {u"EUR"_s, 7.9}}));
    const QDir recovery(Paths::dataDirectory() + u"/recovery"_s);
    // Copies are named after the key, followed by a dash and a suffix. One refused cache makes one
    // copy, although four of its rates were dropped.
    const QStringList copies = recovery.entryList({QString(Keys::currencyRates.name) + u"-*"_s}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(recovery.filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), cache.encode());
}

TEST_F(StoreTest, missingSymbolsAreFilledFromTheBuiltInNames)
{
    // Both ways of having no symbol are covered: an empty text and no value.
    const QByteArray stored =
        Positions::encode({holding(u"宁德时代"_s, u""_s), holding(u"未命名股票"_s, u""_s), holding(u"贵州茅台"_s, std::nullopt)});
    seed([&](Settings &s) { s.setData(Keys::positions, stored); });
    const PetStore &store = start();
    ASSERT_EQ(store.holdings().positions().size(), 3);
    EXPECT_EQ(store.holdings().positions()[0].symbol, u"sz300750"_s);
    // A name that is not built in cannot be resolved, and its empty text is turned into no value.
    EXPECT_EQ(store.holdings().positions()[1].symbol, std::nullopt);
    EXPECT_EQ(store.holdings().positions()[2].symbol, u"sh600519"_s);
    // Repairs live in memory until the holdings are next written.
    EXPECT_EQ(disk()->readData(Keys::positions), stored);
}

TEST_F(StoreTest, aSelectionOfAGoneHoldingShowsTheTotalButKeepsTheStoredChoice)
{
    const QString goneID = Identifiers::uuidText(QUuid::createUuid());
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode({holding(u"甲"_s, u"sh600000"_s)}));
        s.setString(Keys::returnDisplayMode, u"selectedPosition"_s);
        s.setString(Keys::returnDisplayPositionID, goneID);
    });
    const PetStore &store = start();
    // The mode is still selectedPosition in the file, but its id matches no holding. The store
    // corrects this only in memory, so a mere start does not discard the user's choice.
    EXPECT_EQ(store.preferences().returnDisplayMode(), ReturnDisplayMode::totalPortfolio);
    EXPECT_FALSE(store.preferences().returnDisplayPositionID());
    EXPECT_EQ(disk()->readString(Keys::returnDisplayMode), u"selectedPosition"_s);
    EXPECT_EQ(disk()->readString(Keys::returnDisplayPositionID), goneID);
}

TEST_F(StoreTest, priceAlertsOfHoldingsNoLongerHeldAreDroppedInMemoryOnly)
{
    const Position held = holding(u"甲"_s, u"sh600000"_s);
    const QUuid gone = QUuid::createUuid();
    const PriceAlerts stored{{held.id, PriceAlertRule::make(held.id, 9, 11, true)},
                             {gone, PriceAlertRule::make(gone, 1, 2, true)}};
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode({held}));
        s.setData(Keys::priceAlerts, PriceAlertRules::encode(stored));
    });
    const PetStore &store = start();
    // The dropped rule stays in the file, byte for byte, since loading does not write the filtered
    // rules back.
    EXPECT_EQ(store.holdings().priceAlerts().keys(), QList<QUuid>{held.id});
    EXPECT_EQ(disk()->readData(Keys::priceAlerts), PriceAlertRules::encode(stored));
    // Never silently: with no copy that knows its holding, the rule is named by its band.
    ASSERT_EQ(store.storage().dataRecoveryMessages().size(), 1);
    EXPECT_TRUE(store.storage().dataRecoveryMessages()[0].startsWith(u"价格提醒（1–2）找不到对应的持仓"_s))
        << store.storage().dataRecoveryMessages()[0].toStdString();
}

TEST_F(StoreTest, theNotificationSwitchIsWrittenBackOnlyWhenItWasStored)
{
    // A start without the key uses the default and must not create it.
    start();
    EXPECT_FALSE(disk()->contains(Keys::notificationsEnabled));

    seed([](Settings &s) { s.setBool(Keys::notificationsEnabled, false); });
    EXPECT_FALSE(start().preferences().notificationsEnabled());
    EXPECT_EQ(disk()->readBool(Keys::notificationsEnabled), false);
}

// A store writes every key it owns; a second store reads them all back identically.
class StoreRoundTripTest : public StoreTest {
protected:
    // Seeds some keys directly, changes the others through a running store, and leaves that
    // store's state in m_written for comparison.
    void writeEverything()
    {
        seed([](Settings &s) {
            s.setStringList(Keys::hiddenNews, {u"jin10-1"_s, u"cls-2"_s});
            // The entry "c,d" contains the separator that an INI list uses, and "b" comes before
            // "a", so both quoting and order must survive.
            s.setStringList(Keys::notifiedNews, {u"b"_s, u"a"_s, u"c,d"_s});
            s.setBool(Keys::newsBaselineEstablished, true);
            s.setString(Keys::intradaySession, u"preMarket"_s);
            s.setStringList(Keys::broadcastedNews, {u"jin10-9"_s});
            CurrencyRateCache cache{{{u"CNY"_s, 1}, {u"USD"_s, 7.05}, {u"HKD"_s, 0.9}},
                                    QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC)};
            s.setData(Keys::currencyRates, cache.encode());
        });
        PetStore &store = start();
        Position first = holding(u"招商银行"_s, u"sh600036"_s, 12000.5, 0.75);
        first.quantity = 300;
        first.costPrice = 35.2;
        const Position second = holding(u"苹果"_s, u"usAAPL"_s, 9000, -0.4);
        store.holdings().setPositions({first, second});
        store.save();
        store.holdings().setPriceAlerts({{second.id, PriceAlertRule::make(second.id, 180, 150, false)}});
        store.holdings().persistPriceAlerts();
        store.holdings().addTradeRecord(trade(u"早"_s, QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC), 10.5));
        store.holdings().addTradeRecord(trade(u"晚"_s, QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC), 11.25));
        store.market().resetWatchIndices();
        store.market().toggleWatchIndex(WatchIndex{u"hkHSI"_s, u"恒生指数"_s});
        store.preferences().setNotificationsEnabled(false);
        store.preferences().setIncludeUSInReturn(false);
        store.preferences().setNewsProviders({NewsProvider::eastMoney, NewsProvider::sinaFinance});
        store.preferences().setNewsHoldingsOnly(true);
        // 15 differs from the default 0, as 60 seconds below does from 30: with a default value a
        // lost key would go unnoticed.
        store.preferences().setNewsPushIntervalMinutes(15);
        store.preferences().setReturnAnimationEnabled(false);
        store.preferences().setReturnAnimationIntervalSeconds(60);
        store.preferences().setReturnChangeBubbleEnabled(false);
        store.preferences().setReturnBubbleMarket(ReturnBubbleMarket::unitedStates);
        store.preferences().setPriceColorStyle(PriceColorStyle::greenUpRedDown);
        store.preferences().assignLiveBroadcastEnabled(false);
        store.preferences().setBroadcastReturnsEnabled(true);
        store.preferences().setBroadcastHeadphonesOnly(false);
        store.preferences().assignBroadcastNewsScope(BroadcastNewsScope::allJin10);
        // This must come after setPositions(), because a position that is not held is refused.
        store.setReturnDisplayPosition(second.id);
        // A fatal assertion returns from this helper only. The calling test goes on, with
        // m_written still empty.
        ASSERT_FALSE(store.storage().storageError());
        m_written = restoredState(store);
    }

    QMap<QString, QString> m_written;
};

TEST_F(StoreRoundTripTest, everythingWrittenIsReadBackIdentically)
{
    writeEverything();
    // The second store has only the file to go by, so equal maps mean the values were both written
    // and read.
    EXPECT_EQ(restoredState(start()), m_written);
}

// For each key the test compares two starts from the valid file: one with the key removed and one
// with the key unreadable. Apart from the holdings, both must give the same state, and a later
// save() must neither replace the unreadable value nor disturb the others.
TEST_F(StoreRoundTripTest, aCorruptValueFallsBackForItsOwnKeyAndKeepsEveryOtherKey)
{
    writeEverything();
    m_store.reset();
    const QString valid = m_dir.path() + u"/valid.conf"_s;
    ASSERT_TRUE(QFile::copy(settingsPath(), valid));
    QSettings validRaw(valid, QSettings::IniFormat);

    for (const QString &name : m_written.keys()) {
        const SettingKey *key = Keys::find(QLatin1StringView(name.toLatin1()));
        ASSERT_NE(key, nullptr) << name.toStdString();
        // Each reader refuses the other kind: text where data belongs, data where text belongs.
        const QVariant corrupt = key->type == SettingType::JsonData ? QVariant(u"{not json"_s) : QVariant(QByteArray("\x01?"));

        // Without a last good copy to take it from, the key falls back on its own.
        QFile::remove(settingsPath());
        QFile::remove(settingsPath() + u".last-good"_s);
        QFile::copy(valid, settingsPath());
        // The temporary QSettings writes the removal to the file when it is destroyed at the end
        // of the statement, before the store starts.
        QSettings(settingsPath(), QSettings::IniFormat).remove(name);
        QMap<QString, QString> withoutKey = restoredState(start());
        m_store.reset();

        QFile::remove(settingsPath());
        QFile::remove(settingsPath() + u".last-good"_s);
        QFile::copy(valid, settingsPath());
        seedRaw(name, corrupt);
        PetStore &store = start();
        QMap<QString, QString> withCorruptKey = restoredState(store);
        // Holdings are the exception: a missing key gives the built-in ones, an unreadable key an
        // empty list. The entry is taken out of both maps so the remaining keys can still be
        // compared.
        if (name == QString(Keys::positions.name)) {
            // Unreadable holdings are never replaced by the demo ones.
            EXPECT_EQ(withCorruptKey.take(name), u"[]"_s);
            withoutKey.remove(name);
        }
        EXPECT_EQ(withCorruptKey, withoutKey) << name.toStdString();

        store.save();
        m_store.reset();
        QSettings after(settingsPath(), QSettings::IniFormat);
        // save() ran while the store held only a fallback for this key; writing that would have
        // destroyed the original.
        EXPECT_EQ(after.value(name), corrupt) << name.toStdString() << " was overwritten";
        // Raw values are compared, so a readable key must come back from save() in the same stored
        // form, not just with the same meaning.
        for (const QString &other : validRaw.allKeys()) {
            if (other != name) {
                EXPECT_EQ(after.value(other), validRaw.value(other)) << other.toStdString() << " changed with " << name.toStdString();
            }
        }
    }
}

TEST_F(StoreTest, anUnwritableConfigFolderKeepsEverythingInMemoryAndWritesItOnceItCanAgain)
{
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    // Only the parent is created, which leaves the folder's own name free for the blocking file.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // A plain file where the folder belongs stops even root from writing.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    PetStore &store = start();
    // The error shows up at once because a first start already writes the empty trade journal.
    ASSERT_TRUE(store.storage().storageError());
    store.addStock(StockSearchResult{u"sh"_s, u"601318"_s, u"中国平安"_s, u"GP-A"_s});
    store.preferences().setIncludeUSInReturn(false);
    store.savePreferences();
    store.holdings().addTradeRecord(trade(u"记一笔"_s, QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC), 3));
    EXPECT_TRUE(store.storage().storageError());
    // Three built-in holdings and the added one; the failed writes did not undo the change.
    EXPECT_EQ(store.holdings().positions().size(), 4);
    EXPECT_EQ(store.holdings().tradeRecords().size(), 1);

    ASSERT_TRUE(QFile::remove(folder));
    // With the blocker gone the folder can be created. One save() has to catch up on what failed
    // before: the added stock, the changed preference and the trade record.
    store.save();
    EXPECT_FALSE(store.storage().storageError());
    const QMap<QString, QString> before = restoredState(store);
    EXPECT_EQ(restoredState(start()), before);
}
