/*
 * Describes stored settings by key: the user's lists, whose records can be listed and removed by
 * id, and the single choices with their titles. Each UserList carries two functions over the
 * stored bytes, one giving the record ids, the other encoding the list again without the given
 * ids. Both decode the whole list first and give none when that fails, which a caller must tell
 * apart from an empty list. The tables are built once, and userList() and choice() return pointers
 * into them. SinceCopy is separate: three groups of strings written to JSON and read back.
 */
#include "Store/LastGoodCopy.h"

#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"
#include "Models/Position.h"
#include "Models/PriceAlert.h"
#include "Models/TradeRecord.h"
#include "Models/WatchIndex.h"
#include "Store/DataRecovery.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace LastGoodCopy {

namespace {

// The idOf() overloads let recordList() serve several record types; a further type needs its own
// overload. Listing and removal both go through them, so the ids a caller gets from one can be
// handed to the other unchanged.
QString idOf(const Position &position)
{
    return Identifiers::uuidText(position.id);
}

QString idOf(const TradeRecord &record)
{
    return Identifiers::uuidText(record.id);
}

// The symbol serves as the id here, so entries with the same symbol are removed together.
QString idOf(const WatchIndex &index)
{
    return index.symbol;
}

// A list stored as whole records, every one of which must decode.
template<typename Record>
UserList recordList(const SettingKey &key, const QString &name, QList<Record> (*decode)(const QByteArray &),
                    QByteArray (*encode)(const QList<Record> &))
{
    // The address of the key is kept, so the key must outlive the list; a temporary would leave it
    // dangling. The two function pointers are captured by value because the lambdas run after this
    // function has returned.
    return {&key, name,
            [decode](const QByteArray &data) -> std::optional<QStringList> {
                const auto records = Json::attempt([&] { return decode(data); });
                if (!records)
                    return std::nullopt;
                QStringList ids;
                for (const Record &record : *records)
                    ids.append(idOf(record));
                return ids;
            },
            [decode, encode](const QByteArray &data, const QSet<QString> &ids) -> std::optional<QByteArray> {
                auto records = Json::attempt([&] { return decode(data); });
                if (!records)
                    return std::nullopt;
                // Ids that match no record are ignored. Removing the last record hands encode an
                // empty list, which is not the same as the none returned for data that does not
                // decode.
                records->removeIf([&](const Record &record) { return ids.contains(idOf(record)); });
                return Json::attempt([&] { return encode(*records); });
            }};
}

// Price alerts: one rule per holding; a rule set aside as unreadable makes the list not whole.
UserList alertList()
{
    // Encoding writes only the rules that were decoded, so removing one rule from a partly
    // readable list would also lose the unreadable ones. With three readable rules and one
    // unreadable, both functions below therefore give none.
    const auto readable = [](const QByteArray &data) -> std::optional<PriceAlertRules::Readable> {
        auto decoded = Json::attempt([&] { return PriceAlertRules::decodeReadable(data); });
        return decoded && decoded->unreadable == 0 ? decoded : std::nullopt;
    };
    return {&Keys::priceAlerts, u"价格提醒"_s,
            [readable](const QByteArray &data) -> std::optional<QStringList> {
                const auto rules = readable(data);
                if (!rules)
                    return std::nullopt;
                QStringList ids;
                for (auto it = rules->rules.keyBegin(); it != rules->rules.keyEnd(); ++it)
                    ids.append(Identifiers::uuidText(*it));
                return ids;
            },
            [readable](const QByteArray &data, const QSet<QString> &ids) -> std::optional<QByteArray> {
                auto rules = readable(data);
                if (!rules)
                    return std::nullopt;
                // Rules are keyed by the holding's id, in the same text form that idOf() gives for
                // a Position.
                rules->rules.removeIf([&](const auto &entry) { return ids.contains(Identifiers::uuidText(entry.key())); });
                return Json::attempt([&] { return PriceAlertRules::encode(rules->rules); });
            }};
}

// The result points into the list passed in, so that list must outlive it; both callers pass a
// static one. The first entry with the key wins, and an unknown key gives null.
template<typename Entry>
const Entry *byKey(const QList<Entry> &entries, QStringView keyName)
{
    for (const Entry &entry : entries) {
        if (entry.key->name == keyName)
            return &entry;
    }
    return nullptr;
}

// The order of a QSet can differ from run to run; sorting makes equal sets encode alike.
QStringList sorted(const QSet<QString> &values)
{
    QStringList list(values.cbegin(), values.cend());
    list.sort();
    return list;
}

} // namespace

