#include "Store/Holdings.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Numbers.h"
#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Store/DataRecovery.h"
#include "Store/StoreLog.h"
#include "Store/StoreStorage.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

constexpr Positions::Listed kBuiltInHoldings[] = {
    {u"贵州茅台", u"sh600519", 52000, 2.35},
    {u"宁德时代", u"sz300750", 38000, 0.42},
    {u"腾讯控股", u"hk00700", 26000, -1.15},
};

constexpr auto kPositionsSaveDelay = std::chrono::milliseconds(400);

// The ids of the records of `before` that `after` no longer holds.
template<typename Record>
QStringList leaving(const QList<Record> &before, const QList<Record> &after)
{
    QSet<QUuid> kept;
    for (const Record &record : after)
        kept.insert(record.id);
    QStringList gone;
    for (const Record &record : before) {
        if (!kept.contains(record.id))
            gone.append(Identifiers::uuidText(record.id));
    }
    return gone;
}

} // namespace

Holdings::Holdings(StoreStorage &storage, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_settings(storage.settings())
{
    restoreHoldings();
    restoreTradeRecords();
    restorePriceAlerts();
    m_isRestoring = false;
}

Holdings::~Holdings() = default;

// ---- Start-up load ----

void Holdings::restoreHoldings()
{
    if (auto loaded = loadSavedPositions(m_settings, Keys::positions)) {
        setPositions(std::move(*loaded));
        return;
    }
    const bool missing = !m_settings.contains(Keys::positions);
    // Holdings set aside as far too large are the user's all the same:
    // no demo ones in their place, and nothing written until they edit.
    if (missing && m_storage.wasSetAside(Keys::positions)) {
        m_positionWritesHeld = true;
        return;
    }
    // Missing (a damaged key name, say) or unreadable: the last good copy's,
    // when it reads. Showing the demo ones here would let them replace the
    // user's for good.
    if (const auto copy = m_storage.lastGoodRecords(Keys::positions)) {
        auto copied = Json::attempt(lcStore(), u"last good holdings", [&] { return Positions::decode(*copy); });
        if (copied && (!missing || !copied->isEmpty())
            && m_storage.restoreFromLastGood(Keys::positions, u"持仓数据"_s, *copy, copied->size())) {
            setPositions(normalizePositions(std::move(*copied)));
            return;
        }
    }
    if (missing) {
        setPositions(defaultPositions());
        return;
    }
    m_positionWritesHeld = true;
    m_storage.noteUnreadable(Keys::positions, u"持仓数据"_s, u"修改持仓"_s);
    if (m_settings.contains(Keys::priceAlerts))
        DataRecovery::preserve(Keys::priceAlerts, m_settings.raw(Keys::priceAlerts));
}

void Holdings::restoreTradeRecords()
{
    // A journal set aside as far too large is not replaced by an empty one.
    if (m_storage.wasSetAside(Keys::tradeRecords))
        return;
    const bool missing = !m_settings.contains(Keys::tradeRecords);
    TradeRecordStore::LoadResult loaded = TradeRecordStore::loadDetailed(m_settings, Keys::tradeRecords);
    if (missing || loaded.unreadable) {
        const auto copy = m_storage.lastGoodRecords(Keys::tradeRecords);
        auto copied = copy ? Json::attempt(lcStore(), u"last good journal",
                                           [&] { return TradeRecordStore::decode(*copy); })
                           : std::nullopt;
        if (copied && (!missing || !copied->isEmpty())
            && m_storage.restoreFromLastGood(Keys::tradeRecords, u"交易记录"_s, *copy, copied->size()))
            loaded = {std::move(*copied), false};
    }
    if (loaded.unreadable) {
        // Kept as it is until the user changes the journal.
        m_storage.noteUnreadable(Keys::tradeRecords, u"交易记录"_s, u"修改交易记录"_s);
        return;
    }
    m_tradeRecords = std::move(loaded.records);
    // Written back at every start: the journal on disk is always in its current form.
    persistTradeRecords();
}

void Holdings::restorePriceAlerts()
{
    const bool missing = !m_settings.contains(Keys::priceAlerts);
    const auto data = m_settings.readData(Keys::priceAlerts);
    auto readable = data ? Json::attempt(lcStore(), u"price alerts",
                                         [&] { return PriceAlertRules::decodeReadable(*data); })
                         : std::nullopt;
    if (missing || !readable || readable->unreadable > 0)
        readable = restorePriceAlertsFromLastGood(missing, readable);
    if (!readable) {
        // Stored in another form than ours (text, say) or no array at all:
        // kept and copied like any unreadable list.
        if (!missing) {
            m_priceAlertWritesHeld = true;
            m_storage.noteUnreadable(Keys::priceAlerts, u"价格提醒"_s, u"修改价格提醒"_s);
        }
        return;
    }
    QSet<QUuid> held;
    for (const Position &position : std::as_const(m_positions))
        held.insert(position.id);
    PriceAlerts kept;
    PriceAlerts orphaned;
    for (auto it = readable->rules.cbegin(); it != readable->rules.cend(); ++it)
        (held.contains(it.key()) ? kept : orphaned).insert(it.key(), it.value());
    setPriceAlerts(std::move(kept));
    // A rule set aside or without its holding stays stored (with a copy
    // aside) until the user changes a rule.
    if (readable->unreadable > 0) {
        m_priceAlertWritesHeld = true;
        m_storage.noteUnreadable(Keys::priceAlerts, u"部分价格提醒"_s, u"修改价格提醒"_s);
    }
    if (!orphaned.isEmpty() && !m_positionWritesHeld) {
        m_priceAlertWritesHeld = true;
        m_storage.noteKeptAside(Keys::priceAlerts, orphanedAlertsProblem(orphaned), u"修改价格提醒"_s);
    }
}

std::optional<PriceAlertRules::Readable>
Holdings::restorePriceAlertsFromLastGood(bool missing, std::optional<PriceAlertRules::Readable> stored)
{
    const auto copy = m_storage.lastGoodRecords(Keys::priceAlerts);
    const auto copied = copy ? Json::attempt(lcStore(), u"last good price alerts",
                                             [&] { return PriceAlertRules::decodeReadable(*copy); })
                             : std::nullopt;
    // Only what the copy holds whole comes back.
    if (!copied)
        return stored;
    if (!stored) {
        if (copied->unreadable > 0 || (missing && copied->rules.isEmpty())
            || !m_storage.restoreFromLastGood(Keys::priceAlerts, u"价格提醒"_s, *copy, copied->rules.size()))
            return stored;
        return copied;
    }
    // Some rules did not read: each comes from the copy when the holding it
    // still names has a whole rule there. The other rules stay as they are
    // stored, since the copy may hold bands the user changed since.
    PriceAlertRules::Readable mended = *stored;
    for (const QUuid &named : std::as_const(stored->setAside)) {
        if (named.isNull() || mended.rules.contains(named) || !copied->rules.contains(named))
            return stored;
        mended.rules.insert(named, copied->rules.value(named));
    }
    mended.unreadable = 0;
    mended.setAside.clear();
    if (!m_storage.restoreFromLastGood(Keys::priceAlerts, u"部分价格提醒"_s, PriceAlertRules::encode(mended.rules),
                                       stored->unreadable))
        return stored;
    return mended;
}

QString Holdings::orphanedAlertsProblem(const PriceAlerts &orphaned) const
{
    // The holding's name from the last good copy, where the id still matches.
    QHash<QUuid, QString> names;
    if (const auto copy = m_storage.lastGoodData(Keys::positions)) {
        const auto copied = Json::attempt([&] { return Positions::decode(*copy); });
        for (const Position &position : copied.value_or(QList<Position>()))
            names.insert(position.id, position.name);
    }
    QStringList rules;
    for (const PriceAlertRule &rule : orphaned) {
        const QString band = Numbers::shortest(rule.lowerPrice) + u"–"_s + Numbers::shortest(rule.upperPrice);
        const QString named =
            names.contains(rule.positionID) ? QString(u"「"_s + names.value(rule.positionID) + u"」的"_s) : QString();
        rules.append(named + u"价格提醒（"_s + band + u"）"_s);
    }
    rules.sort();
    return rules.join(u"、"_s) + u"找不到对应的持仓，可能是持仓的编号已损坏，暂不提醒"_s;
}

std::optional<QList<Position>> Holdings::loadSavedPositions(const Settings &settings, const SettingKey &key)
{
    if (!settings.contains(key))
        return std::nullopt;
    const auto data = settings.readData(key);
    if (!data)
        return std::nullopt;
    auto decoded = Json::attempt(lcStore(), key.name, [&] { return Positions::decode(*data); });
    if (!decoded)
        return std::nullopt;
    return normalizePositions(std::move(*decoded));
}

QList<Position> Holdings::normalizePositions(QList<Position> positions)
{
    for (Position &position : positions) {
        if (!position.symbol || position.symbol->isEmpty())
            position.symbol = defaultSymbol(position.name);
    }
    return positions;
}

QList<Position> Holdings::defaultPositions()
{
    return Positions::fromList(kBuiltInHoldings);
}

std::optional<QString> Holdings::defaultSymbol(const QString &name)
{
    for (const Positions::Listed &holding : kBuiltInHoldings) {
        if (name == QStringView(holding.name))
            return QString::fromUtf16(holding.symbol);
    }
    return std::nullopt;
}

ScreenshotImport::Unread Holdings::screenshotUnread() const
{
    return {ScreenshotImport::shownRows(m_unreadScreenshotRows), m_screenshotIsIncomplete, m_screenshotListContinues};
}

// ---- Holdings ----

void Holdings::setPositions(QList<Position> value)
{
    if (value == m_positions)
        return;
    if (!m_isRestoring)
        m_storage.removedByUser(Keys::positions, leaving(m_positions, value));
    m_positions = std::move(value);
    emit positionsChanged();
    positionsDidChange();
}

void Holdings::positionsDidChange()
{
    if (m_isRestoring)
        return;
    // Any edit after start-up is the user's: their list may now be written.
    m_positionWritesHeld = false;
    schedulePositionsSave();
    prunePriceAlertsToCurrentPositions();
    emit positionsEdited();
}

void Holdings::persistPositions()
{
    m_storage.setWritePending(Keys::positions, false);
    if (m_positionWritesHeld)
        return;
    // The last good list stays stored; the user has to know this one is not.
    m_storage.writeEncoded(Keys::positions, StoreStorage::Problem::positionsEncoding,
                           u"持仓里有无效的数字，这次没能保存；已保存的持仓保持不变。"_s,
                           [this] { return Positions::encode(m_positions); });
}

void Holdings::schedulePositionsSave()
{
    m_storage.setWritePending(Keys::positions, true);
    m_positionsSaveTask = Clock::current().schedule(kPositionsSaveDelay, [this] {
        m_positionsSaveTask.reset();
        persistPositions();
    });
}

void Holdings::savePositionsNow()
{
    m_positionsSaveTask.reset();
    persistPositions();
}

// ---- Trade journal ----

void Holdings::setTradeRecords(QList<TradeRecord> value)
{
    if (value == m_tradeRecords)
        return;
    m_storage.removedByUser(Keys::tradeRecords, leaving(m_tradeRecords, value));
    m_tradeRecords = std::move(value);
    emit tradeRecordsChanged();
    persistTradeRecords();
}

namespace {

const QString kUnencodableTradeRecords = u"交易记录里有无效的数字，这次没能保存；已保存的记录保持不变。"_s;

} // namespace

bool Holdings::addTradeRecord(const TradeRecord &record)
{
    try {
        (void)record.encode();
    } catch (const Json::EncodeError &error) {
        qCDebug(lcStore).noquote() << u"trade record refused, it cannot be stored:" << error.what();
        m_storage.setProblem(StoreStorage::Problem::tradeRecordsEncoding, kUnencodableTradeRecords);
        return false;
    }
    setTradeRecords(TradeRecordStore::upserting(record, m_tradeRecords));
    return true;
}

bool Holdings::updateTradeRecord(const TradeRecord &record)
{
    return addTradeRecord(record);
}

void Holdings::deleteTradeRecord(const TradeRecord &record)
{
    setTradeRecords(TradeRecordStore::deleting(record, m_tradeRecords));
}

void Holdings::persistTradeRecords()
{
    m_storage.writeEncoded(Keys::tradeRecords, StoreStorage::Problem::tradeRecordsEncoding, kUnencodableTradeRecords,
                           [this] { return TradeRecordStore::encode(m_tradeRecords); });
}

// ---- Price alerts ----

void Holdings::prunePriceAlertsToCurrentPositions()
{
    QSet<QUuid> held;
    for (const Position &position : std::as_const(m_positions))
        held.insert(position.id);
    PriceAlerts kept = m_priceAlerts;
    const qsizetype removed = kept.removeIf([&](const auto &entry) { return !held.contains(entry.key()); });
    if (removed == 0)
        return;
    m_storage.removedByUser(Keys::priceAlerts, storedRulesLeaving(kept));
    setPriceAlerts(std::move(kept));
    persistPriceAlerts();
}

void Holdings::removePriceAlert(QUuid positionID)
{
    PriceAlerts alerts = m_priceAlerts;
    alerts.remove(positionID);
    editPriceAlerts(std::move(alerts));
}

void Holdings::editPriceAlerts(PriceAlerts rules)
{
    m_storage.removedByUser(Keys::priceAlerts, storedRulesLeaving(rules));
    m_priceAlertWritesHeld = false;
    setPriceAlerts(std::move(rules));
    persistPriceAlerts();
}

QStringList Holdings::storedRulesLeaving(const PriceAlerts &rules) const
{
    // Against what is stored: rules kept there without their holding go
    // with the user's first change too.
    const auto data = m_settings.readData(Keys::priceAlerts);
    const auto stored = data ? Json::attempt([&] { return PriceAlertRules::decodeReadable(*data); }) : std::nullopt;
    QStringList gone;
    if (!stored)
        return gone;
    for (auto it = stored->rules.keyBegin(); it != stored->rules.keyEnd(); ++it) {
        if (!rules.contains(*it))
            gone.append(Identifiers::uuidText(*it));
    }
    return gone;
}

void Holdings::persistPriceAlerts()
{
    // The rules belong to holdings that could not be read, or some rules
    // could not be read themselves; keep them stored.
    if (m_positionWritesHeld || m_priceAlertWritesHeld)
        return;
    m_storage.writeEncoded(Keys::priceAlerts, StoreStorage::Problem::priceAlertsEncoding,
                           u"价格提醒里有无效的数字，这次没能保存；已保存的提醒保持不变。"_s,
                           [this] { return PriceAlertRules::encode(m_priceAlerts); });
}
