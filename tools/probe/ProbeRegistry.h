#pragma once

#include "Foundation/Enumerations.h"
#include "Foundation/StrictJson.h"
#include "Models/Position.h"
#include "Store/Import/ScreenshotHoldings.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// The probe's calls: each has a name (Type.member), a one-line summary, an
// example request (used by the self-check and the generated docs/probe.md)
// and a handler from arguments to a JSON result.
namespace Probe {

struct Error : std::runtime_error {
    explicit Error(const QString &message);
};

using Handler = std::function<QJsonValue(const QJsonObject &arguments)>;

struct Call {
    QString name;
    QString summary;
    QString exampleArguments; // JSON object text, without the "call" member
    Handler handler;
};

// Registers calls at static-initialisation time.
struct Registrar {
    Registrar(std::initializer_list<Call> calls);
};

const std::vector<Call> &calls();
const Call *find(const QString &name);

// One request line in, one response line out (without the newline).
QByteArray handleLine(const QByteArray &line);

// The request line of a call's example.
QByteArray exampleRequest(const Call &call);

// Markdown listing of every call with its example and the example's answer.
QString markdown();

// Argument helpers: each throws Error naming the argument when it is missing
// or of the wrong kind.
QJsonValue required(const QJsonObject &arguments, QLatin1StringView key);
QString string(const QJsonObject &arguments, QLatin1StringView key);
std::optional<QString> optionalString(const QJsonObject &arguments, QLatin1StringView key);
// A number, or the text "nan", "inf", "-inf" or "-0" (JSON has no NaN or
// infinities, and a JSON reader folds -0 into 0).
double number(const QJsonObject &arguments, QLatin1StringView key);
// A whole number a count, index or minute can hold (|n| < 2^31); anything else,
// nan and inf included, is an error naming the argument.
int integer(const QJsonObject &arguments, QLatin1StringView key);
std::optional<double> optionalNumber(const QJsonObject &arguments, QLatin1StringView key);
// The same for a number inside an array or object: nullopt when it is neither a
// number nor one of those texts.
std::optional<double> numberValue(const QJsonValue &value);
bool boolean(const QJsonObject &arguments, QLatin1StringView key);
QJsonObject object(const QJsonObject &arguments, QLatin1StringView key);
QJsonArray array(const QJsonObject &arguments, QLatin1StringView key);
QDateTime instant(const QJsonObject &arguments, QLatin1StringView key);
std::optional<QDateTime> optionalInstant(const QJsonObject &arguments, QLatin1StringView key);
QUuid uuid(const QJsonObject &arguments, QLatin1StringView key);
// An IANA time zone by its id ("Asia/Shanghai").
QTimeZone timeZone(const QJsonObject &arguments, QLatin1StringView key);

// An enumeration given by its raw value.
template<typename E>
E enumeration(const QJsonObject &arguments, QLatin1StringView key)
{
    const QString text = string(arguments, key);
    const auto value = Enum::fromRawValue<E>(text);
    if (!value)
        throw Error(QStringLiteral("unknown value for \"") + QString(key) + QStringLiteral("\": ") + text);
    return *value;
}

// Runs a decoder over request data; a record that does not decode (or a value
// that cannot be encoded back) becomes a probe error naming what it was.
template<typename Decode>
auto decoded(const QString &what, Decode decode)
{
    try {
        return decode();
    } catch (const Json::DecodeError &error) {
        throw Error(what + QStringLiteral(" does not decode: ") + QString::fromUtf8(error.what()));
    } catch (const Json::EncodeError &error) {
        throw Error(what + QStringLiteral(" cannot be encoded: ") + QString::fromUtf8(error.what()));
    }
}

// A list of holdings in their stored form.
QList<Position> positions(const QJsonObject &arguments, QLatin1StringView key);

// Rows a screenshot's table left out, optional: each a name, or an object
// {"name", "code", "value", "change", "changeText", "changeColumn", "cause"}
// with any of them ("cause": "cutByEdge", "unsureSign" or "unsure").
QList<PositionScreenshotOCR::UnreadRow> unreadRows(const QJsonObject &arguments, QLatin1StringView key);
// Whether the list goes on beyond the picture, optional: {"above", "below", "counted"}.
PositionScreenshotOCR::ListContinues listContinues(const QJsonObject &arguments, QLatin1StringView key);

// Result helpers.
QJsonValue optional(const std::optional<double> &value);
QJsonValue optional(const std::optional<QString> &value);
QJsonValue instantValue(const QDateTime &instant);

} // namespace Probe
