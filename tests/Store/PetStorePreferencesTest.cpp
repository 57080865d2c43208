#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

StockNews news(const QString &id)
{
    StockNews item;
    item.id = id;
    item.title = id;
    return item;
}

} // namespace

TEST_F(StoreTest, savingPreferencesWritesEveryPreferenceKeyEvenWhenNothingChanged)
{
    seed([](Settings &s) {
        s.setString(Keys::legacyNewsProvider, u"sinaFinance"_s);
        s.setStringList(Keys::newsProviders, {u"jin10Flash"_s, u"eastMoney"_s});
        s.setBool(Keys::newsBaselineEstablished, true);
    });
    PetStore &store = start();
    store.setNewsItems({news(u"cls-1"_s)});
    store.savePreferences();

    const auto stored = disk();
    for (const SettingKey *key :
         {&Keys::includeUSInReturn, &Keys::newsHoldingsOnly, &Keys::newsPushInterval, &Keys::returnAnimationEnabled,
          &Keys::returnAnimationInterval, &Keys::returnChangeBubbleEnabled, &Keys::returnBubbleMarket,
          &Keys::returnDisplayMode, &Keys::priceColorStyle, &Keys::liveBroadcastEnabled, &Keys::broadcastReturnsEnabled,
          &Keys::broadcastHeadphonesOnly, &Keys::broadcastNewsScope}) {
        EXPECT_TRUE(stored->contains(*key)) << QString(key->name).toStdString();
    }
    EXPECT_EQ(stored->readStringList(Keys::newsProviders), (QStringList{u"eastMoney"_s, u"jin10Flash"_s}));
    EXPECT_FALSE(stored->contains(Keys::legacyNewsProvider));
    EXPECT_FALSE(stored->contains(Keys::returnDisplayPositionID));
    EXPECT_EQ(stored->readInteger(Keys::returnAnimationInterval), 30);
    EXPECT_EQ(stored->readString(Keys::broadcastNewsScope), u"importantEvents"_s);
    EXPECT_EQ(stored->readBool(Keys::newsBaselineEstablished), true);
    EXPECT_TRUE(PetStoreTestAccess::hasEstablishedNewsBaseline(store));
    EXPECT_EQ(store.newsItems().size(), 1);
    EXPECT_TRUE(PetStoreTestAccess::isNewsPolling(store));
}

TEST_F(StoreTest, aChangedNewsSelectionMakesTheNextRefreshASilentBaseline)
{
    struct Case {
        const char *what;
        std::function<void(PetStore &)> change;
        bool newsCleared;
        bool jin10Cleared;
    };
    const Case cases[] = {
        {"holdings only turned on", [](PetStore &s) { s.setNewsHoldingsOnly(true); }, false, false},
        {"another provider, Jin10 kept",
         [](PetStore &s) { s.setNewsProviders({NewsProvider::clsTelegraph, NewsProvider::jin10Flash, NewsProvider::eastMoney}); },
         true, false},
        {"Jin10 deselected", [](PetStore &s) { s.setNewsProviders({NewsProvider::clsTelegraph}); }, true, true},
    };
    for (const Case &c : cases) {
        seed([](Settings &s) { s.setBool(Keys::newsBaselineEstablished, true); });
        PetStore &store = start();
        store.setNewsItems({news(u"jin10-1"_s)});
        PetStoreTestAccess::setLatestJin10News(store, {news(u"jin10-1"_s)});
        c.change(store);
        store.savePreferences();
        EXPECT_FALSE(PetStoreTestAccess::hasEstablishedNewsBaseline(store)) << c.what;
        EXPECT_EQ(disk()->readBool(Keys::newsBaselineEstablished), false) << c.what;
        EXPECT_EQ(store.newsItems().isEmpty(), c.newsCleared) << c.what;
        EXPECT_EQ(PetStoreTestAccess::latestJin10NewsCount(store) == 0, c.jin10Cleared) << c.what;
    }
}

TEST_F(StoreTest, theWatchListIsEditedBySymbolAndWrittenAfterEveryChange)
{
    PetStore &store = start();
    const QList<WatchIndex> defaults = IndexCatalog::defaults();
    auto stored = [this] { return WatchIndices::decode(*disk()->readData(Keys::watchIndices)); };

    store.toggleWatchIndex(WatchIndex{defaults[0].symbol, u"别的名字"_s});
    EXPECT_FALSE(store.isWatchingIndex(defaults[0].symbol));
    EXPECT_EQ(stored(), store.watchIndices());

    store.toggleWatchIndex(defaults[0]);
    EXPECT_EQ(store.watchIndices().last(), defaults[0]);

    store.addWatchIndex(u" \nsz399005\t"_s, u"中小100"_s);
    store.addWatchIndex(u"sz399005"_s, u"重复"_s);
    store.addWatchIndex(u"  "_s, u"空"_s);
    store.addWatchIndex(u"hkHSI"_s, u"恒生指数"_s);
    EXPECT_EQ(store.watchIndices().size(), 7);
    EXPECT_TRUE(store.isWatchingIndex(u"sz399005"_s));
    EXPECT_TRUE(store.isWatchingIndex(u"hkHSI"_s));
    EXPECT_FALSE(store.isWatchingIndex(u"HKHSI"_s));

    store.removeWatchIndex(WatchIndex{u"hkHSI"_s, QString()});
    store.resetWatchIndices();
    EXPECT_EQ(store.watchIndices(), defaults);
    EXPECT_EQ(stored(), defaults);
}
