/*
 * Loads, edits and stores the positions and the trade records. A position edit changes a copy of
 * m_positions, hands it to setPositions and calls save(), which writes at once, while
 * schedulePositionsSave writes after a short delay. Trade record edits only pass a new list to
 * setTradeRecords. Both kinds are encoded through writeEncoded, which is given a message for the
 * user in case the numbers are invalid.
 */
#include "Store/PetStore.h"

#include "Foundation/StrictJson.h"
#include "Store/AnonymousUsageAnalytics.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;
using AnonymousUsageAnalytics::EventName;

namespace {

struct BuiltInHolding {
    const char16_t *name;
    const char16_t *symbol;
    double value;
    double change;
};

// Serves both as the starting portfolio and as the lookup from name to symbol, so an edited row
// changes both.
constexpr BuiltInHolding kBuiltInHoldings[] = {
    {u"贵州茅台", u"sh600519", 52000, 2.35},
    {u"宁德时代", u"sz300750", 38000, 0.42},
    {u"腾讯控股", u"hk00700", 26000, -1.15},
};

constexpr auto kPositionsSaveDelay = std::chrono::milliseconds(400);

} // namespace

// Gives no value when the key is missing, unreadable or cannot be decoded. A stored list that
// decodes to nothing comes back as a present, empty list, so a user who removed everything is told
// apart from a failed load.
std::optional<QList<Position>> PetStore::loadSavedPositions(const Settings &settings, const SettingKey &key)
{
    if (!settings.contains(key))
        return std::nullopt;
    const auto data = settings.readData(key);
    if (!data)
        return std::nullopt;
    auto decoded = Json::attempt([&] { return Positions::decode(*data); });
    if (!decoded)
        return std::nullopt;
    return normalizePositions(std::move(*decoded));
}

QList<Position> PetStore::normalizePositions(QList<Position> positions)
{
    for (Position &position : positions) {
        // Fills in a missing or empty symbol by name: 腾讯控股 gets hk00700. A name outside the
        // built-in table ends with no symbol, even where an empty text stood before.
        if (!position.symbol || position.symbol->isEmpty())
            position.symbol = defaultSymbol(position.name);
    }
    return positions;
}

QList<Position> PetStore::defaultPositions()
{
    QList<Position> out;
    for (const BuiltInHolding &holding : kBuiltInHoldings) {
        Position position;
        position.name = QString::fromUtf16(holding.name);
        position.symbol = QString::fromUtf16(holding.symbol);
        position.value = holding.value;
        position.change = holding.change;
        out.append(position);
    }
    return out;
}

std::optional<QString> PetStore::defaultSymbol(const QString &name)
{
    for (const BuiltInHolding &holding : kBuiltInHoldings) {
        if (name == QStringView(holding.name))
            return QString::fromUtf16(holding.symbol);
    }
    return std::nullopt;
}

void PetStore::persistPositions()
{
    // Both the delayed save and save() pass through here, so a hold keeps the stored list
    // untouched by either.
    if (m_positionWritesHeld)
        return;
    // The last good list stays stored; the user has to know this one is not.
    writeEncoded(Keys::positions, StorageProblem::positionsEncoding,
                 u"持仓里有无效的数字，这次没能保存；已保存的持仓保持不变。"_s,
                 [this] { return Positions::encode(m_positions); });
}

void PetStore::schedulePositionsSave()
{
    m_positionsSaveTask = Clock::current().schedule(kPositionsSaveDelay, [this] {
        // The handle is released first, so the save no longer counts as pending when the list is
        // written.
        m_positionsSaveTask.reset();
        persistPositions();
    });
}

void PetStore::save()
{
    // Drops the delayed save, as the same list is written right here.
    m_positionsSaveTask.reset();
    persistPositions();
    // The tick books are otherwise written at most once a minute.
    flushIntradayBooks();
    // Whatever else is still pending (say, after a failed write) goes too.
    commitSettings();
}

void PetStore::addStock(const StockSearchResult &result)
{
    // Compared in lower case, so SH600519 counts as held when sh600519 is. Positions without a
    // symbol never match.
    const QString wanted = result.symbol().toLower();
    const bool held = std::any_of(m_positions.cbegin(), m_positions.cend(), [&](const Position &position) {
        return position.symbol && position.symbol->toLower() == wanted;
    });
    if (held)
        return;
    Position position;
    position.name = result.name;
    position.symbol = result.symbol();
    QList<Position> positions = m_positions;
    positions.append(position);
    setPositions(std::move(positions));
    save();
    AnonymousUsageAnalytics::report(EventName::stockAdded, {{u"source"_s, u"search"_s}}, std::nullopt, m_settings);
}

void PetStore::addManualPosition()
{
    Position position;
    position.name = u"未命名股票"_s;
    // Empty rather than absent; normalizePositions treats the two alike at the next load.
    position.symbol = QString(u""_s);
    QList<Position> positions = m_positions;
    positions.append(position);
    setPositions(std::move(positions));
    save();
    AnonymousUsageAnalytics::report(EventName::stockAdded, {{u"source"_s, u"manual"_s}}, std::nullopt, m_settings);
}

void PetStore::removePosition(const QUuid &id)
{
    QList<Position> positions = m_positions;
    positions.removeIf([&](const Position &position) { return position.id == id; });
    setPositions(std::move(positions));
    // The alert refers to the position by id, so it is removed together with it and before save()
    // commits.
    removePriceAlert(id);
    save();
    AnonymousUsageAnalytics::report(EventName::stockRemoved, {}, std::nullopt, m_settings);
}

void PetStore::updatePosition(const Position &position)
{
    const auto it = std::find_if(m_positions.cbegin(), m_positions.cend(),
                                 [&](const Position &held) { return held.id == position.id; });
    if (it == m_positions.cend())
        return;
    QList<Position> positions = m_positions;
    // The index found in m_positions fits the copy because the copy was made just now. It must be
    // used before setPositions, which replaces the list the iterator points into.
    positions[it - m_positions.cbegin()] = position;
    setPositions(std::move(positions));
    save();
    AnonymousUsageAnalytics::report(EventName::stockUpdated, {}, std::nullopt, m_settings);
    // The edit may have changed the symbol, so new quotes are requested, without trends.
    startMarketRefresh(false);
}

void PetStore::addTradeRecord(const TradeRecord &record)
{
    setTradeRecords(TradeRecordStore::upserting(record, m_tradeRecords));
}

void PetStore::updateTradeRecord(const TradeRecord &record)
{
    // Adding and updating share one path, since upserting covers both.
    addTradeRecord(record);
}

void PetStore::deleteTradeRecord(const TradeRecord &record)
{
    setTradeRecords(TradeRecordStore::deleting(record, m_tradeRecords));
}

void PetStore::persistTradeRecords()
{
    writeEncoded(Keys::tradeRecords, StorageProblem::tradeRecordsEncoding,
                 u"交易记录里有无效的数字，这次没能保存；已保存的记录保持不变。"_s,
                 [this] { return TradeRecordStore::encode(m_tradeRecords); });
}
