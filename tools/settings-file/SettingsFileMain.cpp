// A settings file as the program reads and writes it, for tests that start
// the program on stored data and look at what a run left behind.
//
//   tallypup-settings-file check <settings file> [--ticks <ticks file>]
//     prints every stored key with the value it decodes to (read as the
//     program reads it), or why it does not decode, as one JSON object:
//     {"keys": {"<key>": {"value": …} or {"error": "…"}}, "unknownKeys": [...],
//      "ticks": {"<symbol>": {"tradingDayKey": …, "<session>": [prices…]}} or {"error": …}}
//     Exit status 0 when everything decodes, 1 when something does not.
//   tallypup-settings-file seed <settings file> <JSON object of key: value>
//     writes each value with the program's own writer: JSON data keys take
//     any JSON, the others a boolean, number, text or list of texts.
// Exit status 2 on misuse.
#include "Foundation/Identifiers.h"
#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Market/IntradayTickStore.h"
#include "Models/CurrencyRates.h"
#include "Models/News.h"
#include "Models/Position.h"
#include "Models/PriceAlert.h"
#include "Models/PriceColorStyle.h"
#include "Models/TradeRecord.h"
#include "Models/WatchIndex.h"
#include "Pet/PetAnimationSettings.h"
#include "Pet/PetAppearance.h"
#include "Store/Preference.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;

namespace {

// Raised when a stored value cannot be read as its key requires. check() catches it as a
// std::exception, together with any the decoders throw, and prints the message as that key's
// "error", so the text should make sense on its own.
struct Undecodable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns an empty optional into an Undecodable with the given message. It lets decodeKey treat
// readers that answer with an empty optional like decoders that throw. Only presence is tested, so
// a stored false or 0 passes.
template<typename T>
T present(std::optional<T> value, const char *what)
{
    if (!value)
        throw Undecodable(what);
    return std::move(*value);
}

// The raw bytes of a JSON key, before any decoding. The typed decoders below start from these.
QByteArray data(const Settings &settings, const SettingKey &key)
{
    return present(settings.readData(key), "not UTF-8 JSON bytes");
}

// Turns JSON bytes into a value for the report. Parse errors are not reported here, and anything
// that is not an array comes out as an object, so callers must pass well-formed JSON with an array
// or object at the top.
QJsonValue parsed(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// A preference read as the preferences part reads it.
template<typename T>
QJsonValue preference(const Settings &settings, const SettingKey &key)
{
    // An empty result here means the stored value is not acceptable. When T is itself an optional,
    // the inner one may still be empty, and that is a valid "nothing chosen".
    const T value = present(PreferenceFormat<T>::read(settings, key), "not a value this preference takes");
    // The branch is picked at compile time, because each one uses operations the other types lack.
    // A T that is neither an enum nor the provider set must be an optional.
    if constexpr (std::is_enum_v<T>) {
        return Enum::rawValue(value);
    } else if constexpr (std::is_same_v<T, std::set<NewsProvider>>) {
        // A std::set is walked in its own sorted order, so the names do not show the order in
        // which they were stored.
        QJsonArray names;
        for (NewsProvider provider : value)
            names.append(Enum::rawValue(provider));
        return names;
    } else {
        // A readable preference with nothing chosen prints as null under "value", which keeps it
        // apart from an "error".
        return value ? QJsonValue(PreferenceText<typename T::value_type>::text(*value)) : QJsonValue();
    }
}

// Decodes and re-encodes the settings under each name, so the report shows what the program makes
// of them and not the stored text. The names themselves are copied as they are. An exception from
// one entry fails the whole key.
QJsonValue appearanceSettings(const Settings &settings)
{
    const QJsonObject object = Json::parseObject(data(settings, Keys::appearanceAnimationSettings));
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), PetAnimationSettings::decode(it.value()).encode());
    return out;
}

