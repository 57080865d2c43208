#include "Models/Position.h"

#include "Foundation/StrictJson.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

Position Position::decode(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    Position position;
    position.id = reader.uuid("id"_L1);
    position.name = reader.string("name"_L1);
    position.value = reader.number("value"_L1);
    position.change = reader.number("change"_L1);
    position.symbol = reader.optionalString("symbol"_L1);
    position.quantity = reader.optionalNumber("quantity"_L1);
    position.costPrice = reader.optionalNumber("costPrice"_L1);
    return position;
}

QJsonObject Position::encode() const
{
    QJsonObject object;
    object.insert("id"_L1, Json::uuid(id));
    object.insert("name"_L1, name);
    object.insert("value"_L1, Json::number(value));
    object.insert("change"_L1, Json::number(change));
    if (symbol)
        object.insert("symbol"_L1, *symbol);
    if (quantity)
        object.insert("quantity"_L1, Json::number(*quantity));
    if (costPrice)
        object.insert("costPrice"_L1, Json::number(*costPrice));
    return object;
}

namespace Positions {

QList<Position> decode(const QByteArray &json)
{
    return Json::decodeRecords<Position>(json);
}

QByteArray encode(const QList<Position> &positions)
{
    return Json::encodeRecords(positions);
}

QList<Position> fromList(std::span<const Listed> list)
{
    QList<Position> out;
    for (const Listed &listed : list) {
        Position position;
        position.name = QString::fromUtf16(listed.name);
        position.symbol = QString::fromUtf16(listed.symbol);
        position.value = listed.value;
        position.change = listed.change;
        out.append(position);
    }
    return out;
}

} // namespace Positions

