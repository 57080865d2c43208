// Probe calls for the market clock: calendars, the session resolver, the US
// extended sessions and the intraday tick store.
#include "ProbeRegistry.h"

#include "Foundation/StrictJson.h"
#include "Market/IntradayTickStore.h"
#include "Market/MarketHolidayCalendar.h"
#include "Market/MarketSessionResolver.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sorting makes the output independent of the order in which the set iterates, so replies can be
// compared between runs. Keys written like 2026-03-03 sort by date when sorted as text.
QJsonArray sortedKeys(const DayKeySet &set)
{
    QStringList keys(set.cbegin(), set.cend());
    keys.sort();
    return QJsonArray::fromStringList(keys);
}

// Gives the lower-case case name. The cny case leaves the switch for the shared return at the end,
// so a value outside the three cases would be reported as cny too.
QString currencyCase(PositionCurrency currency)
{
    switch (currency) {
    case PositionCurrency::usd:
        return u"usd"_s;
    case PositionCurrency::hkd:
        return u"hkd"_s;
    case PositionCurrency::cny:
        break;
    }
    return u"cny"_s;
}

// Shared by the calls that work on one extended session. An unknown name throws here, so the store
// functions only receive a real enum value.
USExtendedSession session(const QJsonObject &arguments)
{
    const QString raw = Probe::string(arguments, "session"_L1);
    const auto value = Enum::fromRawValue<USExtendedSession>(raw);
    if (!value)
        throw Probe::Error(u"argument \"session\" must be overnight, preMarket or afterHours"_s);
    return *value;
}

// The document argument: a JSON object of books, or any text taken as the stored bytes.
QByteArray documentBytes(const QJsonObject &arguments)
{
    // A text is passed on as its UTF-8 bytes without being parsed, so broken JSON can reach the
    // decoder and its handling be observed. An object is only a convenience and is written out
    // compactly first; other types are refused.
    const QJsonValue value = Probe::required(arguments, "document"_L1);
    if (value.isString())
        return value.toString().toUtf8();
    if (!value.isObject())
        throw Probe::Error(u"argument \"document\" must be an object of books or the stored text"_s);
    return Json::compact(value.toObject());
}

// Goes through the store's own encoder and parses the result, so callers see the stored form
// rather than a second description of it. Books the encoder cannot write raise an error instead of
// an empty reply.
QJsonObject booksJson(const IntradayBooks &books)
{
    const std::optional<QByteArray> encoded = IntradayTickStore::encode(books);
    if (!encoded)
        throw Probe::Error(u"the books cannot be encoded"_s);
    return Json::parseObject(*encoded);
}

// One book travels in its stored form; decoding reuses the document's rules.
std::optional<IntradaySeriesBook> optionalBook(const QJsonObject &arguments)
{
    // Missing and null both mean "no book yet", which record accepts as a starting point and chart
    // refuses.
    const QJsonValue value = arguments.value("book"_L1);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // The book is wrapped as a document with one entry whose symbol is "book". If the decoder
    // drops that entry, no books remain, and this is how a malformed book is noticed.
    const IntradayTickStore::Decoded decoded = IntradayTickStore::decode(Json::compact(QJsonObject{{"book"_L1, value}}));
    if (decoded.books.isEmpty())
        throw Probe::Error(u"argument \"book\" is not a stored tick book"_s);
    return decoded.books.first();
}

QJsonValue bookJson(const IntradaySeriesBook &book)
{
    return booksJson(IntradayBooks{{u"book"_s, book}}).value("book"_L1);
}

QJsonValue resolveSession(const QJsonObject &arguments)
{
    const std::optional<QString> symbol = Probe::optionalString(arguments, "symbol"_L1);
    // Region and badge are both worked out from the same optional symbol. The registered example,
    // 01:00 UTC on 9 March 2026, is still Sunday evening, 21:00, in New York.
    const MarketSessionBadge badge = MarketSessionResolver::session(symbol, Probe::instant(arguments, "at"_L1));
    return QJsonObject{
        {"region"_L1, Enum::rawValue(MarketSessionResolver::region(symbol))},
        {"phase"_L1, Enum::rawValue(badge.phase)},
        {"label"_L1, badge.label()},
        {"color"_L1, badge.color().name(QColor::HexArgb)},
        {"shouldRefreshLatestPrice"_L1, MarketSessionPhases::shouldRefreshLatestPrice(badge.phase)},
        {"marketName"_L1, badge.marketName},
        {"detail"_L1, badge.detail},
        {"isHolidayDataStale"_L1, badge.isHolidayDataStale},
    };
}

