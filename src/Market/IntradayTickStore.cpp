/*
 * Collects extended-hours price ticks per symbol, turns them into chart positions and labels, and
 * stores them as one JSON document. A price enters through record, which hands back the changed
 * book; encode turns the books into bytes that File::save writes, and File::load brings them back
 * through decode. Positions and window label both take their span from chartSpan, so they agree
 * with each other. The only state kept between calls is File's copy of the bytes last read or
 * written: load before the first save, so that an unchanged document is recognised and not written
 * again.
 */
#include "Market/IntradayTickStore.h"

#include "Foundation/Identifiers.h"
#include "Foundation/Numbers.h"
#include "Foundation/Paths.h"
#include "Foundation/SafeFile.h"
#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Market/MarketLog.h"
#include "Market/MarketTime.h"
#include "Models/MarketBounds.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

QList<double> IntradaySeries::values() const
{
    QList<double> out;
    out.reserve(ticks.size());
    for (const IntradayTick &tick : ticks)
        out.append(tick.price);
    return out;
}

// Hands out a copy, so changing the result leaves the book as it was; none means no series is
// filed under that session.
std::optional<IntradaySeries> IntradaySeriesBook::series(USExtendedSession session) const
{
    const auto it = sessions.constFind(session);
    if (it == sessions.cend())
        return std::nullopt;
    return *it;
}

namespace IntradayTickStore {

namespace {

constexpr int kOvernightStartMinute = 20 * 60;
// A day's ticks of even a long watch list stay far below this.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// Numbers whole minutes since the epoch, so ticks share a bucket by clock minute and not by
// distance: 10:00:59 and 10:01:01 fall in different ones.
double bucketOf(const QDateTime &instant)
{
    return std::floor(double(instant.toMSecsSinceEpoch()) / (bucketSeconds * 1000.0));
}

QString clockText(const QDateTime &instant)
{
    return NewYorkTime::wallClock(instant).clockText();
}

// The span a series is drawn over: the session window up to now, never
// short of the last tick; without a window, first to last tick.
struct ChartSpan {
    QDateTime origin;
    QDateTime finish;
};

// Needs at least one tick, which both callers check first. For an overnight window of 20:00 to
// 04:00, a now of 23:00 gives 20:00 to 23:00, and a now of 10:00 the next morning gives the full
// window. An invalid now also gives the full window.
ChartSpan chartSpan(const IntradaySeries &series, const std::optional<SessionWindow> &window, const QDateTime &now)
{
    const QDateTime last = series.ticks.constLast().time;
    if (!window)
        return {series.ticks.constFirst().time, last};
    const QDateTime until = now.isValid() ? std::min(now, window->end) : window->end;
    return {window->start, std::max(until, last)};
}

// Applies the same price bound as record, so the document cannot bring in a price that record
// would refuse. The exception travels up to decode, which drops the symbol's whole book, not just
// this tick.
IntradayTick decodeTick(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    IntradayTick tick{reader.referenceDate(QLatin1StringView("time")), reader.number(QLatin1StringView("price"))};
    if (!MarketBounds::isPrice(tick.price))
        throw Json::DecodeError(QStringLiteral("price: not a price"));
    return tick;
}

USExtendedSession decodeSession(const QString &rawValue)
{
    const auto session = Enum::fromRawValue<USExtendedSession>(rawValue);
    if (!session)
        throw Json::DecodeError(QStringLiteral("unknown session: ") + rawValue);
    return *session;
}

// Each session is named twice in the document, as the key and inside the series, and the two must
// agree. Ticks keep the document's order, and the day key is taken as written; sessionWindow is
// where it gets parsed.
IntradaySeriesBook decodeBook(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    IntradaySeriesBook book;
    book.tradingDayKey = reader.string(QLatin1StringView("tradingDayKey"));
    const QJsonObject sessions = reader.objectAt(QLatin1StringView("sessions"));
    for (auto it = sessions.begin(); it != sessions.end(); ++it) {
        const USExtendedSession key = decodeSession(it.key());
        const Json::ObjectReader seriesReader(it.value());
        IntradaySeries series;
        series.session = decodeSession(seriesReader.string(QLatin1StringView("session")));
        if (series.session != key)
            throw Json::DecodeError(QStringLiteral("series filed under another session"));
        for (const IntradayTick &tick : Json::decodeArray(seriesReader.array(QLatin1StringView("ticks")), decodeTick))
            series.ticks.append(tick);
        book.sessions.insert(key, std::move(series));
    }
    return book;
}

// The document is written by hand: it is rewritten after every refresh and,
// for a full day of ticks, a generic JSON tree costs several times more.
class DocumentWriter {
public:
    explicit DocumentWriter(qsizetype reserve) { m_out.reserve(reserve); }