const QList<UserList> &userLists()
{
    static const QList<UserList> lists{
        recordList<Position>(Keys::positions, u"持仓数据"_s, &Positions::decode, &Positions::encode),
        recordList<TradeRecord>(Keys::tradeRecords, u"交易记录"_s, &TradeRecordStore::decode, &TradeRecordStore::encode),
        alertList(),
        recordList<WatchIndex>(Keys::watchIndices, u"自定义指数栏"_s, &WatchIndices::decode, &WatchIndices::encode),
    };
    return lists;
}

const UserList *userList(QStringView keyName)
{
    return byKey(userLists(), keyName);
}

// The two mock override entries share one title, so a title does not identify a choice; the key
// does.
const QList<Choice> &choices()
{
    // Titles as the settings window and the windows that set them say them.
    static const QList<Choice> all{
        {&Keys::notificationsEnabled, u"推送通知"_s, true},
        {&Keys::includeUSInReturn, u"总收益算入美股"_s, true},
        {&Keys::newsProviders, u"新闻源"_s, true},
        {&Keys::newsHoldingsOnly, u"只看持仓"_s, true},
        {&Keys::newsPushInterval, u"系统通知间隔"_s, true},
        {&Keys::returnAnimationEnabled, u"收益动画"_s, true},
        {&Keys::returnAnimationInterval, u"收益动画统计周期"_s, true},
        {&Keys::returnChangeBubbleEnabled, u"头顶涨跌气泡"_s, true},
        {&Keys::returnBubbleMarket, u"气泡跟随市场"_s, true},
        {&Keys::returnDisplayMode, u"宠物收益展示"_s, true},
        {&Keys::returnDisplayPositionID, u"展示个股"_s, true},
        {&Keys::priceColorStyle, u"涨跌颜色"_s, true},
        {&Keys::liveBroadcastEnabled, u"播报新闻"_s, true},
        {&Keys::broadcastReturnsEnabled, u"播报收益率"_s, true},
        {&Keys::broadcastHeadphonesOnly, u"仅在耳机播放"_s, true},
        {&Keys::broadcastNewsScope, u"资讯播报范围"_s, true},
        {&Keys::intradaySession, u"分时图的美股延长时段"_s, true},
        {&Keys::compactToolbarAlwaysVisible, u"固定显示快捷按钮"_s, false},
        {&Keys::expandedWindowStaysOnTop, u"主窗口置顶"_s, false},
        {&Keys::appearance, u"宠物"_s, false},
        {&Keys::animationSpeed, u"动画播放速度"_s, false},
        {&Keys::mockOverrideEnabled, u"锁定的收益率"_s, false},
        {&Keys::mockOverrideValue, u"锁定的收益率"_s, false},
    };
    return all;
}

const Choice *choice(QStringView keyName)
{
    return byKey(choices(), keyName);
}

bool sameStored(const QVariant &a, const QVariant &b)
{
    // Nothing stored and something stored differ before their bytes are looked at, so a stored
    // empty value is not taken for an absent one.
    if (a.isValid() != b.isValid())
        return false;
    return DataRecovery::bytesOf(a) == DataRecovery::bytesOf(b);
}

QByteArray SinceCopy::encode() const
{
    // Each key maps to its ids as a sorted array: the ids b and a under key k become
    // {"k":["a","b"]}.
    QJsonObject removedIDs;
    for (auto it = removed.cbegin(); it != removed.cend(); ++it)
        removedIDs.insert(it.key(), QJsonArray::fromStringList(sorted(it.value())));
    return Json::compact(QJsonObject{{u"changed"_s, QJsonArray::fromStringList(sorted(changed))},
                                     {u"removed"_s, removedIDs},
                                     {u"cleared"_s, QJsonArray::fromStringList(sorted(cleared))}});
}

std::optional<SinceCopy> SinceCopy::decode(const QByteArray &data)
{
    // All reading happens inside one attempt, so a failure in any part gives none instead of a
    // half-filled value.
    return Json::attempt([&] {
        const Json::ObjectReader reader(Json::parseObject(data));
        const auto asSet = [](const QStringList &list) { return QSet<QString>(list.cbegin(), list.cend()); };
        // The braces fill the members in order: changed, removed, cleared. The first and last have
        // the same type, so swapping them would still compile. The middle one starts empty and is
        // filled by the loop below; an id repeated in the data collapses into one.
        SinceCopy since{asSet(reader.stringList("changed"_L1)), {}, asSet(reader.stringList("cleared"_L1))};
        const QJsonObject removed = reader.objectAt("removed"_L1);
        for (auto it = removed.begin(); it != removed.end(); ++it)
            since.removed.insert(it.key(), asSet(Json::toStringList(it.value(), u"removed ids")));
        return since;
    });
}

} // namespace LastGoodCopy
