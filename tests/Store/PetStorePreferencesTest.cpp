/*
 * Drives a PetStore through StoreTest and checks both its memory and the settings file for
 * preferences, the news selection and the watch list. A test seeds the file if it needs stored
 * values, starts a store, edits it through its parts, and reads the result back with disk().
 * Preference changes are followed by savePreferences() before the file is checked, whereas watch
 * list edits reach the file by themselves.
 */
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
    // The stored list wins over the legacy provider: sinaFinance is absent from what is saved
    // below, and its key is removed.
    seed([](Settings &s) {
        s.setString(Keys::legacyNewsProvider, u"sinaFinance"_s);
        s.setStringList(Keys::newsProviders, {u"jin10Flash"_s, u"eastMoney"_s});
        s.setBool(Keys::newsBaselineEstablished, true);
    });
    PetStore &store = start();
    store.news().setNewsItems({news(u"cls-1"_s)});
    store.savePreferences();

    const auto stored = disk();
    for (const SettingKey *key :
         {&Keys::includeUSInReturn, &Keys::newsHoldingsOnly, &Keys::newsPushInterval, &Keys::returnAnimationEnabled,
          &Keys::returnAnimationInterval, &Keys::returnChangeBubbleEnabled, &Keys::returnBubbleMarket,
          &Keys::returnDisplayMode, &Keys::priceColorStyle, &Keys::liveBroadcastEnabled, &Keys::broadcastReturnsEnabled,
          &Keys::broadcastHeadphonesOnly, &Keys::broadcastNewsScope}) {
        EXPECT_TRUE(stored->contains(*key)) << QString(key->name).toStdString();
    }
    // Providers are not written in the order they were stored: jin10Flash, eastMoney comes back as
    // eastMoney, jin10Flash.
    EXPECT_EQ(stored->readStringList(Keys::newsProviders), (QStringList{u"eastMoney"_s, u"jin10Flash"_s}));
    EXPECT_FALSE(stored->contains(Keys::legacyNewsProvider));
    EXPECT_FALSE(stored->contains(Keys::returnDisplayPositionID));
    EXPECT_EQ(stored->readInteger(Keys::returnAnimationInterval), 30);
    EXPECT_EQ(stored->readString(Keys::broadcastNewsScope), u"importantEvents"_s);
    EXPECT_EQ(stored->readBool(Keys::newsBaselineEstablished), true);
    // Saving an unchanged news selection must keep the baseline and the loaded items; a reset here
    // would silence the next refresh for no reason.
    EXPECT_TRUE(store.news().hasEstablishedNewsBaseline());
    EXPECT_EQ(store.news().newsItems().size(), 1);
    EXPECT_TRUE(store.news().isNewsPolling());
}

TEST_F(StoreTest, aChangedNewsSelectionMakesTheNextRefreshASilentBaseline)
{
    struct Case {
        const char *what;
        std::function<void(PetStore &)> change;
        bool newsCleared;
        bool jin10Cleared;
    };
    // The effects grow with the change. Holdings only resets just the baseline, a different
    // provider set also drops the loaded items, and the separate Jin10 list goes only when Jin10
    // is no longer selected.
    const Case cases[] = {
        {"holdings only turned on", [](PetStore &s) { s.preferences().setNewsHoldingsOnly(true); }, false, false},
        {"another provider, Jin10 kept",
         [](PetStore &s) { s.preferences().setNewsProviders({NewsProvider::clsTelegraph, NewsProvider::jin10Flash, NewsProvider::eastMoney}); },
         true, false},
        {"Jin10 deselected", [](PetStore &s) { s.preferences().setNewsProviders({NewsProvider::clsTelegraph}); }, true, true},
    };
    for (const Case &c : cases) {
        // The previous case saved the baseline as false, so it has to be seeded as true again.
        seed([](Settings &s) { s.setBool(Keys::newsBaselineEstablished, true); });
        PetStore &store = start();
        store.news().setNewsItems({news(u"jin10-1"_s)});
        StoreTestAccess::setLatestJin10News(store.news(), {news(u"jin10-1"_s)});
        c.change(store);
        store.savePreferences();
        EXPECT_FALSE(store.news().hasEstablishedNewsBaseline()) << c.what;
        EXPECT_EQ(disk()->readBool(Keys::newsBaselineEstablished), false) << c.what;
        EXPECT_EQ(store.news().newsItems().isEmpty(), c.newsCleared) << c.what;
        EXPECT_EQ(StoreTestAccess::latestJin10NewsCount(store.news()) == 0, c.jin10Cleared) << c.what;
    }
}

TEST_F(StoreTest, theWatchListIsEditedBySymbolAndWrittenAfterEveryChange)
{
    PetStore &store = start();
    const QList<WatchIndex> defaults = IndexCatalog::defaults();
    auto stored = [this] { return WatchIndices::decode(*disk()->readData(Keys::watchIndices)); };

    // The symbol alone identifies an entry: a different name still removes the default.
    store.market().toggleWatchIndex(WatchIndex{defaults[0].symbol, u"别的名字"_s});
    EXPECT_FALSE(store.market().isWatchingIndex(defaults[0].symbol));
    EXPECT_EQ(stored(), store.market().watchIndices());

    store.market().toggleWatchIndex(defaults[0]);
    // Toggling it back appends it, so it is now last instead of first.
    EXPECT_EQ(store.market().watchIndices().last(), defaults[0]);

    // The symbol is trimmed before it is compared, so the next add is a duplicate and changes
    // nothing; a symbol of spaces alone is refused.
    store.market().addWatchIndex(u" \nsz399005\t"_s, u"中小100"_s);
    store.market().addWatchIndex(u"sz399005"_s, u"重复"_s);
    store.market().addWatchIndex(u"  "_s, u"空"_s);
    store.market().addWatchIndex(u"hkHSI"_s, u"恒生指数"_s);
    EXPECT_EQ(store.market().watchIndices().size(), 7);
    EXPECT_TRUE(store.market().isWatchingIndex(u"sz399005"_s));
    EXPECT_TRUE(store.market().isWatchingIndex(u"hkHSI"_s));
    // Symbols match by exact case.
    EXPECT_FALSE(store.market().isWatchingIndex(u"HKHSI"_s));

    store.market().removeWatchIndex(WatchIndex{u"hkHSI"_s, QString()});
    store.market().resetWatchIndices();
    EXPECT_EQ(store.market().watchIndices(), defaults);
    EXPECT_EQ(stored(), defaults);
}