// How each key with more than a plain value is read; the rest are read as their declared type.
QJsonValue decodeKey(const Settings &settings, const SettingKey &key)
{
    // Keys are told apart by name, and every special case returns before the switch at the end. A
    // key that needs more than its declared type has to be handled above that switch, or it is
    // printed as plain data.
    const QLatin1StringView name = key.name;
    // Decoding and encoding again runs the stored bytes through the program's own types. The
    // report therefore shows the value in the form the program would write.
    if (name == Keys::positions.name)
        return parsed(Positions::encode(Positions::decode(data(settings, key))));
    if (name == Keys::tradeRecords.name)
        return parsed(TradeRecordStore::encode(TradeRecordStore::decode(data(settings, key))));
    if (name == Keys::watchIndices.name)
        return parsed(WatchIndices::encode(WatchIndices::decode(data(settings, key))));
    if (name == Keys::currencyRates.name)
        return parsed(CurrencyRateCache::decode(data(settings, key)).encode());
    if (name == Keys::priceAlerts.name) {
        // Read as the program reads it: a band the editor could never make is set aside.
        const PriceAlertRules::Readable readable = PriceAlertRules::decodeReadable(data(settings, key));
        // decodeReadable counts bad rules instead of throwing, so the failure has to be raised
        // here. With three rules and one unreadable, the key gets an error and the other two are
        // not printed.
        if (readable.unreadable > 0)
            throw Undecodable("price alerts with rules the program sets aside");
        return parsed(PriceAlertRules::encode(readable.rules));
    }
    if (name == Keys::intradayTicks.name) {
        const IntradayTickStore::Decoded decoded = IntradayTickStore::decode(data(settings, key));
        // Loss shows in two ways: the whole data is unreadable, or single symbols were dropped.
        // Either one counts as a failure, even if other books were read.
        if (decoded.unreadable || !decoded.droppedSymbols.isEmpty())
            throw Undecodable("tick books that do not decode");
        // Only the number of books is given for this key. The prices are printed by ticks(), from
        // the file named on the command line.
        return int(decoded.books.size());
    }
    if (name == Keys::appearanceAnimationSettings.name)
        return appearanceSettings(settings);
    // The template argument must be the type the program keeps under the key, as it selects both
    // the reader and the printed form.
    if (name == Keys::priceColorStyle.name)
        return preference<PriceColorStyle>(settings, key);
    if (name == Keys::newsProviders.name)
        return preference<std::set<NewsProvider>>(settings, key);
    if (name == Keys::legacyNewsProvider.name)
        return preference<NewsProvider>(settings, key);
    if (name == Keys::returnBubbleMarket.name)
        return preference<ReturnBubbleMarket>(settings, key);
    if (name == Keys::returnDisplayMode.name)
        return preference<ReturnDisplayMode>(settings, key);
    // An optional type, so a readable value with no position chosen prints as null.
    if (name == Keys::returnDisplayPositionID.name)
        return preference<std::optional<QUuid>>(settings, key);
    if (name == Keys::broadcastNewsScope.name)
        return preference<BroadcastNewsScope>(settings, key);
    if (name == Keys::intradaySession.name)
        return preference<std::optional<USExtendedSession>>(settings, key);
    if (name == Keys::appearance.name) {
        const QString raw = present(settings.readString(key), "not text");
        // The pet is looked up only to prove that the text names one. The result is thrown away
        // and the stored text is printed.
        present(PetAppearance::fromRawValue(raw), "not a pet");
        return raw;
    }
    // The inner check runs first, so a value that is no text is reported as that and not as a bad
    // UUID. The id is printed as uuidText writes it, which need not match the stored spelling.
    if (name == Keys::analyticsInstallationID.name)
        return Identifiers::uuidText(present(Identifiers::parseUuid(present(settings.readString(key), "not text")),
                                             "not a UUID"));
    if (name == Keys::analyticsLastReportedDay.name) {
        const QString day = present(settings.readString(key), "not text");
        // The parse is only a check, and it covers the calendar too: 2025-02-30 has the right
        // shape but is no day.
        if (!QDate::fromString(day, u"yyyy-MM-dd"_s).isValid())
            throw Undecodable("not a day");
        return day;
    }
    // Keys without a rule of their own are read by declared type. There is no default case, so a
    // compiler that warns about unhandled enumerators can point here when a type is added.
    switch (key.type) {
    case SettingType::Bool: return present(settings.readBool(key), "not a truth value");
    // Printed as a double, which holds whole numbers exactly up to 9007199254740992 in size.
    case SettingType::Integer: return double(present(settings.readInteger(key), "not a whole number"));
    case SettingType::Double: return present(settings.readDouble(key), "not a finite number");
    case SettingType::String: return present(settings.readString(key), "not text");
    case SettingType::StringList: return QJsonArray::fromStringList(present(settings.readStringList(key), "not a list"));
    // The bytes go through Json::parseDocument first because parsed() does not report malformed
    // input itself.
    case SettingType::JsonData: return parsed(Json::parseDocument(data(settings, key)).toJson());
    }
    throw Undecodable("unknown kind");
}

