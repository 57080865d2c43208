/*
 * Turns JSON bytes into typed values and back, throwing instead of substituting a default. Bytes
 * pass through parseDocument(), which the object and array parsers build on, and an ObjectReader
 * then picks fields out by key. Its getters go through required() for presence and then a kind
 * check, while the optional ones ask has() first and hand over to the strict getter. Failures on
 * reading are DecodeErrors and refusals on writing are EncodeErrors, so callers can tell the two
 * apart.
 */
#include "Foundation/StrictJson.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Numbers.h"

#include <cmath>

namespace Json {

// The message is converted to UTF-8 and copied into the exception, so what() does not depend on
// the QString.
DecodeError::DecodeError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

EncodeError::EncodeError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QJsonDocument parseDocument(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Empty input ends here too, as it holds no document.
    if (error.error != QJsonParseError::NoError || document.isNull())
        throw DecodeError(QStringLiteral("malformed JSON: ") + error.errorString());
    return document;
}

QJsonObject parseObject(const QByteArray &bytes)
{
    const QJsonDocument document = parseDocument(bytes);
    if (!document.isObject())
        throw DecodeError(QStringLiteral("expected a JSON object"));
    return document.object();
}

QJsonArray parseArray(const QByteArray &bytes)
{
    const QJsonDocument document = parseDocument(bytes);
    if (!document.isArray())
        throw DecodeError(QStringLiteral("expected a JSON array"));
    return document.array();
}

QString toString(const QJsonValue &value, QStringView what)
{
    // The kind is tested first because Qt's toString() answers an empty string for any other kind,
    // which would pass for real data. The other conversions here test first for the same reason.
    if (!value.isString())
        throw DecodeError(what + QStringLiteral(": expected a string"));
    return value.toString();
}

double toNumber(const QJsonValue &value, QStringView what)
{
    if (!value.isDouble())
        throw DecodeError(what + QStringLiteral(": expected a number"));
    const auto sane = Numbers::sane(value.toDouble());
    if (!sane)
        throw DecodeError(what + QStringLiteral(": number out of range"));
    return *sane;
}

qint64 toInteger(const QJsonValue &value, QStringView what)
{
    const double number = toNumber(value, what);
    // For example, 3.0 passes, while 3.5 truncates to 3 and throws. The bound is 2^53, beyond
    // which a double can no longer hold every whole number.
    if (std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
        throw DecodeError(what + QStringLiteral(": expected a whole number"));
    // Asks the JSON value itself for the integer, with the checked double as fallback. The
    // fallback is computed on every call, so the range test has to stay ahead of it: converting a
    // double too large for qint64 is undefined.
    return value.toInteger(qint64(number));
}

QStringList toStringList(const QJsonValue &value, QStringView what)
{
    if (!value.isArray())
        throw DecodeError(what + QStringLiteral(": expected an array of strings"));
    QStringList out;
    // The first element that is not a string throws, so a partly filled list is never returned.
    for (const QJsonValue &element : value.toArray())
        out.append(toString(element, what));
    return out;
}

ObjectReader::ObjectReader(const QJsonValue &value)
{
    // Without this test a non-object would become an empty object, and the mistake would surface
    // later as a missing key.
    if (!value.isObject())
        throw DecodeError(QStringLiteral("expected a JSON object"));
    m_object = value.toObject();
}

bool ObjectReader::has(QLatin1StringView key) const
{
    // Qt gives undefined for a key that is not there and null for one written as null; both count
    // as missing.
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}

QJsonValue ObjectReader::required(QLatin1StringView key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        throw DecodeError(QString(key) + QStringLiteral(": required key missing"));
    return value;
}

QString ObjectReader::string(QLatin1StringView key) const
{
    // The QString made from the key is a temporary that lives until the call returns, long enough
    // for the view that toString() takes.
    return toString(required(key), QString(key));
}

std::optional<QString> ObjectReader::optionalString(QLatin1StringView key) const
{
    // Only a missing or null key gives nullopt. With {"a": null} the answer is nullopt, but with
    // {"a": 5} string() still throws, so a damaged optional field is not taken for an absent one.
    if (!has(key))
        return std::nullopt;
    return string(key);
}

double ObjectReader::number(QLatin1StringView key) const
{
    return toNumber(required(key), QString(key));
}

std::optional<double> ObjectReader::optionalNumber(QLatin1StringView key) const
{
    if (!has(key))
        return std::nullopt;
    return number(key);
}

qint64 ObjectReader::integer(QLatin1StringView key) const
{
    return toInteger(required(key), QString(key));
}

std::optional<qint64> ObjectReader::optionalInteger(QLatin1StringView key) const
{
    if (!has(key))
        return std::nullopt;
    return integer(key);
}

bool ObjectReader::boolean(QLatin1StringView key) const
{
    const QJsonValue value = required(key);
    // Numbers and text do not stand in for booleans: 1 and "true" both throw.
    if (!value.isBool())
        throw DecodeError(QString(key) + QStringLiteral(": expected a boolean"));
    return value.toBool();
}

std::optional<bool> ObjectReader::optionalBoolean(QLatin1StringView key) const
{
    if (!has(key))
        return std::nullopt;
    return boolean(key);
}

QJsonArray ObjectReader::array(QLatin1StringView key) const
{
    const QJsonValue value = required(key);
    if (!value.isArray())
        throw DecodeError(QString(key) + QStringLiteral(": expected an array"));
    return value.toArray();
}

std::optional<QJsonArray> ObjectReader::optionalArray(QLatin1StringView key) const
{
    if (!has(key))
        return std::nullopt;
    return array(key);
}

QJsonObject ObjectReader::objectAt(QLatin1StringView key) const
{
    const QJsonValue value = required(key);
    if (!value.isObject())
        throw DecodeError(QString(key) + QStringLiteral(": expected an object"));
    return value.toObject();
}

std::optional<QJsonObject> ObjectReader::optionalObject(QLatin1StringView key) const
{
    if (!has(key))
        return std::nullopt;
    return objectAt(key);
}

QUuid ObjectReader::uuid(QLatin1StringView key) const
{
    // A missing key or a non-string value has already thrown inside string(); this check is for
    // text that does not parse.
    const auto id = Identifiers::parseUuid(string(key));
    if (!id)
        throw DecodeError(QString(key) + QStringLiteral(": not a UUID"));
    return *id;
}

QDateTime ObjectReader::referenceDate(QLatin1StringView key) const
{
    // Counts from 2001, not from the Unix epoch: 86400 stands for 2001-01-02T00:00:00Z. Fractions
    // of a second are accepted as input, since number() does not ask for a whole value.
    const auto date = ReferenceDate::fromSeconds(number(key));
    if (!date)
        throw DecodeError(QString(key) + QStringLiteral(": date out of range"));
    return *date;
}

QStringList ObjectReader::stringList(QLatin1StringView key) const
{
    return toStringList(required(key), QString(key));
}

std::optional<QStringList> ObjectReader::optionalStringList(QLatin1StringView key) const
{
    if (!has(key))
        return std::nullopt;
    return stringList(key);
}

QJsonValue number(double value)
{
    // A null written in place of the number would read back as a missing key and fail the whole
    // record, so the error is raised at writing time.
    if (!Numbers::isSane(value))
        throw EncodeError(QStringLiteral("refusing to encode a non-finite or out-of-range number"));
    return QJsonValue(value);
}

QJsonValue referenceDate(const QDateTime &instant)
{
    if (!instant.isValid())
        throw EncodeError(QStringLiteral("refusing to encode an invalid date"));
    // This is the free number() above, so an instant whose seconds are out of range throws
    // EncodeError as well.
    return number(ReferenceDate::toSeconds(instant));
}

QJsonValue uuid(const QUuid &id)
{
    return Identifiers::uuidText(id);
}

QByteArray compact(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so the output follows that order and not the order of
    // insertion.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace Json
