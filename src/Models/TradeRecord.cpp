/*
 * Stores the trade journal as JSON and works out prices and profit for single records. Loading
 * runs through loadDetailed, which decodes and sorts the records and reports damaged data as a
 * flag; persist does the reverse and reports failure as false. The upserting and deleting
 * functions return new lists and save nothing, so a caller has to pass the result to persist.
 * Lists leave these functions newest first.
 */
#include "Models/TradeRecord.h"

#include "Foundation/StrictJson.h"
#include "Models/ModelsLog.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Unknown text throws with the key's name in the message, so a value with no matching case fails
// the record instead of turning into a default.
template<typename E>
E enumValue(const Json::ObjectReader &reader, QLatin1StringView key)
{
    const auto value = Enum::fromRawValue<E>(reader.string(key));
    if (!value)
        throw Json::DecodeError(QString(key) + u": unknown value"_s);
    return *value;
}

} // namespace

TradeRecord TradeRecord::decode(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    TradeRecord record;
    record.id = reader.uuid("id"_L1);
    record.date = reader.referenceDate("date"_L1);
    record.type = enumValue<TradeRecordType>(reader, "type"_L1);
    // A missing category is accepted and kept as nullopt, but one that is present must be a known
    // value, otherwise decoding throws.
    record.category = reader.has("category"_L1)
        ? std::optional(enumValue<TradeRecordCategory>(reader, "category"_L1))
        : std::nullopt;
    record.name = reader.string("name"_L1);
    record.symbol = reader.string("symbol"_L1);
    record.price = reader.number("price"_L1);
    record.buyPrice = reader.optionalNumber("buyPrice"_L1);
    record.sellPrice = reader.optionalNumber("sellPrice"_L1);
    record.quantity = reader.number("quantity"_L1);
    record.amount = reader.number("amount"_L1);
    record.entryReasons = reader.optionalStringList("entryReasons"_L1);
    record.exitReasons = reader.optionalStringList("exitReasons"_L1);
    record.note = reader.string("note"_L1);
    return record;
}

QJsonObject TradeRecord::encode() const
{
    QJsonObject object;
    object.insert("id"_L1, Json::uuid(id));
    object.insert("date"_L1, Json::referenceDate(date));
    object.insert("type"_L1, Enum::rawValue(type));
    if (category)
        object.insert("category"_L1, Enum::rawValue(*category));
    object.insert("name"_L1, name);
    object.insert("symbol"_L1, symbol);
    object.insert("price"_L1, Json::number(price));
    if (buyPrice)
        object.insert("buyPrice"_L1, Json::number(*buyPrice));
    if (sellPrice)
        object.insert("sellPrice"_L1, Json::number(*sellPrice));
    object.insert("quantity"_L1, Json::number(quantity));
    object.insert("amount"_L1, Json::number(amount));
    // An absent list leaves the key out while an empty list is written as an empty array, so the
    // two stay distinct in storage.
    if (entryReasons)
        object.insert("entryReasons"_L1, QJsonArray::fromStringList(*entryReasons));
    if (exitReasons)
        object.insert("exitReasons"_L1, QJsonArray::fromStringList(*exitReasons));
    object.insert("note"_L1, note);
    return object;
}

namespace TradeRecordStore {

QList<TradeRecord> sorted(QList<TradeRecord> records)
{
    // The stable sort keeps records with the same date in their given order, so repeated loading
    // and saving does not shuffle them.
    std::stable_sort(records.begin(), records.end(),
                     [](const TradeRecord &a, const TradeRecord &b) { return a.date > b.date; });
    return records;
}

QList<TradeRecord> decode(const QByteArray &json)
{
    return sorted(Json::decodeRecords<TradeRecord>(json));
}

QByteArray encode(const QList<TradeRecord> &records)
{
    return Json::encodeRecords(sorted(records));
}

LoadResult loadDetailed(const Settings &settings, const SettingKey &key)
{
    LoadResult result;
    // A key that was never written is an empty journal, not a damaged one, so unreadable stays
    // false.
    if (!settings.contains(key))
        return result;
    const std::optional<QByteArray> data = settings.readData(key);
    if (!data) {
        result.unreadable = true;
        return result;
    }
    try {
        // The assignment happens after decode has succeeded, so a failure leaves records empty and
        // not half filled.
        result.records = decode(*data);
    } catch (const Json::DecodeError &error) {
        qCDebug(lcModels).noquote() << key.name << u"unreadable:" << error.what();
        result.unreadable = true;
    }
    return result;
}

QList<TradeRecord> load(const Settings &settings, const SettingKey &key)
{
    // The unreadable flag is dropped here, so an empty list may also mean damaged data. Use
    // loadDetailed where saving over the old value would matter.
    return loadDetailed(settings, key).records;
}

bool persist(const QList<TradeRecord> &records, Settings &settings, const SettingKey &key)
{
    try {
        // encode finishes before setData is called, so when it throws, the value stored under the
        // key is left as it was.
        settings.setData(key, encode(records));
        return true;
    } catch (const Json::EncodeError &error) {
        qCDebug(lcModels).noquote() << key.name << u"not written, it cannot be encoded:" << error.what();
        return false;
    }
}

QList<TradeRecord> upserting(const TradeRecord &record, QList<TradeRecord> records)
{
    const auto it = std::find_if(records.begin(), records.end(), [&](const TradeRecord &r) { return r.id == record.id; });
    if (it != records.end())
        *it = record;
    else
        records.prepend(record);
    return sorted(std::move(records));
}

QList<TradeRecord> deleting(const TradeRecord &record, const QList<TradeRecord> &records)
{
    QList<TradeRecord> kept;
    for (const TradeRecord &r : records)
        if (r.id != record.id)
            kept.append(r);
    // An id that is not in the list removes nothing, and the result is just the sorted list.
    return sorted(std::move(kept));
}

std::optional<double> buyPrice(const TradeRecord &record)
{
    // An explicit buy price wins over the general price, which stands in for it on buy records
    // alone. sellPrice mirrors this for sells.
    if (record.buyPrice)
        return record.buyPrice;
    if (record.type == TradeRecordType::buy)
        return record.price;
    return std::nullopt;
}

std::optional<double> sellPrice(const TradeRecord &record)
{
    if (record.sellPrice)
        return record.sellPrice;
    if (record.type == TradeRecordType::sell)
        return record.price;
    return std::nullopt;
}

std::optional<double> referenceProfit(const TradeRecord &record)
{
    const auto buy = buyPrice(record);
    const auto sell = sellPrice(record);
    // Both sides must be known, so a plain buy without a sell price has no profit. The negated
    // test also rejects a NaN quantity.
    if (!buy || !sell || !(record.quantity > 0))
        return std::nullopt;
    // Bought at 10 and sold at 12 with quantity 100 gives 200; a loss comes out negative. The
    // recorded amount plays no part.
    return (*sell - *buy) * record.quantity;
}

} // namespace TradeRecordStore