// Prints a separate ticks file, with the same test for loss as the intraday key in decodeKey.
// Failures come back as an "error" object and clear ok. It never sets ok to true, so a failure
// found earlier by check() is kept.
QJsonObject ticks(const QString &path, bool &ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ok = false;
        return {{u"error"_s, QString(u"cannot read "_s + path)}};
    }
    const IntradayTickStore::Decoded decoded = IntradayTickStore::decode(file.readAll());
    if (decoded.unreadable || !decoded.droppedSymbols.isEmpty()) {
        ok = false;
        // The dropped symbols are listed by name, which shows which books were lost while the rest
        // could be read.
        return {{u"error"_s, QString(u"does not decode; dropped: "_s + decoded.droppedSymbols.join(u", "_s))}};
    }
    QJsonObject out;
    for (auto book = decoded.books.cbegin(); book != decoded.books.cend(); ++book) {
        // The day key shares one object with the sessions. No session's raw value may be
        // "tradingDayKey", because insert() would replace the day.
        QJsonObject sessions{{u"tradingDayKey"_s, book->tradingDayKey}};
        for (auto series = book->sessions.cbegin(); series != book->sessions.cend(); ++series) {
            // Prices keep the order of the series, and a session without ticks still appears, with
            // an empty list.
            QJsonArray prices;
            for (const IntradayTick &tick : series->ticks)
                prices.append(tick.price);
            sessions.insert(Enum::rawValue(series.key()), prices);
        }
        out.insert(book.key(), sessions);
    }
    return out;
}

// Writes to stderr so that stdout carries nothing but the JSON report, and returns the misuse
// status for callers to pass on.
int usage()
{
    std::fprintf(stderr, "usage: tallypup-settings-file check <settings file> [--ticks <ticks file>]\n"
                         "       tallypup-settings-file seed <settings file> <JSON object of key: value>\n");
    return 2;
}

// Stores one value through the setter for the key's type. The result is false when the JSON kind
// does not fit or the setter refuses, and seed() then stops before commit.
bool seedValue(Settings &settings, const SettingKey &key, const QJsonValue &value)
{
    switch (key.type) {
    case SettingType::JsonData:
        // Tested before writing, because only an object or an array can be handed to Json::compact
        // here.
        if (!value.isObject() && !value.isArray())
            return false;
        settings.setData(key, value.isObject() ? Json::compact(value.toObject()) : Json::compact(value.toArray()));
        return true;
    case SettingType::Bool:
        // Here the value is set first and its kind judged afterwards. The text "yes" sets false
        // and returns false, so the result must be checked before committing.
        settings.setBool(key, value.toBool());
        return value.isBool();
    case SettingType::Integer:
        settings.setInteger(key, qint64(value.toDouble()));
        return value.isDouble();
    case SettingType::Double:
        // A value that is not a number is never passed on, and setDouble can still refuse one that
        // is.
        return value.isDouble() && settings.setDouble(key, value.toDouble());
    case SettingType::String:
        settings.setString(key, value.toString());
        return value.isString();
    case SettingType::StringList:
        settings.setStringList(key, value.toVariant().toStringList());
        return value.isArray();
    }
    return false;
}

