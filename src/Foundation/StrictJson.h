#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QUuid>

#include <optional>
#include <stdexcept>
#include <vector>

// Strict decoding of stored records and service answers: a required key that
// is missing, null or of the wrong type fails the whole record; null reads as
// absent; integers must be exact; numbers must be finite and sane; every
// element of a list must decode.
namespace Json {

struct DecodeError : std::runtime_error {
    explicit DecodeError(const QString &message);
};

struct EncodeError : std::runtime_error {
    explicit EncodeError(const QString &message);
};

// Parses bytes that must hold one JSON document (object or array).
QJsonDocument parseDocument(const QByteArray &bytes);
QJsonObject parseObject(const QByteArray &bytes);
QJsonArray parseArray(const QByteArray &bytes);

// Typed reading of one JSON object.
class ObjectReader {
public:
    explicit ObjectReader(const QJsonValue &value);
    explicit ObjectReader(QJsonObject object) : m_object(std::move(object)) { }

    const QJsonObject &object() const { return m_object; }
    bool has(QLatin1StringView key) const; // present and not null

    QString string(QLatin1StringView key) const;
    std::optional<QString> optionalString(QLatin1StringView key) const;
    double number(QLatin1StringView key) const;
    std::optional<double> optionalNumber(QLatin1StringView key) const;
    qint64 integer(QLatin1StringView key) const;
    std::optional<qint64> optionalInteger(QLatin1StringView key) const;
    bool boolean(QLatin1StringView key) const;
    std::optional<bool> optionalBoolean(QLatin1StringView key) const;
    QJsonArray array(QLatin1StringView key) const;
    std::optional<QJsonArray> optionalArray(QLatin1StringView key) const;
    QJsonObject objectAt(QLatin1StringView key) const;
    std::optional<QJsonObject> optionalObject(QLatin1StringView key) const;
    QUuid uuid(QLatin1StringView key) const;
    // Seconds since 2001-01-01T00:00:00Z.
    QDateTime referenceDate(QLatin1StringView key) const;
    QStringList stringList(QLatin1StringView key) const;
    std::optional<QStringList> optionalStringList(QLatin1StringView key) const;

private:
    QJsonValue required(QLatin1StringView key) const;
    QJsonObject m_object;
};

// Value conversions shared by the reader and by list decoders.
QString toString(const QJsonValue &value, QStringView what);
double toNumber(const QJsonValue &value, QStringView what);
qint64 toInteger(const QJsonValue &value, QStringView what);
QStringList toStringList(const QJsonValue &value, QStringView what);

// Encoding: refuses non-finite and insane numbers instead of writing null.
QJsonValue number(double value);
QJsonValue referenceDate(const QDateTime &instant);
QJsonValue uuid(const QUuid &id);
QByteArray compact(const QJsonObject &object);
QByteArray compact(const QJsonArray &array);

// Every element must decode, or the whole list fails.
template<typename Decode>
auto decodeArray(const QJsonValue &value, Decode decode) -> std::vector<decltype(decode(QJsonValue()))>
{
    if (!value.isArray())
        throw DecodeError(QStringLiteral("expected an array"));
    std::vector<decltype(decode(QJsonValue()))> out;
    const QJsonArray array = value.toArray();
    out.reserve(size_t(array.size()));
    for (const QJsonValue &element : array)
        out.push_back(decode(element));
    return out;
}

// A stored list of records with static T::decode(QJsonValue) and T::encode():
// one bad element fails the whole list; encoding throws EncodeError.
template<typename T>
QList<T> decodeRecords(const QByteArray &json)
{
    QList<T> out;
    for (const QJsonValue &element : parseArray(json))
        out.append(T::decode(element));
    return out;
}

template<typename T>
QByteArray encodeRecords(const QList<T> &records)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.encode());
    return compact(array);
}

// Runs a decoder, turning a DecodeError into an absent value.
template<typename Decode>
auto attempt(Decode decode) noexcept -> std::optional<decltype(decode())>
{
    try {
        return decode();
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

// The same, telling the layer's category what could not be read and why
// (Foundation/Logging.h): for every place where unreadable means absent.
template<typename Decode>
auto attempt(const QLoggingCategory &category, QAnyStringView what, Decode decode) noexcept
    -> std::optional<decltype(decode())>
{
    try {
        return decode();
    } catch (const DecodeError &error) {
        qCDebug(category).noquote() << what.toString() << u"unreadable:" << error.what();
        return std::nullopt;
    }
}


} // namespace Json
