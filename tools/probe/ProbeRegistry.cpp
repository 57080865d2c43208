#include "ProbeRegistry.h"

#include "Foundation/Identifiers.h"
#include "Foundation/StrictJson.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Probe {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {
std::vector<Call> &registry()
{
    static std::vector<Call> all;
    return all;
}
} // namespace

Registrar::Registrar(std::initializer_list<Call> list)
{
    for (const Call &call : list)
        registry().push_back(call);
}

const std::vector<Call> &calls()
{
    auto &all = registry();
    std::stable_sort(all.begin(), all.end(), [](const Call &a, const Call &b) { return a.name < b.name; });
    return all;
}

const Call *find(const QString &name)
{
    for (const Call &call : registry())
        if (call.name == name)
            return &call;
    return nullptr;
}

QByteArray handleLine(const QByteArray &line)
{
    QJsonObject response;
    try {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            throw Error(QStringLiteral("malformed request: expected one JSON object per line"));
        const QJsonObject request = document.object();
        if (!request.value(QLatin1StringView("call")).isString())
            throw Error(QStringLiteral("missing \"call\""));
        const QString name = request.value(QLatin1StringView("call")).toString();
        const Call *call = find(name);
        if (!call)
            throw Error(QStringLiteral("unknown call: ") + name);
        QJsonObject arguments = request;
        arguments.remove(QLatin1StringView("call"));
        response.insert(QLatin1StringView("ok"), true);
        response.insert(QLatin1StringView("result"), call->handler(arguments));
    } catch (const std::exception &error) {
        response = QJsonObject();
        response.insert(QLatin1StringView("ok"), false);
        response.insert(QLatin1StringView("error"), QString::fromUtf8(error.what()));
    }
    return QJsonDocument(response).toJson(QJsonDocument::Compact);
}

QByteArray exampleRequest(const Call &call)
{
    // The example's members follow the "call" member on the same line.
    QByteArray request = "{\"call\":\"" + call.name.toUtf8() + "\"";
    const QByteArray example = call.exampleArguments.toUtf8().trimmed();
    if (example.size() > 2)
        request += "," + example.mid(1, example.size() - 2);
    return request + "}";
}

QString markdown()
{
    QString out = QStringLiteral(
        "# tallypup-probe\n\n"
        "`tallypup-probe` reads one JSON request per line on standard input and answers each with one JSON line:\n"
        "`{\"ok\": true, \"result\": …}` or `{\"ok\": false, \"error\": \"…\"}`. A malformed line gets an error line and the probe "
        "goes on.\n\n"
        "Requests name the function in `\"call\"` and pass its arguments by label. Records travel in their stored JSON "
        "form, instants as ISO-8601 UTC text (`2026-03-09T07:59:00Z`), enumeration values by case name, absent values as "
        "`null`. A numeric argument, and a number inside an argument's array or object, also takes the texts `\"nan\"`, "
        "`\"inf\"`, `\"-inf\"` and `\"-0\"`, which JSON cannot carry as numbers.\n\n"
        "`tallypup-probe --doc` prints this page; `tallypup-probe --self-check` runs every example below.\n\n"
        "Generated from the probe's own registry; do not edit by hand.\n\n");
    QString section;
    for (const Call &call : calls()) {
        const QString type = call.name.section(u'.', 0, 0);
        if (type != section) {
            section = type;
            out += QStringLiteral("## ") + type + QStringLiteral("\n\n");
        }
        const QByteArray request = Probe::exampleRequest(call);
        out += QStringLiteral("### `") + call.name + QStringLiteral("`\n\n") + call.summary + QStringLiteral("\n\n```\n")
            + QString::fromUtf8(request) + QStringLiteral("\n") + QString::fromUtf8(handleLine(request))
            + QStringLiteral("\n```\n\n");
    }
    return out;
}

QJsonValue required(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = arguments.value(key);
    if (value.isUndefined())
        throw Error(QStringLiteral("missing argument \"") + QString(key) + u'"');
    return value;
}

namespace {
[[noreturn]] void wrongType(QLatin1StringView key, const char *expected)
{
    throw Error(QStringLiteral("argument \"") + QString(key) + QStringLiteral("\" must be ") + QString::fromLatin1(expected));
}
} // namespace

QString string(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = required(arguments, key);
    if (!value.isString())
        wrongType(key, "a string");
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = arguments.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongType(key, "a string or null");
    return value.toString();
}

