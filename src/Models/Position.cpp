/*
 * Reads and writes holdings as JSON and normalises the codes they carry. Position::decode and
 * encode handle one record, while the functions in Positions hand whole arrays to the Json
 * helpers. A finished entry goes through enteredSymbol, which runs storedSymbol first and then
 * asks exchangePrefix for a missing prefix.
 */
#include "Models/Position.h"

#include "Foundation/StrictJson.h"

#include <QJsonArray>

#include <algorithm>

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
    // An absent optional leaves its key out of the object instead of storing a zero, which would
    // read back as a real quantity or cost.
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

QString storedSymbol(const QString &symbol)
{
    QString out = symbol.trimmed();
    // This also keeps out[2] below within range.
    if (out.size() < 3)
        return out;
    const QString prefix = out.left(2).toLower();
    const bool numbered = prefix == u"sh"_s || prefix == u"sz"_s || prefix == u"hk"_s || prefix == u"bj"_s;
    // The digit test keeps a name such as "SHOP" from becoming "shOP"; "us" is exempt because US
    // tickers begin with letters.
    if ((numbered && out[2] >= u'0' && out[2] <= u'9') || prefix == u"us"_s)
        out.replace(0, 2, prefix);
    return out;
}

std::optional<QString> exchangePrefix(const QString &digits)
{
    // all_of is true for empty text, so the length test below is what rejects it and makes
    // digits[0] valid further down.
    const bool numeric = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!numeric || (digits.size() != 5 && digits.size() != 6))
        return std::nullopt;
    if (digits.size() == 5)
        return u"hk"_s;
    // 900 and 920 are matched before the switch, which has no case for a leading 9: 900901 gives
    // "sh", while 910000 gives nothing.
    if (digits.startsWith(u"900"_s))
        return u"sh"_s;
    if (digits.startsWith(u"920"_s))
        return u"bj"_s;
    switch (digits[0].unicode()) {
    case u'5':
    case u'6':
        return u"sh"_s;
    case u'0':
    case u'1':
    case u'2':
    case u'3':
        return u"sz"_s;
    case u'4':
    case u'8':
        return u"bj"_s;
    default:
        return std::nullopt;
    }
}

QString enteredSymbol(const QString &symbol)
{
    const QString stored = storedSymbol(symbol);
    // A code that already has a prefix contains letters, so exchangePrefix returns nothing and no
    // second prefix is added.
    if (const std::optional<QString> prefix = exchangePrefix(stored))
        return *prefix + stored;
    return stored;
}

} // namespace Positions

