#include "Store/Holdings.h"

#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Store/DataRecovery.h"
#include "Store/StoreLog.h"
#include "Store/StoreStorage.h"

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
    if (!m_settings.contains(Keys::positions)) {
        // Holdings set aside as far too large are the user's all the same:
        // no demo ones in their place, and nothing written until they edit.
        if (m_storage.wasSetAside(Keys::positions))
            m_positionWritesHeld = true;
        else
            setPositions(defaultPositions());
        return;
    }
    const auto reads = [](const QByteArray &data) {
        return Json::attempt(lcStore(), u"last good holdings", [&] { return Positions::decode(data); }).has_value();
    };
    if (m_storage.restoreFromLastGood(Keys::positions, u"持仓数据"_s, reads)) {
        if (auto restored = loadSavedPositions(m_settings, Keys::positions)) {
            setPositions(std::move(*restored));
            return;
        }
    }
    // Showing the demo holdings here would let them replace the real ones.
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
    TradeRecordStore::LoadResult loaded = TradeRecordStore::loadDetailed(m_settings, Keys::tradeRecords);
    const auto reads = [](const QByteArray &data) {
        return Json::attempt(lcStore(), u"last good journal", [&] { return TradeRecordStore::decode(data); })
            .has_value();
    };
    if (loaded.unreadable && m_storage.restoreFromLastGood(Keys::tradeRecords, u"交易记录"_s, reads))
        loaded = TradeRecordStore::loadDetailed(m_settings, Keys::tradeRecords);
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
    // A list that cannot be read at all comes from the last good copy when
    // that reads whole; one with a rule or two set aside stays as it is.
    const auto readsWhole = [](const QByteArray &data) {
        const auto readable =
            Json::attempt(lcStore(), u"last good price alerts", [&] { return PriceAlertRules::decodeReadable(data); });
        return readable && readable->unreadable == 0;
    };
    const auto unreadable = [this] {
        const auto data = m_settings.readData(Keys::priceAlerts);
        return data ? !Json::attempt([&] { return PriceAlertRules::decodeReadable(*data); })
                    : m_settings.contains(Keys::priceAlerts);
    };
    if (unreadable())
        m_storage.restoreFromLastGood(Keys::priceAlerts, u"价格提醒"_s, readsWhole);
    const auto data = m_settings.readData(Keys::priceAlerts);
    if (!data) {
        // Stored in another form than ours (text, say): kept and copied like any unreadable list.
        if (m_settings.contains(Keys::priceAlerts)) {
            m_priceAlertWritesHeld = true;
            m_storage.noteUnreadable(Keys::priceAlerts, u"价格提醒"_s, u"修改价格提醒"_s);
        }
        return;
    }
    // One unreadable rule costs only itself, and the stored array is kept
    // (with a copy aside) until the user changes a rule.
    const auto readable =
        Json::attempt(lcStore(), u"price alerts", [&] { return PriceAlertRules::decodeReadable(*data); });
    if (!readable || readable->unreadable > 0) {
        m_priceAlertWritesHeld = true;
        m_storage.noteUnreadable(Keys::priceAlerts, readable ? u"部分价格提醒"_s : u"价格提醒"_s, u"修改价格提醒"_s);
    }
    if (!readable)
        return;
    QSet<QUuid> held;
    for (const Position &position : std::as_const(m_positions))
        held.insert(position.id);
    PriceAlerts kept;
    for (auto it = readable->rules.cbegin(); it != readable->rules.cend(); ++it) {
        if (held.contains(it.key()))
            kept.insert(it.key(), it.value());
    }
    setPriceAlerts(std::move(kept));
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

// ---- Holdings ----

void Holdings::setPositions(QList<Position> value)
{
    if (value == m_positions)
        return;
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
    if (m_positionWritesHeld)
        return;
    // The last good list stays stored; the user has to know this one is not.
    m_storage.writeEncoded(Keys::positions, StoreStorage::Problem::positionsEncoding,
                           u"持仓里有无效的数字，这次没能保存；已保存的持仓保持不变。"_s,
                           [this] { return Positions::encode(m_positions); });
}

void Holdings::schedulePositionsSave()
{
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
    m_priceAlertWritesHeld = false;
    setPriceAlerts(std::move(rules));
    persistPriceAlerts();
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