    void text(QStringView value)
    {
        m_out.append('"');
        // UTF-8 continuation bytes are all above 0x7f, so escaping byte-wise is safe.
        for (const char c : value.toUtf8()) {
            if (c == '"' || c == '\\') {
                m_out.append('\\').append(c);
            } else if (c >= 0 && c < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                m_out.append("\\u00").append(hex[c >> 4]).append(hex[c & 0xf]);
            } else {
                m_out.append(c);
            }
        }
        m_out.append('"');
    }

    // Throws Json::EncodeError rather than write a number JSON cannot hold.
    void number(double value)
    {
        if (!Numbers::isSane(value))
            throw Json::EncodeError(QStringLiteral("refusing to encode a non-finite or out-of-range number"));
        char buffer[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, whatever the locale. That takes at most 24 characters, so the buffer suffices
        // and the error code needs no check.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_out.append(buffer, result.ptr - buffer);
    }

    // Copies without escaping, so it is meant for fixed JSON punctuation and keys; variable
    // strings go through text.
    void raw(const char *literal) { m_out.append(literal); }
    // Moves the buffer out, so this is the last call on a writer.
    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
};

// Writes one key and its value; the comma between two series is left to encode. The session name
// goes out twice because decodeBook compares both places.
void writeSeries(DocumentWriter &out, const IntradaySeries &series)
{
    const QString session = Enum::rawValue(series.session);
    out.text(session);
    out.raw(":{\"session\":");
    out.text(session);
    out.raw(",\"ticks\":[");
    bool first = true;
    for (const IntradayTick &tick : series.ticks) {
        if (!tick.time.isValid())
            throw Json::EncodeError(QStringLiteral("refusing to encode an invalid date"));
        out.raw(first ? "{\"time\":" : ",{\"time\":");
        out.number(ReferenceDate::toSeconds(tick.time));
        out.raw(",\"price\":");
        out.number(tick.price);
        out.raw("}");
        first = false;
    }
    out.raw("]}");
}

} // namespace

// Overnight trading crosses midnight, and changing the date at 20:00 keeps it under one key: 22:00
// on March 3 and 02:00 on March 4 both give March 4.
QString tradingDayKey(const QDateTime &instant)
{
    const WallClock clock = NewYorkTime::wallClock(instant);
    return DayKey::text(clock.minuteOfDay >= kOvernightStartMinute ? clock.date.addDays(1) : clock.date);
}

IntradaySeriesBook record(std::optional<IntradaySeriesBook> book, double price, const QDateTime &at,
                          USExtendedSession session)
{
    const QString day = tradingDayKey(at);
    IntradaySeriesBook result;
    if (book && book->tradingDayKey == day)
        result = std::move(*book);
    else
        result.tradingDayKey = day;
    // Comes after the change of day, so a refused price on a new day still returns that day's
    // empty book and not yesterday's ticks.
    if (!at.isValid() || !MarketBounds::isPrice(price))
        return result;

    // Taken out of the map so that it can be edited without copying the ticks the map would still
    // share. Each branch below must reach the insert at the end, or the session's ticks are lost.
    // A session seen for the first time yields a default series, whose session field says
    // overnight until it is set here.
    IntradaySeries series = result.sessions.take(session);
    series.session = session;
    // Tested before the order check, so within a minute the latest call sets the price. With a
    // tick at 21:05:10, a price at 21:05:50 changes that tick and adds none, and the tick keeps
    // its place on the chart.
    if (!series.ticks.isEmpty() && bucketOf(series.ticks.constLast().time) == bucketOf(at)) {
        series.ticks.last().price = price;
    } else if (!series.ticks.isEmpty() && at < series.ticks.constLast().time) {
        // Out of order: keep the series as it was.
    } else {
        // Reached for the first tick or a later minute, which keeps the list oldest first. At 720
        // ticks the next one makes 721 and the oldest is removed.
        series.ticks.append({at, price});
        if (series.ticks.size() > maxTicks)
            series.ticks.remove(0, series.ticks.size() - maxTicks);
    }
    result.sessions.insert(session, std::move(series));
    return result;
}

std::optional<SessionWindow> sessionWindow(QStringView key, USExtendedSession session)
{
    const std::optional<QDate> day = DayKey::parse(key);
    if (!day)
        return std::nullopt;
    // Both ends are counted in minutes from this one anchor date, which lets a window cross
    // midnight. The window's minutes are chosen by the trading day itself, not by the anchor.
    const QDate anchor = day->addDays(USExtendedSessions::anchorDayOffset(session));
    const EasternWindow window = USExtendedSessions::easternWindow(session, *day);
    SessionWindow out{NewYorkTime::instant(anchor, window.startMinute), NewYorkTime::instant(anchor, window.endMinute)};
    if (!out.start.isValid() || !out.end.isValid())
        return std::nullopt;
    return out;
}

QList<double> normalizedXPositions(const IntradaySeries &series, QStringView key, const QDateTime &now)
{
    QList<double> positions;
    if (series.ticks.isEmpty())
        return positions;
    const ChartSpan span = chartSpan(series, sessionWindow(key, series.session), now);
    // With an origin of 20:00 and a finish of 00:00 this is 14400 seconds, so a tick at 21:00
    // lands at 3600 / 14400 = 0.25.
    const double seconds = double(span.origin.msecsTo(span.finish)) / 1000.0;
    positions.reserve(series.ticks.size());
    for (const IntradayTick &tick : series.ticks) {
        const double offset = double(span.origin.msecsTo(tick.time)) / 1000.0;
        // A span of no length, such as a single tick without a window, would divide by zero; its
        // ticks go to the right edge instead. The clamp puts a tick from before the window's start
        // at 0.
        positions.append(seconds > 0 ? std::clamp(offset / seconds, 0.0, 1.0) : 1.0);
    }
    return positions;
}

std::optional<QString> windowLabel(const IntradaySeries &series, QStringView key, const QDateTime &now)
{
    const std::optional<SessionWindow> window = sessionWindow(key, series.session);
    if (!window || series.ticks.isEmpty())
        return std::nullopt;
    const ChartSpan span = chartSpan(series, window, now);
    // Happens when neither now nor the last tick is later than the window's start, so there is no
    // span to name yet.
    if (span.finish <= span.origin)
        return std::nullopt;
    return clockText(span.origin) + u'–' + clockText(span.finish);
}

// One label per tick in tick order, so the indexes match those of values and normalizedXPositions.
QStringList timeLabels(const IntradaySeries &series)
{
    QStringList labels;
    labels.reserve(series.ticks.size());
    for (const IntradayTick &tick : series.ticks)
        labels.append(clockText(tick.time));
    return labels;
}

Decoded decode(const QByteArray &document)
{
    Decoded out;
    QJsonObject root;
    try {
        root = Json::parseObject(document);
    } catch (const Json::DecodeError &) {
        out.unreadable = true;
        return out;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        try {
            // decodeBook finishes or throws before insert runs, so a half-read book does not get
            // in. Catching inside the loop confines the loss to one symbol.
            out.books.insert(it.key(), decodeBook(it.value()));
        } catch (const Json::DecodeError &) {
            out.droppedSymbols.append(it.key());
        }
    }
    return out;
}

std::optional<QByteArray> encode(const IntradayBooks &books)
{
    // Counted only to size the buffer: 10 books with 1000 ticks reserve 640 + 40000 bytes. A low
    // estimate costs a reallocation, not correctness.
    qsizetype ticks = 0;
    for (const IntradaySeriesBook &book : books)
        for (const IntradaySeries &series : book.sessions)
            ticks += series.ticks.size();
    DocumentWriter out(64 * books.size() + 40 * ticks);
    try {
        out.raw("{");
        // QMap iterates in key order, for symbols and sessions alike, so equal books give
        // identical bytes. File::save relies on this when it compares documents; a hash's order
        // would cause needless writes.
        for (auto it = books.cbegin(); it != books.cend(); ++it) {
            if (it != books.cbegin())
                out.raw(",");
            out.text(it.key());
            out.raw(":{\"tradingDayKey\":");
            out.text(it->tradingDayKey);
            out.raw(",\"sessions\":{");
            for (auto series = it->sessions.cbegin(); series != it->sessions.cend(); ++series) {
                if (series != it->sessions.cbegin())
                    out.raw(",");
                writeSeries(out, *series);
            }
            out.raw("}}");
        }
        out.raw("}");
    } catch (const Json::EncodeError &) {
        return std::nullopt;
    }
    return out.take();
}

QString defaultFilePath()
{
    return Paths::dataDirectory() + QStringLiteral("/intraday-ticks.json");
}

namespace {

// The file's bytes; none when there is no file, unreadable when it cannot be
// read, and notRegularFile too when something else (a FIFO) stands in its place.
std::optional<QByteArray> readDocument(const QString &path, bool *unreadable, bool *notRegularFile)
{
    const SafeFile::ReadResult file = SafeFile::readRegular(path, kMaxFileBytes);
    switch (file.outcome) {
    case SafeFile::ReadResult::Outcome::read:
        return file.bytes;
    case SafeFile::ReadResult::Outcome::missing:
        // Neither flag is set: an absent file counts as having no books, not as a failure.
        return std::nullopt;
    case SafeFile::ReadResult::Outcome::notRegularFile:
        qCDebug(lcMarket).noquote() << path << u"is not a regular file; no tick books";
        *notRegularFile = true;
        *unreadable = true;
        return std::nullopt;
    case SafeFile::ReadResult::Outcome::tooLarge:
    case SafeFile::ReadResult::Outcome::failed:
        break;
    }
    qCDebug(lcMarket).noquote() << path << u"cannot be read, no tick books";
    *unreadable = true;
    return std::nullopt;
}

Decoded decodeLogged(const QByteArray &document, const QString &path)
{
    Decoded decoded = decode(document);
    if (decoded.unreadable)
        qCDebug(lcMarket).noquote() << path << u"is not a JSON object of books; none are loaded";
    if (!decoded.droppedSymbols.isEmpty())
        qCDebug(lcMarket).noquote() << path << u"books dropped as unreadable:" << decoded.droppedSymbols.join(u", ");
    return decoded;
}

} // namespace

// The File is temporary and its remembered bytes go with it; code that will also save should keep
// a File of its own.
Decoded loadFile(const QString &path)
{
    return File(path).load();
}

// Run this before loading, since load looks only at the file and not at the settings.
bool moveFromSettings(Settings &settings, const QString &path)
{
    if (!settings.contains(settingsKey))
        return false;
    // A FIFO in the file's place holds no books: the document replaces it.
    if (!QFileInfo(path).isFile()) {
        QString error;
        // Moved as stored, readable or not: a document we cannot read stays for inspection.
        const QVariant stored = settings.raw(settingsKey);
        const QByteArray bytes = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : stored.toString().toUtf8();
        if (!SafeFile::write(path, bytes, {}, &error)) {
            qCDebug(lcMarket).noquote() << u"tick books stay in the settings until the next start:" << error;
            return false;
        }
    }
    // Reached only once a file is in place, found or just written, so a failed write cannot cost
    // the stored document.
    settings.remove(settingsKey);
    return true;
}

File::File(QString path)
    : m_path(std::move(path))
{
}

Decoded File::load()
{
    Decoded out;
    // Remembers the raw bytes, not the decoded books, so entries dropped in decoding still count
    // as a difference at the next save. When nothing could be read it holds none, which equals no
    // document, and the next encodable save writes.
    m_onDisk = readDocument(m_path, &out.unreadable, &out.notRegularFile);
    if (!m_onDisk)
        return out;
    return decodeLogged(*m_onDisk, m_path);
}

File::Outcome File::save(const IntradayBooks &books, QString *error)
{
    std::optional<QByteArray> document = encode(books);
    if (!document) {
        qCDebug(lcMarket) << "tick books not written: a tick cannot be encoded";
        return Outcome::unencodable;
    }
    if (m_onDisk == document)
        return Outcome::unchanged;
    if (!SafeFile::write(m_path, *document, {}, error))
        return Outcome::failed;
    // Updated only after a successful write, so after a failure the next save with the same books
    // tries again.
    m_onDisk = std::move(document);
    return Outcome::written;
}

QSet<QString> heldSymbols(const QList<Position> &positions)
{
    QSet<QString> symbols;
    for (const Position &position : positions)
        if (position.symbol && !position.symbol->isEmpty())
            symbols.insert(*position.symbol);
    return symbols;
}

// An empty keep set drops every book. The result tells the caller whether the books now differ
// from what was saved.
bool prune(IntradayBooks &books, const QSet<QString> &keep)
{
    return books.removeIf([&](const IntradayBooks::iterator &it) { return !keep.contains(it.key()); }) > 0;
}

} // namespace IntradayTickStore
