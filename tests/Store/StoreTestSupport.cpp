#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

QString flag(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

QString sortedJoin(const QSet<QString> &values)
{
    QStringList list(values.cbegin(), values.cend());
    list.sort();
    return list.join(u',');
}

} // namespace

QMap<QString, QString> restoredState(const PetStore &store)
{
    QMap<QString, QString> state;
    auto put = [&](const SettingKey &key, const QString &text) { state.insert(QString(key.name), text); };
    put(Keys::notificationsEnabled, flag(store.notificationsEnabled()));
    put(Keys::positions, QString::fromUtf8(Positions::encode(store.positions())));
    put(Keys::tradeRecords, QString::fromUtf8(TradeRecordStore::encode(store.tradeRecords())));
    put(Keys::priceAlerts, QString::fromUtf8(PriceAlertRules::encode(store.priceAlerts())));
    put(Keys::watchIndices, QString::fromUtf8(WatchIndices::encode(store.watchIndices())));
    QStringList rates;
    for (auto it = store.currencyRates().cbegin(); it != store.currencyRates().cend(); ++it)
        rates.append(it.key() + u'=' + QString::number(it.value()));
    put(Keys::currencyRates, rates.join(u',') + u'@'
            + (store.currencyRateUpdatedAt() ? ReferenceDate::isoText(*store.currencyRateUpdatedAt()) : u"never"_s));
    put(Keys::includeUSInReturn, flag(store.includeUSInReturn()));
    QStringList providers;
    for (NewsProvider provider : store.newsProviders())
        providers.append(Enum::rawValue(provider));
    put(Keys::newsProviders, providers.join(u','));
    put(Keys::newsHoldingsOnly, flag(store.newsHoldingsOnly()));
    put(Keys::newsPushInterval, QString::number(store.newsPushIntervalMinutes()));
    put(Keys::returnAnimationEnabled, flag(store.returnAnimationEnabled()));
    put(Keys::returnAnimationInterval, QString::number(store.returnAnimationIntervalSeconds()));
    put(Keys::returnChangeBubbleEnabled, flag(store.returnChangeBubbleEnabled()));
    put(Keys::returnBubbleMarket, Enum::rawValue(store.returnBubbleMarket()));
    put(Keys::returnDisplayMode, Enum::rawValue(store.returnDisplayMode()));
    put(Keys::returnDisplayPositionID,
        store.returnDisplayPositionID() ? Identifiers::uuidText(*store.returnDisplayPositionID()) : u"none"_s);
    put(Keys::priceColorStyle, Enum::rawValue(store.priceColorStyle()));
    put(Keys::liveBroadcastEnabled, flag(store.liveBroadcastEnabled()));
    put(Keys::broadcastReturnsEnabled, flag(store.broadcastReturnsEnabled()));
    put(Keys::broadcastHeadphonesOnly, flag(store.broadcastHeadphonesOnly()));
    put(Keys::broadcastNewsScope, Enum::rawValue(store.broadcastNewsScope()));
    put(Keys::intradaySession,
        store.selectedIntradaySession() ? Enum::rawValue(*store.selectedIntradaySession()) : u"none"_s);
    put(Keys::hiddenNews, sortedJoin(store.hiddenNewsIDs()));
    put(Keys::notifiedNews, PetStoreTestAccess::notifiedNewsOrder(store).join(u','));
    put(Keys::newsBaselineEstablished, flag(PetStoreTestAccess::hasEstablishedNewsBaseline(store)));
    put(Keys::broadcastedNews, sortedJoin(PetStoreTestAccess::broadcastedNewsIDs(store)));
    return state;
}

Position holding(const QString &name, std::optional<QString> symbol, double value, double change)
{
    Position position;
    position.name = name;
    position.symbol = std::move(symbol);
    position.value = value;
    position.change = change;
    return position;
}