QJsonValue calendarYear(const QJsonObject &arguments)
{
    const double number = Probe::number(arguments, "year"_L1);
    // Checked before the cast, so 2026.5 is refused rather than cut to 2026 and the int conversion
    // cannot overflow. The limits keep the year within four digits.
    if (number != std::floor(number) || number < 1 || number > 9999)
        throw Probe::Error(u"argument \"year\" must be a whole year from 1 to 9999"_s);
    const int year = int(number);
    using namespace MarketHolidayCalendar;
    // The mainland and Hong Kong days are picked out of complete sets, while the US days are
    // requested for the year directly. isAsiaCovered goes with them so that an empty Asian list
    // can be told from a year the data does not cover.
    return QJsonObject{
        {"year"_L1, year},
        {"isAsiaCovered"_L1, isAsiaCovered(year)},
        {"mainlandHolidays"_L1, sortedKeys(daysIn(mainlandHolidays(), year))},
        {"hongKongHolidays"_L1, sortedKeys(daysIn(hongKongHolidays(), year))},
        {"hongKongHalfDays"_L1, sortedKeys(daysIn(hongKongHalfDays(), year))},
        {"usHolidays"_L1, sortedKeys(usHolidays(year))},
        {"usEarlyCloseDays"_L1, sortedKeys(usEarlyCloseDays(year))},
    };
}

// A malformed day key gives null, but an unknown session throws. The registered example,
// 2026-03-09, is the Monday after US clocks go forward, which tests the conversion from New York
// time.
QJsonValue window(const QJsonObject &arguments)
{
    const auto span = IntradayTickStore::sessionWindow(Probe::string(arguments, "tradingDayKey"_L1), session(arguments));
    if (!span)
        return QJsonValue::Null;
    return QJsonObject{{"start"_L1, Probe::instantValue(span->start)}, {"end"_L1, Probe::instantValue(span->end)}};
}

// Damage is reported, not thrown: the reply holds the books that survived decoding, the symbols
// dropped and whether the document was unreadable.
QJsonValue load(const QJsonObject &arguments)
{
    const IntradayTickStore::Decoded decoded = IntradayTickStore::decode(documentBytes(arguments));
    return QJsonObject{
        {"books"_L1, booksJson(decoded.books)},
        {"droppedSymbols"_L1, QJsonArray::fromStringList(decoded.droppedSymbols)},
        {"unreadable"_L1, decoded.unreadable},
    };
}

// Nothing is kept between calls; to record several prices, pass each returned book into the next
// call. The registered example is 23:00:30 on 2 March in New York, yet its book is for 2026-03-03,
// since an overnight session belongs to the day that follows.
QJsonValue record(const QJsonObject &arguments)
{
    return bookJson(IntradayTickStore::record(optionalBook(arguments), Probe::number(arguments, "price"_L1),
                                              Probe::instant(arguments, "at"_L1), session(arguments)));
}

QJsonValue prune(const QJsonObject &arguments)
{
    // This copy is not const because prune() removes entries in place and returns only whether
    // something changed.
    IntradayBooks books = IntradayTickStore::decode(documentBytes(arguments)).books;
    QSet<QString> keep;
    for (const QJsonValue &symbol : Probe::array(arguments, "symbols"_L1)) {
        // toString() would turn a number into an empty string, and the symbol the caller meant to
        // keep would be dropped without notice. An empty array is allowed and keeps no books.
        if (!symbol.isString())
            throw Probe::Error(u"argument \"symbols\" must be an array of strings"_s);
        keep.insert(symbol.toString());
    }
    const bool changed = IntradayTickStore::prune(books, keep);
    return QJsonObject{{"books"_L1, booksJson(books)}, {"changed"_L1, changed}};
}

// The document is decoded and then encoded again, so the text is the store's own form and lacks
// entries the decoder dropped. The size counts UTF-8 bytes, not characters.
QJsonValue encode(const QJsonObject &arguments)
{
    const std::optional<QByteArray> bytes = IntradayTickStore::encode(IntradayTickStore::decode(documentBytes(arguments)).books);
    if (!bytes)
        throw Probe::Error(u"the books cannot be encoded"_s);
    return QJsonObject{{"text"_L1, QString::fromUtf8(*bytes)}, {"bytes"_L1, double(bytes->size())}};
}

QJsonValue chart(const QJsonObject &arguments)
{
    const std::optional<IntradaySeriesBook> book = optionalBook(arguments);
    // optionalBook treats a missing book as normal, but a chart needs the book's trading day, so
    // it is demanded here.
    if (!book)
        throw Probe::Error(u"missing argument \"book\""_s);
    // A session the book does not hold becomes an empty series, so the reply keeps its usual shape
    // instead of failing.
    const IntradaySeries series = book->series(session(arguments)).value_or(IntradaySeries{session(arguments), {}});
    const QDateTime now = Probe::instant(arguments, "now"_L1);
    QJsonArray positions;
    // The positions depend on the trading day and on "now" as well as on the ticks, so the same
    // book can give different positions at different instants.
    for (const double x : IntradayTickStore::normalizedXPositions(series, book->tradingDayKey, now))
        positions.append(x);
    QJsonArray values;
    for (const double value : series.values())
        values.append(value);
    return QJsonObject{
        {"isChartable"_L1, series.isChartable()},
        {"values"_L1, values},
        {"timeLabels"_L1, QJsonArray::fromStringList(IntradayTickStore::timeLabels(series))},
        {"xPositions"_L1, positions},
        {"windowLabel"_L1, Probe::optional(IntradayTickStore::windowLabel(series, book->tradingDayKey, now))},
    };
}