int seed(const QString &path, const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Malformed text parses to a null document, which is no object either, so bad JSON and a
    // top-level array both end as misuse.
    if (!document.isObject())
        return usage();
    Settings settings(path);
    const QJsonObject values = document.object();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // The view borrows the bytes of a temporary that lives only until the end of this
        // statement, so the lookup has to stay in the same expression.
        const SettingKey *key = Keys::find(QLatin1StringView(it.key().toLatin1()));
        if (!key || !seedValue(settings, *key, it.value())) {
            std::fprintf(stderr, "cannot seed %s\n", qPrintable(it.key()));
            // Stops at the first key that fails and leaves without a commit. QJsonObject iterates
            // in key order, so that is the first by name, not by position in the argument.
            return 2;
        }
    }
    // One commit after all values were accepted. A failed write gives status 1, which keeps it
    // apart from the 2 for bad input.
    if (!settings.commit()) {
        std::fprintf(stderr, "%s\n", qPrintable(settings.lastError()));
        return 1;
    }
    return 0;
}

int check(const QString &path, const QString &ticksPath)
{
    // QSettings opens a missing path as if it were an empty file. Without this test a mistyped
    // path could pass as settings with nothing wrong in them.
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "no settings file at %s\n", qPrintable(path));
        return 2;
    }
    const Settings settings(path);
    bool ok = true;
    QJsonObject keys;
    for (const SettingKey &key : Keys::all()) {
        // Keys that are not stored are left out of the report and do not count as failures.
        if (!settings.contains(key))
            continue;
        // The try is inside the loop, so one bad value is recorded under its key and the remaining
        // keys are still read.
        try {
            keys.insert(QString(key.name), QJsonObject{{u"value"_s, decodeKey(settings, key)}});
        } catch (const std::exception &error) {
            ok = false;
            keys.insert(QString(key.name), QJsonObject{{u"error"_s, QString::fromUtf8(error.what())}});
        }
    }
    QJsonArray unknown;
    // The loop above asks only for known keys, so names the program does not know have to be found
    // by listing the file. This second reader is used for names alone.
    const QSettings raw(path, QSettings::IniFormat);
    for (const QString &name : raw.allKeys()) {
        if (!Keys::find(QLatin1StringView(name.toLatin1()))) {
            unknown.append(name);
            ok = false;
        }
    }
    QJsonObject report{{u"keys"_s, keys}, {u"unknownKeys"_s, unknown}};
    // Must run before the status is chosen, because it can clear ok. The report is printed either
    // way, so a status of 1 comes with its reasons.
    if (!ticksPath.isEmpty())
        report.insert(u"ticks"_s, ticks(ticksPath, ok));
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name, so that the command is at position 0.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Needs exactly a path and the JSON text after the command. "seed" with any other count falls
    // through to the next test and ends in the usage text.
    if (arguments.size() == 3 && arguments.at(0) == u"seed")
        return seed(arguments.at(1), arguments.at(2).toUtf8());
    // The empty test comes first because takeFirst() needs an element. It also removes "check",
    // leaving the path and the option.
    if (arguments.isEmpty() || arguments.takeFirst() != u"check")
        return usage();
    QString ticksPath;
    // The option may stand before or after the settings path. From s.ini --ticks t.json, at is 1,
    // t.json is taken, and removing two entries leaves s.ini. A trailing --ticks without a file
    // stays in the list, so the count below refuses it.
    if (const qsizetype at = arguments.indexOf(u"--ticks"_s); at >= 0 && at + 1 < arguments.size()) {
        ticksPath = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    if (arguments.size() != 1)
        return usage();
    return check(arguments.first(), ticksPath);
}
