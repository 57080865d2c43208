#pragma once

#include "Foundation/Enumerations.h"
#include "Foundation/Settings.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

enum class TradeRecordType { buy, sell };

template<>
struct EnumTraits<TradeRecordType> {
    static constexpr std::array<EnumCase<TradeRecordType>, 2> cases{{
        {TradeRecordType::buy, QLatin1StringView("buy"), u"买入"},
        {TradeRecordType::sell, QLatin1StringView("sell"), u"卖出"},
    }};
};

enum class TradeRecordCategory { spot, futures };

template<>
struct EnumTraits<TradeRecordCategory> {
    static constexpr std::array<EnumCase<TradeRecordCategory>, 2> cases{{
        {TradeRecordCategory::spot, QLatin1StringView("spot"), u"现货"},
        {TradeRecordCategory::futures, QLatin1StringView("futures"), u"期货"},
    }};
};

// One entry of the trade journal.
struct TradeRecord {
    QUuid id = QUuid::createUuid();
    QDateTime date;
    TradeRecordType type = TradeRecordType::buy;
    std::optional<TradeRecordCategory> category = TradeRecordCategory::spot;
    QString name;
    QString symbol;
    double price = 0;
    std::optional<double> buyPrice;
    std::optional<double> sellPrice;
    double quantity = 0;
    double amount = 0;
    std::optional<QStringList> entryReasons;
    std::optional<QStringList> exitReasons;
    QString note;

    bool operator==(const TradeRecord &other) const = default;

    // Throws Json::DecodeError / Json::EncodeError.
    static TradeRecord decode(const QJsonValue &value);
    QJsonObject encode() const;
};

// Loading, saving and editing the whole journal, newest first.
namespace TradeRecordStore {

// Stable sort, later dates first.
QList<TradeRecord> sorted(QList<TradeRecord> records);

// Decodes a stored journal; throws Json::DecodeError (one bad record fails all).
QList<TradeRecord> decode(const QByteArray &json);
// Throws Json::EncodeError.
QByteArray encode(const QList<TradeRecord> &records);

// What load() found under the key.
struct LoadResult {
    QList<TradeRecord> records;
    // A value was stored but could not be read (it stays untouched).
    bool unreadable = false;
};
LoadResult loadDetailed(const Settings &settings, const SettingKey &key);
QList<TradeRecord> load(const Settings &settings, const SettingKey &key);

// Writes the sorted journal under the key. When it cannot be encoded nothing is
// written, the stored value stays, and false is returned.
bool persist(const QList<TradeRecord> &records, Settings &settings, const SettingKey &key);

QList<TradeRecord> upserting(const TradeRecord &record, QList<TradeRecord> records);
QList<TradeRecord> deleting(const TradeRecord &record, const QList<TradeRecord> &records);

std::optional<double> buyPrice(const TradeRecord &record);
std::optional<double> sellPrice(const TradeRecord &record);
std::optional<double> referenceProfit(const TradeRecord &record);

} // namespace TradeRecordStore
