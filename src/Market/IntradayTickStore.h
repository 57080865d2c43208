#pragma once

#include "Foundation/SettingsKeys.h"
#include "Market/IntradaySeriesBook.h"
#include "Models/Position.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <optional>

class Settings;

// The program's own record of US extended-hours prices: ticks keyed by New
// York trading day, one per minute, charted when no minute trend exists.
// Pure functions over values, and the file the books are kept in; the store
// owns the books and decides when to save.
namespace IntradayTickStore {

inline constexpr double bucketSeconds = 60;
inline constexpr int maxTicks = 720;
// Where older versions kept the books: the settings file, which every commit
// rewrites whole. A document found there is moved to the file once.
inline constexpr const SettingKey &settingsKey = SettingsKeys::intradayTicks;

// The New York day a tick belongs to; from 20:00 the next day (weekends and
// holidays are not skipped, so Friday 20:00 belongs to Saturday).
QString tradingDayKey(const QDateTime &instant);

// Adds a price to a symbol's book. A book of another trading day is replaced
// by an empty one first. Prices that are not finite and above zero, and ticks
// older than the series' last, are not recorded. Within one minute the first
// tick keeps its time and takes the newest price. Pass the book by move.
IntradaySeriesBook record(std::optional<IntradaySeriesBook> book, double price, const QDateTime &at,
                          USExtendedSession session);

struct SessionWindow {
    QDateTime start;
    QDateTime end;
};

// A session's span on a trading day, both ends New York wall-clock times
// (overnight: 20:00 the day before to 04:00), so the window agrees with the
// session resolver across daylight-saving changes and early closes. None for
// a malformed key.
std::optional<SessionWindow> sessionWindow(QStringView tradingDayKey, USExtendedSession session);

// Horizontal chart places 0…1, one per tick: from the window's start up to
// now (a finished session spans its window); without a window, first to last tick.
QList<double> normalizedXPositions(const IntradaySeries &series, QStringView tradingDayKey, const QDateTime &now);
// "HH:mm–HH:mm" of that span, New York time; none without a window or ticks.
std::optional<QString> windowLabel(const IntradaySeries &series, QStringView tradingDayKey, const QDateTime &now);
// "HH:mm" New York time of each tick.
QStringList timeLabels(const IntradaySeries &series);

struct Decoded {
    IntradayBooks books;
    // Entries that did not decode, each dropped alone.
    QStringList droppedSymbols;
    // The document as a whole was not a JSON object of books.
    bool unreadable = false;
    // Something other than a regular file stood in the file's place (unreadable too); it was not opened.
    bool notRegularFile = false;
};

// The stored document: {"usAAPL": {"tradingDayKey": …, "sessions": {"overnight":
// {"session": "overnight", "ticks": [{"time": <seconds since 2001>, "price": …}]}}}}.
Decoded decode(const QByteArray &document);
// None when a value cannot be written (nothing is stored then).
std::optional<QByteArray> encode(const IntradayBooks &books);

// Their own file in the data folder.
QString defaultFilePath();

// Reads the books from the file; a missing file holds none. Writes nothing,
// even when some entries are dropped.
Decoded loadFile(const QString &path);

// Moves a document an older version left in the settings to the file: the
// file takes it byte for byte unless a file is already there (which then
// wins), and the settings key is removed, staged for the caller's commit.
// True when the key went; a failed write keeps it for the next start.
bool moveFromSettings(Settings &settings, const QString &path);

// Writes the books to their file whole (through SafeFile), and only when
// the document differs from the one last read or written.
class File {
public:
    explicit File(QString path);

    const QString &path() const { return m_path; }
    // loadFile(path()), remembering the document read.
    Decoded load();

    enum class Outcome { written, unchanged, unencodable, failed };
    // error (if given) says why a write failed.
    Outcome save(const IntradayBooks &books, QString *error = nullptr);

private:
    QString m_path;
    std::optional<QByteArray> m_onDisk;
};

// The non-empty symbols of the holdings.
QSet<QString> heldSymbols(const QList<Position> &positions);
// Drops the books of symbols not in keep; true when any was dropped.
bool prune(IntradayBooks &books, const QSet<QString> &keep);

} // namespace IntradayTickStore