namespace {
// JSON has no NaN or infinities, and its readers fold -0 into 0: those come as text.
std::optional<double> specialNumber(const QJsonValue &value)
{
    const QString text = value.toString();
    if (text == QLatin1StringView("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1StringView("inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1StringView("-inf"))
        return -std::numeric_limits<double>::infinity();
    if (text == QLatin1StringView("-0"))
        return -0.0;
    return std::nullopt;
}
} // namespace

std::optional<double> numberValue(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    return specialNumber(value);
}

double number(const QJsonObject &arguments, QLatin1StringView key)
{
    if (const auto value = numberValue(required(arguments, key)))
        return *value;
    wrongType(key, "a number, \"nan\", \"inf\", \"-inf\" or \"-0\"");
}

int integer(const QJsonObject &arguments, QLatin1StringView key)
{
    const double value = number(arguments, key);
    if (!(std::abs(value) < 2147483648.0) || value != std::trunc(value))
        wrongType(key, "a whole number");
    return int(value);
}

std::optional<double> optionalNumber(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = arguments.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (const auto number = numberValue(value))
        return number;
    wrongType(key, "a number, \"nan\", \"inf\", \"-inf\", \"-0\" or null");
}

bool boolean(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = required(arguments, key);
    if (!value.isBool())
        wrongType(key, "true or false");
    return value.toBool();
}

QJsonObject object(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = required(arguments, key);
    if (!value.isObject())
        wrongType(key, "an object");
    return value.toObject();
}

QJsonArray array(const QJsonObject &arguments, QLatin1StringView key)
{
    const QJsonValue value = required(arguments, key);
    if (!value.isArray())
        wrongType(key, "an array");
    return value.toArray();
}

QDateTime instant(const QJsonObject &arguments, QLatin1StringView key)
{
    const auto parsed = ReferenceDate::parseIso(string(arguments, key));
    if (!parsed)
        wrongType(key, "an ISO-8601 instant with a zone, e.g. 2026-03-09T07:59:00Z");
    return *parsed;
}

std::optional<QDateTime> optionalInstant(const QJsonObject &arguments, QLatin1StringView key)
{
    if (!optionalString(arguments, key))
        return std::nullopt;
    return instant(arguments, key);
}

QTimeZone timeZone(const QJsonObject &arguments, QLatin1StringView key)
{
    const QString id = string(arguments, key);
    const QTimeZone out(id.toUtf8());
    if (!out.isValid())
        throw Error(QStringLiteral("unknown time zone: ") + id);
    return out;
}

QUuid uuid(const QJsonObject &arguments, QLatin1StringView key)
{
    const auto parsed = Identifiers::parseUuid(string(arguments, key));
    if (!parsed)
        wrongType(key, "a UUID");
    return *parsed;
}

QList<Position> positions(const QJsonObject &arguments, QLatin1StringView key)
{
    return decoded(QString(key), [&] { return Positions::decode(Json::compact(array(arguments, key))); });
}

QList<PositionScreenshotOCR::UnreadRow> unreadRows(const QJsonObject &arguments, QLatin1StringView key)
{
    QList<PositionScreenshotOCR::UnreadRow> rows;
    if (!arguments.contains(key))
        return rows;
    for (const QJsonValue &value : array(arguments, key)) {
        if (value.isString()) {
            rows.append(PositionScreenshotOCR::UnreadRow::named(value.toString()));
            continue;
        }
        if (!value.isObject())
            wrongType(key, "an array of names or objects");
        const QJsonObject row = value.toObject();
        PositionScreenshotOCR::UnreadRow unread;
        unread.name = row.value(QLatin1StringView("name")).toString();
        unread.code = row.value(QLatin1StringView("code")).toString();
        unread.value = optionalNumber(row, QLatin1StringView("value"));
        unread.change = optionalNumber(row, QLatin1StringView("change"));
        unread.changeText = row.value(QLatin1StringView("changeText")).toString();
        unread.changeColumn = row.value(QLatin1StringView("changeColumn")).toString();
        const QString cause = row.value(QLatin1StringView("cause")).toString();
        if (cause == QLatin1StringView("cutByEdge"))
            unread.cause = PositionScreenshotOCR::UnreadCause::cutByEdge;
        else if (cause == QLatin1StringView("unsureSign"))
            unread.cause = PositionScreenshotOCR::UnreadCause::unsureSign;
        else if (!cause.isEmpty() && cause != QLatin1StringView("unsure"))
            wrongType(key, "rows whose \"cause\" is cutByEdge, unsureSign or unsure");
        rows.append(unread);
    }
    return rows;
}

PositionScreenshotOCR::ListContinues listContinues(const QJsonObject &arguments, QLatin1StringView key)
{
    if (!arguments.contains(key))
        return {};
    const QJsonObject continues = object(arguments, key);
    return {continues.value(QLatin1StringView("above")).toBool(), continues.value(QLatin1StringView("below")).toBool(),
            continues.value(QLatin1StringView("counted")).toBool()};
}

QJsonValue optional(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue optional(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue instantValue(const QDateTime &instant)
{
    return ReferenceDate::isoText(instant);
}

} // namespace Probe