// A fragment, not a whole JSON document: the outer braces are left for withBook to add. The
// compiler joins the two literals into one string.
const char *const kExampleBook =
    R"("book":{"tradingDayKey":"2026-03-03","sessions":{"overnight":{"session":"overnight","ticks":[)"
    R"({"time":794192400,"price":231.5},{"time":794199600,"price":232.25}]}}})";

// The rest must start with a comma, because it follows directly after the book member. Both parts
// are read as Latin-1, so characters beyond that do not belong in these examples.
QString withBook(const char *rest)
{
    return u"{"_s + QString::fromLatin1(kExampleBook) + QString::fromLatin1(rest) + u"}"_s;
}

// Longer handlers are passed as the named functions above and short ones as lambdas. The object
// stands last because its initialiser uses those functions and the example book.
const Probe::Registrar registrar{{
    {u"MarketSessionResolver.session"_s,
     u"The market and trading phase of a symbol at an instant, with the badge's texts and the stale-calendar flag."_s,
     uR"({"symbol":"usAAPL","at":"2026-03-09T01:00:00Z"})"_s, resolveSession},
    {u"MarketSessionResolver.currency"_s, u"The holding currency of a symbol (case name)."_s,
     uR"({"symbol":"HK00700"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return currencyCase(MarketSessionResolver::currency(Probe::optionalString(arguments, "symbol"_L1)));
     }},
    {u"MarketHolidayCalendar.year"_s,
     u"A year's A-share and Hong Kong holidays, Hong Kong half days, US holidays and US early closes (day keys)."_s,
     uR"({"year":2026})"_s, calendarYear},
    {u"USExtendedSession.current"_s, u"The US extended session running at an instant, or null."_s,
     uR"({"at":"2026-03-02T02:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Outside the extended sessions the optional is empty and an explicit null is returned.
         // The example instant is 21:00 on Sunday 1 March in New York.
         const auto current = USExtendedSessions::current(Probe::instant(arguments, "at"_L1));
         return current ? QJsonValue(Enum::rawValue(*current)) : QJsonValue(QJsonValue::Null);
     }},
    {u"IntradayTickStore.tradingDayKey"_s, u"The New York trading day a tick at this instant belongs to."_s,
     uR"({"at":"2026-03-07T01:00:00Z"})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // The example shows why the UTC date cannot simply be used: 01:00 UTC on Saturday 7 March
         // is 20:00 on Friday 6 March in New York.
         return IntradayTickStore::tradingDayKey(Probe::instant(arguments, "at"_L1));
     }},
    {u"IntradayTickStore.sessionWindow"_s,
     u"Start and end of an extended session on a trading day (New York wall-clock times), or null for a malformed key."_s,
     uR"({"tradingDayKey":"2026-03-09","session":"overnight"})"_s, window},
    {u"IntradayTickStore.load"_s,
     u"Decodes a stored tick document (object or raw text): the books kept, the symbols dropped, whether it was unreadable."_s,
     uR"({"document":{"usAAPL":{"tradingDayKey":"2026-03-03","sessions":{}},"usBAD":{"tradingDayKey":5}}})"_s, load},
    {u"IntradayTickStore.record"_s, u"Records a price into a book (or null) and returns the book."_s,
     withBook(R"(,"price":233,"at":"2026-03-03T04:00:30Z","session":"overnight")"), record},
    {u"IntradayTickStore.prune"_s, u"Keeps only the books of the given symbols."_s,
     uR"({"document":{"usAAPL":{"tradingDayKey":"2026-03-03","sessions":{}},"usMSFT":{"tradingDayKey":"2026-03-03","sessions":{}}},"symbols":["usAAPL"]})"_s,
     prune},
    {u"IntradayTickStore.encode"_s, u"The stored text of a tick document and its size in bytes."_s,
     uR"({"document":{"usAAPL":{"tradingDayKey":"2026-03-03","sessions":{}}}})"_s, encode},
    {u"IntradayTickStore.chart"_s,
     u"How one session of a book is charted at an instant: values, time labels, x positions and window label."_s,
     withBook(R"(,"session":"overnight","now":"2026-03-03T09:30:00Z")"), chart},
}};

} // namespace
