/*
 * Turns a running store into text, bytes or counts that tests can compare, and builds sample input
 * for them. The snapshot functions read through the store's parts and use the stored form's own
 * encoders for the lists, so snapshots of two stores, or of one store before and after a restart,
 * can be compared directly. The signal counter works differently: it hooks itself to the parts
 * when it is constructed and counts from then on, so it must be created before the action under
 * test.
 */
#include "StoreTestSupport.h"

#include "Foundation/Identifiers.h"

#include <QFile>

#include <algorithm>
#include <ostream>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

QString flag(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// A QSet has no dependable order, as Qt can seed its hashes differently in each run. Sorting makes
// equal sets give equal text: {b, a} and {a, b} both become "a,b".
QString sortedJoin(const QSet<QString> &values)
{
    QStringList list(values.cbegin(), values.cend());
    list.sort();
    return list.join(u',');
}

} // namespace

// A newly restored field takes part in comparisons only once it has its own put() here. Optionals
// without a value are written as words such as "none", so they differ from an empty text.
QMap<QString, QString> restoredState(const PetStore &store)
{
    QMap<QString, QString> state;
    // insert() replaces an existing entry, so using one key twice would silently drop the first
    // value.
    auto put = [&](const SettingKey &key, const QString &text) { state.insert(QString(key.name), text); };
    put(Keys::notificationsEnabled, flag(store.preferences().notificationsEnabled()));
    put(Keys::positions, QString::fromUtf8(Positions::encode(store.holdings().positions())));
    put(Keys::tradeRecords, QString::fromUtf8(TradeRecordStore::encode(store.holdings().tradeRecords())));
    put(Keys::priceAlerts, QString::fromUtf8(PriceAlertRules::encode(store.holdings().priceAlerts())));
    put(Keys::watchIndices, QString::fromUtf8(WatchIndices::encode(store.market().watchIndices())));
    QStringList rates;
    // Rates of 1 for CNY and 7.1 for USD with no update time give "CNY=1,USD=7.1@never".
    // QString::number keeps six significant digits here, so 7.1234561 and 7.1234562 both read
    // 7.12346.
    for (auto it = store.market().currencyRates().cbegin(); it != store.market().currencyRates().cend(); ++it)
        rates.append(it.key() + u'=' + QString::number(it.value()));
    put(Keys::currencyRates, rates.join(u',') + u'@'
            + (store.market().currencyRateUpdatedAt() ? ReferenceDate::isoText(*store.market().currencyRateUpdatedAt()) : u"never"_s));
    put(Keys::includeUSInReturn, flag(store.preferences().includeUSInReturn()));
    QStringList providers;
    for (NewsProvider provider : store.preferences().newsProviders())
        providers.append(Enum::rawValue(provider));
    put(Keys::newsProviders, providers.join(u','));
    put(Keys::newsHoldingsOnly, flag(store.preferences().newsHoldingsOnly()));
    put(Keys::newsPushInterval, QString::number(store.preferences().newsPushIntervalMinutes()));
    put(Keys::returnAnimationEnabled, flag(store.preferences().returnAnimationEnabled()));
    put(Keys::returnAnimationInterval, QString::number(store.preferences().returnAnimationIntervalSeconds()));
    put(Keys::returnChangeBubbleEnabled, flag(store.preferences().returnChangeBubbleEnabled()));
    put(Keys::returnBubbleMarket, Enum::rawValue(store.preferences().returnBubbleMarket()));
    put(Keys::returnDisplayMode, Enum::rawValue(store.preferences().returnDisplayMode()));
    put(Keys::returnDisplayPositionID,
        store.preferences().returnDisplayPositionID() ? Identifiers::uuidText(*store.preferences().returnDisplayPositionID()) : u"none"_s);
    put(Keys::priceColorStyle, Enum::rawValue(store.preferences().priceColorStyle()));
    put(Keys::liveBroadcastEnabled, flag(store.preferences().liveBroadcastEnabled()));
    put(Keys::broadcastReturnsEnabled, flag(store.preferences().broadcastReturnsEnabled()));
    put(Keys::broadcastHeadphonesOnly, flag(store.preferences().broadcastHeadphonesOnly()));
    put(Keys::broadcastNewsScope, Enum::rawValue(store.preferences().broadcastNewsScope()));
    put(Keys::intradaySession,
        store.preferences().selectedIntradaySession() ? Enum::rawValue(*store.preferences().selectedIntradaySession()) : u"none"_s);
    put(Keys::hiddenNews, sortedJoin(store.news().hiddenNewsIDs()));
    // Joined unsorted, unlike the hidden and broadcasted IDs, so a changed order shows up as a
    // difference.
    put(Keys::notifiedNews, store.news().notifiedNewsOrder().join(u','));
    put(Keys::newsBaselineEstablished, flag(store.news().hasEstablishedNewsBaseline()));
    put(Keys::broadcastedNews, sortedJoin(store.news().broadcastedNewsIDs()));
    return state;
}

ShownLists shownLists(const PetStore &store)
{
    // The values fill the struct by position. All three are byte arrays, so a swapped pair would
    // still compile.
    return {Positions::encode(store.holdings().positions()), TradeRecordStore::encode(store.holdings().tradeRecords()),
            PriceAlertRules::encode(store.holdings().priceAlerts())};
}

// GoogleTest finds this overload through the argument's namespace and uses it to print a failed
// comparison, so it has to stay in the namespace of ShownLists.
void PrintTo(const ShownLists &lists, std::ostream *out)
{
    *out << lists.positions.toStdString() << '\n' << lists.journal.toStdString() << '\n' << lists.alerts.toStdString();
}

TradeRecord journalEntry(const QString &name, const QString &symbol, qint64 day)
{
    TradeRecord record;
    record.name = name;
    record.symbol = symbol;
    // Day 0 is 2025-10-09 08:53:20 UTC and day 1 the same time on the 10th, as 86,400 seconds make
    // a day.
    record.date = QDateTime::fromSecsSinceEpoch(1'760'000'000 + day * 86'400, Qt::UTC);
    record.price = 40;
    record.quantity = 100;
    // Price times quantity, 40 * 100; change the three together.
    record.amount = 4000;
    return record;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

StoreSignalCounter::StoreSignalCounter(const PetStore &store)
{
    const QList<const QObject *> parts{&store.storage(), &store.preferences(), &store.holdings(),
                                       &store.session(), &store.market(), &store.news(), &store.notifications()};
    for (const QObject *part : parts) {
        const QMetaObject *meta = part->metaObject();
        // Starting at methodOffset() leaves out inherited methods such as QObject's destroyed
        // signal. Signals declared in a base class of a part are left out with them.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            // A QSignalSpy can be neither copied nor moved, so the vector holds pointers.
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                m_spies.push_back(std::make_unique<QSignalSpy>(part, meta->method(i)));
        }
    }
}

int StoreSignalCounter::count() const
{
    int total = 0;
    // Adds up emissions, not distinct signals: one signal sent twice counts as two.
    for (const auto &spy : m_spies)
        total += int(spy->count());
    return total;
}

