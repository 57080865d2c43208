/*
 * Pins down how extended-hours prices are recorded, charted and kept on disk. Recording folds each
 * price into a symbol's book, which holds one New York trading day with a series per session; the
 * window helpers then place those ticks on a chart. Encoding, decoding, the file object and the
 * move out of the settings carry the books to and from storage. The storage tests share one stored
 * document and the books it must decode to, so the two have to change together. Tests that touch
 * files each use their own temporary folder.
 */
#include "Market/IntradayTickStore.h"

#include "Foundation/SafeFile.h"
#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Market/MarketClockTimes.h"
#include "Market/MarketSessionResolver.h"
#include "Market/MarketTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace MarketClockTimes;

namespace {

using S = USExtendedSession;

// A file that cannot be opened reads as empty, so a missing file still fails a comparison with
// stored content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Prices simply count up from 100. The ticks are appended directly, without the merging and price
// checks of record(), so the caller must give the times in order.
IntradaySeries seriesAt(S session, std::initializer_list<const char *> newYorkTimes)
{
    IntradaySeries series{session, {}};
    double price = 100;
    for (const char *text : newYorkTimes)
        series.ticks.append({newYork(text), price++});
    return series;
}

// The phase is compared as text, so a mismatch prints the phase names.
QString phaseAt(const QDateTime &instant)
{
    return Enum::rawValue(MarketSessionResolver::session(QStringLiteral("usAAPL"), instant).phase);
}

// Two books as stored: times are seconds since 2001-01-01 UTC (794221205.25 is
// 2026-03-03 09:00:05.25 UTC, 04:00:05 in New York). The unknown member is ignored.
const char *const kStoredDocument = R"({
  "usAAPL": {"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "preMarket",
             "ticks": [{"time": 794221205.25, "price": 231.5}, {"time": 794221500, "price": 232}]}}},
  "usMSFT": {"tradingDayKey": "2026-03-02", "sessions": {"overnight": {"session": "overnight",
             "ticks": [{"time": 794107800, "price": 400.25}]}}, "note": "ignored"}
})";

// The decoded form of the document above. 794221500 is 295 s after the first tick's whole second,
// hence 09:05:00 UTC. The usMSFT tick at 01:30 UTC is 20:30 in New York on 03-01, which already
// belongs to trading day 03-02.
IntradayBooks storedBooks()
{
    IntradayBooks books;
    books.insert(QStringLiteral("usAAPL"),
                 {QStringLiteral("2026-03-03"),
                  {{S::preMarket,
                    {S::preMarket, {{utc("2026-03-03 09:00:05").addMSecs(250), 231.5}, {utc("2026-03-03 09:05"), 232}}}}}});
    books.insert(QStringLiteral("usMSFT"),
                 {QStringLiteral("2026-03-02"), {{S::overnight, {S::overnight, {{utc("2026-03-02 01:30"), 400.25}}}}}});
    return books;
}

} // namespace

TEST(IntradayTickStore, tradingDayRollsOverAtEightInTheEveningNewYorkTime)
{
    // From 20:00 the key is the next calendar date, so an overnight session carries the date of
    // the morning it leads into. The 23:00 row on 12-31 shows the same step crossing a year.
    const struct {
        const char *newYorkTime;
        const char *key;
    } rows[] = {
        {"2026-03-02 19:59", "2026-03-02"},
        {"2026-03-02 20:00", "2026-03-03"},
        {"2026-03-06 20:00", "2026-03-07"}, // weekends are not skipped
        {"2026-03-08 20:00", "2026-03-09"}, // first evening of daylight time
        {"2026-11-01 19:59", "2026-11-01"}, // first evening of standard time
        {"2026-12-31 23:00", "2027-01-01"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.newYorkTime);
        EXPECT_EQ(IntradayTickStore::tradingDayKey(newYork(row.newYorkTime)), QString::fromLatin1(row.key));
    }
}

TEST(IntradayTickStore, sessionWindowsFollowTheWallClockAcrossClockChangesAndEarlyCloses)
{
    // An overnight window starts on the evening before its key. The night into 2026-03-08 lasts
    // seven real hours and the night into 2026-11-01 lasts nine, so adding a fixed eight hours to
    // the start would miss 04:00 by an hour. The early close moves both ends of the after-hours
    // session, which then runs from 13:00 to 17:00.
    const struct {
        const char *key;
        S session;
        const char *start;
        const char *end;
    } rows[] = {
        {"2026-03-03", S::overnight, "2026-03-02 20:00", "2026-03-03 04:00"},
        {"2026-03-03", S::preMarket, "2026-03-03 04:00", "2026-03-03 09:30"},
        {"2026-03-03", S::afterHours, "2026-03-03 16:00", "2026-03-03 20:00"},
        // Nights that span a clock change: still 20:00 to 04:00 on the wall clock.
        {"2026-03-08", S::overnight, "2026-03-07 20:00", "2026-03-08 04:00"},
        {"2026-03-09", S::overnight, "2026-03-08 20:00", "2026-03-09 04:00"},
        {"2026-11-01", S::overnight, "2026-10-31 20:00", "2026-11-01 04:00"},
        {"2026-11-02", S::overnight, "2026-11-01 20:00", "2026-11-02 04:00"},
        // After an early close the after-hours session starts at 13:00.
        {"2026-11-27", S::afterHours, "2026-11-27 13:00", "2026-11-27 17:00"},
        {"2026-11-27", S::preMarket, "2026-11-27 04:00", "2026-11-27 09:30"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.key) + ' ' + Enum::rawValue(row.session).toStdString());
        const auto window = IntradayTickStore::sessionWindow(QString::fromLatin1(row.key), row.session);
        // The lines below dereference the window, so a missing one has to end the test here.
        ASSERT_TRUE(window.has_value());
        EXPECT_EQ(window->start, newYork(row.start));
        EXPECT_EQ(window->end, newYork(row.end));
    }
    // A key must be a real, complete date; month 13 has the right shape and still gives no window.
    for (const char *bad : {"2026-03", "abc", "2026-13-01", ""})
        EXPECT_FALSE(IntradayTickStore::sessionWindow(QString::fromLatin1(bad), S::overnight)) << bad;
}

// The windows and the resolver are two descriptions of the same sessions; on
// every trading day of a decade they must open and close at the same minute.
TEST(IntradayTickStore, sessionWindowsAgreeWithTheResolverOnEveryTradingDay)
{
    const QString overnight = Enum::rawValue(MarketSessionPhase::overnight);
    const QString preMarket = Enum::rawValue(MarketSessionPhase::preMarket);
    const QString regular = Enum::rawValue(MarketSessionPhase::regular);
    const QString afterHours = Enum::rawValue(MarketSessionPhase::afterHours);
    int tradingDays = 0;
    for (QDate day(2020, 1, 1); day.year() <= 2030; day = day.addDays(1)) {
        // Noon identifies a trading day: weekends and holidays are not in the regular phase then,
        // while a day that closes at 13:00 still is. The second argument counts minutes after
        // midnight.
        if (phaseAt(NewYorkTime::instant(day, 12 * 60)) != regular)
            continue;
        ++tradingDays;
        const QString key = DayKey::text(day);
        SCOPED_TRACE(key.toStdString());
        const auto night = IntradayTickStore::sessionWindow(key, S::overnight);
        const auto morning = IntradayTickStore::sessionWindow(key, S::preMarket);
        const auto evening = IntradayTickStore::sessionWindow(key, S::afterHours);
        ASSERT_TRUE(night && morning && evening);
        // Each edge is probed one minute before and exactly on it, so a window includes its start
        // and excludes its end. Here only inequality can be asked for: the minute before 20:00 is
        // after hours following a trading day, but not on a Sunday or holiday evening.
        EXPECT_NE(phaseAt(night->start.addSecs(-60)), overnight);
        EXPECT_EQ(phaseAt(night->start), overnight);
        EXPECT_EQ(phaseAt(night->end.addSecs(-60)), overnight);
        EXPECT_EQ(phaseAt(night->end), preMarket);
        EXPECT_EQ(night->end, morning->start);
        EXPECT_EQ(phaseAt(morning->end.addSecs(-60)), preMarket);
        EXPECT_EQ(phaseAt(morning->end), regular);
        EXPECT_EQ(phaseAt(evening->start.addSecs(-60)), regular);
        EXPECT_EQ(phaseAt(evening->start), afterHours);
        EXPECT_EQ(phaseAt(evening->end.addSecs(-60)), afterHours);
        // Again only inequality holds, since after 20:00 an ordinary weekday goes on into
        // overnight trading while a Friday does not.
        EXPECT_NE(phaseAt(evening->end), afterHours);
    }
    // Eleven years at about 252 trading days come to roughly 2770. The bound keeps the test from
    // passing with next to no days checked.
    EXPECT_GT(tradingDays, 2700);
}

TEST(IntradayTickStore, recordKeepsOneTickPerMinuteInOrder)
{
    IntradaySeriesBook book = IntradayTickStore::record(std::nullopt, 1, newYork("2026-03-03 05:00:05"), S::preMarket);
    book = IntradayTickStore::record(std::move(book), 2, newYork("2026-03-03 05:00:50"), S::preMarket);
    // The second price falls in the same minute, 05:00, so it replaces the price but the tick
    // keeps its first time, 05:00:05.
    EXPECT_EQ(book.series(S::preMarket)->ticks, (QList<IntradayTick>{{newYork("2026-03-03 05:00:05"), 2}}));

    book = IntradayTickStore::record(std::move(book), 3, newYork("2026-03-03 05:01:10"), S::preMarket);
    const IntradaySeriesBook twoTicks = book;
    // 04:59:30 lies before the newest tick at 05:01:10. A late price is dropped, not sorted in,
    // which is what keeps the series in time order.
    book = IntradayTickStore::record(std::move(book), 4, newYork("2026-03-03 04:59:30"), S::preMarket);
    EXPECT_EQ(book, twoTicks);
    EXPECT_EQ(book.tradingDayKey, QStringLiteral("2026-03-03"));
    EXPECT_EQ(book.series(S::preMarket)->values(), (QList<double>{2, 3}));
    // Two ticks are enough for a chart. A session with nothing recorded has no series at all,
    // rather than an empty one.
    EXPECT_TRUE(book.series(S::preMarket)->isChartable());
    EXPECT_FALSE(book.series(S::afterHours).has_value());
}

TEST(IntradayTickStore, aNewTradingDayStartsAnEmptyBook)
{
    IntradaySeriesBook book = IntradayTickStore::record(std::nullopt, 10, newYork("2026-03-02 17:00"), S::afterHours);
    // 20:00 on 03-02 already counts as 03-03, so the after-hours series recorded three hours
    // earlier is discarded with its day. A book never mixes two trading days.
    book = IntradayTickStore::record(std::move(book), 11, newYork("2026-03-02 20:00"), S::overnight);
    EXPECT_EQ(book.tradingDayKey, QStringLiteral("2026-03-03"));
    EXPECT_EQ(book.sessions.keys(), QList<S>{S::overnight});
}

TEST(IntradayTickStore, unusablePricesAreNeverRecorded)
{
    const IntradaySeriesBook yesterday = IntradayTickStore::record(std::nullopt, 10, newYork("2026-03-02 17:00"), S::afterHours);
    const IntradaySeriesBook today = IntradayTickStore::record(std::nullopt, 10, newYork("2026-03-03 04:30"), S::preMarket);
    const double inf = std::numeric_limits<double>::infinity();
    // Besides zero, negative and non-finite values, the list holds positive finite prices beyond
    // both ends of the accepted range, so a check for a finite value above zero would not be
    // enough.
    for (const double price : {0.0, -1.0, std::nan(""), inf, -inf, 1e300, 4.9e-324, 1e-300, 11710315450000.0}) {
        SCOPED_TRACE(price);
        // An older book is still replaced by an empty one of the tick's day.
        EXPECT_EQ(IntradayTickStore::record(yesterday, price, newYork("2026-03-03 05:00"), S::preMarket),
                  (IntradaySeriesBook{QStringLiteral("2026-03-03"), {}}));
        // When the day has not changed, a refused price leaves the book exactly as it was. The
        // rollover above does not depend on the price being usable.
        EXPECT_EQ(IntradayTickStore::record(today, price, newYork("2026-03-03 05:00"), S::preMarket), today);
    }
}

TEST(IntradayTickStore, aSeriesKeepsItsNewestTicksUpToTheCap)
{
    std::optional<IntradaySeriesBook> book;
    const QDateTime start = newYork("2026-03-02 20:00");
    // The inclusive bound records one tick more than the cap, a minute apart so that none are
    // merged. The tick of minute 0 falls out, which leaves minute 1 first and the price 100 +
    // maxTicks last.
    for (int minute = 0; minute <= IntradayTickStore::maxTicks; ++minute)
        book = IntradayTickStore::record(std::move(book), 100 + minute, start.addSecs(60 * minute), S::overnight);
    const QList<IntradayTick> ticks = book->series(S::overnight)->ticks;
    ASSERT_EQ(ticks.size(), IntradayTickStore::maxTicks);
    EXPECT_EQ(ticks.constFirst().time, start.addSecs(60));
    EXPECT_EQ(ticks.constLast().price, 100 + IntradayTickStore::maxTicks);
}

TEST(IntradayTickStore, chartPlacesLabelsAndWindowText)
{
    const IntradaySeries night = seriesAt(S::overnight, {"2026-03-02 20:00", "2026-03-02 22:00"});
    const IntradaySeries morning = seriesAt(S::preMarket, {"2026-03-03 04:10", "2026-03-03 05:00"});
    const QString key = QStringLiteral("2026-03-03");
    // A position is the time since the window's start divided by the time from that start to the
    // earlier of now and the window's end. The 22:00 tick is 120 minutes in: 1.0 at 22:00, 120/195
    // at 23:15, and 120/480 = 0.25 once the night has ended at 04:00. The axis thus stretches
    // while the session runs and then stays fixed.
    const struct {
        const char *name;
        IntradaySeries series;
        QString key;
        const char *now;
        // Without a window the two ticks fall back to the ends 0 and 1, and a lone tick goes to
        // the right edge at 1.
        QList<double> positions;
        // Empty both when the key gives no window and when there are no ticks, even if the key
        // itself is valid.
        std::optional<QString> label;
    } rows[] = {
        {"in progress", night, key, "2026-03-02 22:00", {0.0, 1.0}, QStringLiteral("20:00–22:00")},
        {"later that night", night, key, "2026-03-02 23:15", {0.0, 120.0 / 195.0}, QStringLiteral("20:00–23:15")},
        {"finished", night, key, "2026-03-03 04:30", {0.0, 0.25}, QStringLiteral("20:00–04:00")},
        {"pre-market", morning, key, "2026-03-03 05:30", {10.0 / 90.0, 60.0 / 90.0}, QStringLiteral("04:00–05:30")},
        {"no window", night, QStringLiteral("abc"), "2026-03-02 23:00", {0.0, 1.0}, std::nullopt},
        {"one tick, no window", seriesAt(S::overnight, {"2026-03-02 21:00"}), QStringLiteral("abc"), "2026-03-02 23:00",
         {1.0}, std::nullopt},
        {"no ticks", IntradaySeries{S::overnight, {}}, key, "2026-03-02 23:00", {}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<double> positions = IntradayTickStore::normalizedXPositions(row.series, row.key, newYork(row.now));
        // The loop indexes both lists by the same counter, so unequal sizes must stop the test
        // first.
        ASSERT_EQ(positions.size(), row.positions.size());
        for (qsizetype i = 0; i < positions.size(); ++i)
            EXPECT_NEAR(positions[i], row.positions[i], 1e-12) << i;
        EXPECT_EQ(IntradayTickStore::windowLabel(row.series, row.key, newYork(row.now)), row.label);
    }
    EXPECT_EQ(IntradayTickStore::timeLabels(night), (QStringList{QStringLiteral("20:00"), QStringLiteral("22:00")}));
}

TEST(IntradayTickStore, storedDocumentRoundTripsInItsOwnFormat)
{
    const IntradayTickStore::Decoded decoded = IntradayTickStore::decode(QByteArray(kStoredDocument));
    EXPECT_FALSE(decoded.unreadable);
    EXPECT_TRUE(decoded.droppedSymbols.isEmpty());
    EXPECT_EQ(decoded.books, storedBooks());

    const std::optional<QByteArray> encoded = IntradayTickStore::encode(storedBooks());
    ASSERT_TRUE(encoded.has_value());
    // Only the members the store knows are written back, so the note is taken out before
    // comparing. Both sides are parsed JSON, which leaves spacing and member order out of the
    // comparison.
    QJsonObject expected = Json::parseObject(QByteArray(kStoredDocument));
    QJsonObject msft = expected.value(QLatin1StringView("usMSFT")).toObject();
    msft.remove(QLatin1StringView("note"));
    expected.insert(QLatin1StringView("usMSFT"), msft);
    EXPECT_EQ(Json::parseObject(*encoded), expected);

    // Any symbol text survives the hand-written document.
    IntradayBooks odd;
    // The quote, backslash, newline and tab need escaping in a JSON key, and the emoji takes a
    // surrogate pair.
    odd.insert(QStringLiteral("us\"A\\B\n\t豆😀"), storedBooks().first());
    EXPECT_EQ(IntradayTickStore::decode(*IntradayTickStore::encode(odd)).books, odd);
}

TEST(IntradayTickStore, aFaultyEntryIsDroppedAloneAndNothingIsRewritten)
{
    // Each entry breaks one rule: an unknown session name, an inner session that differs from its
    // key, a refused price, a wrong type, a missing member or a time out of range. The prices 0,
    // 11710315450000 and 1e-300 are the same ones record() refuses, so both ways into a book apply
    // the same limits.
    const char *const faultyBooks[] = {
        R"({"tradingDayKey": "2026-03-03", "sessions": {"lunch": {"session": "lunch", "ticks": []}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "midday", "ticks": []}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"overnight": {"session": "preMarket", "ticks": []}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "preMarket", "ticks": [{"time": 794221205, "price": 0}]}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "preMarket", "ticks": [{"time": 794221205, "price": 11710315450000}]}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "preMarket", "ticks": [{"time": 794221205, "price": 1e-300}]}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "preMarket", "ticks": [{"time": 794221205, "price": "231"}]}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "preMarket", "ticks": [{"price": 231}]}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "preMarket", "ticks": [{"time": 1e300, "price": 231}]}}})",
        R"({"tradingDayKey": "2026-03-03", "sessions": {"preMarket": {"session": "preMarket", "ticks": {}}}})",
        R"({"tradingDayKey": 20260303, "sessions": {}})",
        R"({"tradingDayKey": "2026-03-03"})",
        R"(5)",
    };
    QTemporaryDir dir;
    for (const char *faulty : faultyBooks) {
        SCOPED_TRACE(faulty);
        QJsonObject document = Json::parseObject(QByteArray(kStoredDocument));
        // The brackets turn the text into an array whatever it holds, the bare number 5 included,
        // and first() takes the value out again.
        document.insert(QLatin1StringView("usBAD"), QJsonDocument::fromJson(QByteArray("[") + faulty + "]").array().first());
        const QByteArray stored = Json::compact(document);

        const QString path = dir.filePath(QStringLiteral("intraday-ticks.json"));
        ASSERT_TRUE(SafeFile::write(path, stored));

        const IntradayTickStore::Decoded loaded = IntradayTickStore::loadFile(path);
        // The two good books must come through intact beside the faulty one, which is reported by
        // its symbol.
        EXPECT_EQ(loaded.books, storedBooks());
        EXPECT_EQ(loaded.droppedSymbols, QStringList{QStringLiteral("usBAD")});
        // Loading only reads: the dropped entry is still in the file, byte for byte.
        EXPECT_EQ(fileBytes(path), stored);
    }
}

TEST(IntradayTickStore, anUnreadableDocumentLoadsEmpty)
{
    // Here the document as a whole fails, which sets unreadable instead of listing dropped
    // symbols. An array is valid JSON but not the object the store needs.
    for (const char *document : {"not json", "[]", "{\"usAAPL\": "}) {
        SCOPED_TRACE(document);
        const IntradayTickStore::Decoded decoded = IntradayTickStore::decode(QByteArray(document));
        EXPECT_TRUE(decoded.unreadable);
        EXPECT_TRUE(decoded.books.isEmpty());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("intraday-ticks.json"));
    // A missing file is the normal state before the first save, so it loads empty without being
    // called unreadable.
    EXPECT_FALSE(IntradayTickStore::loadFile(path).unreadable) << "no file yet";
    // A folder where the file belongs cannot be read as one.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_TRUE(IntradayTickStore::loadFile(path).unreadable);
}

TEST(IntradayTickStore, theFileIsWrittenOnlyWhenTheDocumentChanged)
{
    using Outcome = IntradayTickStore::File::Outcome;
    QTemporaryDir dir;
    // The data folder does not exist yet, so the first save also has to create it.
    const QString path = dir.filePath(QStringLiteral("data/intraday-ticks.json"));
    IntradayBooks books = storedBooks();
    {
        IntradayTickStore::File file(path);
        EXPECT_TRUE(file.load().books.isEmpty());
        EXPECT_EQ(file.save(books), Outcome::written);
        // Saving equal books again must not touch the file; the outcome tells the caller that
        // nothing was written.
        EXPECT_EQ(file.save(books), Outcome::unchanged);

        // 09:10 UTC is 04:10 in New York, still in the pre-market of the same trading day, so this
        // adds a third tick and changes the document.
        books[QStringLiteral("usAAPL")] = IntradayTickStore::record(books.value(QStringLiteral("usAAPL")), 233,
                                                                    utc("2026-03-03 09:10"), S::preMarket);
        EXPECT_EQ(file.save(books), Outcome::written);
    }
    IntradayTickStore::File reopened(path);
    EXPECT_EQ(reopened.load().books, books);
    EXPECT_EQ(reopened.save(books), Outcome::unchanged) << "what was read counts as written";

    // A value JSON cannot hold leaves the stored document as it was.
    const QByteArray before = fileBytes(path);
    // Appended directly because record() would refuse NaN. Encoding fails as a whole, so save()
    // stops before the file is touched and the last good document survives.
    books[QStringLiteral("usAAPL")].sessions[S::preMarket].ticks.append({utc("2026-03-03 09:20"), std::nan("")});
    EXPECT_EQ(IntradayTickStore::encode(books), std::nullopt);
    EXPECT_EQ(reopened.save(books), Outcome::unencodable);
    EXPECT_EQ(fileBytes(path), before);

    // A folder that cannot be written says why.
    IntradayTickStore::File blocked(dir.filePath(QStringLiteral("data/intraday-ticks.json/inside")));
    QString error;
    EXPECT_EQ(blocked.save(storedBooks(), &error), Outcome::failed);
    EXPECT_FALSE(error.isEmpty());
}

TEST(IntradayTickStore, aDocumentLeftInTheSettingsMovesToTheFileOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/intraday-ticks.json"));
    Settings settings(dir.filePath(QStringLiteral("tallypup.conf")));
    EXPECT_FALSE(IntradayTickStore::moveFromSettings(settings, path)) << "nothing to move";
    EXPECT_FALSE(QFileInfo::exists(path));

    // Committed first, so that the document is really stored in the settings before it is moved.
    settings.setData(IntradayTickStore::settingsKey, QByteArray(kStoredDocument));
    ASSERT_TRUE(settings.commit());
    EXPECT_TRUE(IntradayTickStore::moveFromSettings(settings, path));
    // The move takes the key out of the settings object, and the commit carries that removal to
    // disk. The fresh Settings object below reads the file again to prove it.
    ASSERT_TRUE(settings.commit());
    EXPECT_EQ(fileBytes(path), QByteArray(kStoredDocument)) << "moved byte for byte";
    EXPECT_FALSE(Settings(settings.filePath()).contains(IntradayTickStore::settingsKey));
    EXPECT_EQ(IntradayTickStore::loadFile(path).books, storedBooks());

    // A file already there is newer than a copy left behind: it wins and the copy goes.
    settings.setData(IntradayTickStore::settingsKey, QByteArray("{}"));
    // The result says whether the key left the settings, not whether a file was written: it is
    // true here although the file stays as it was, and false below where the key remains.
    EXPECT_TRUE(IntradayTickStore::moveFromSettings(settings, path));
    EXPECT_FALSE(settings.contains(IntradayTickStore::settingsKey));
    EXPECT_EQ(fileBytes(path), QByteArray(kStoredDocument));

    // Where the file cannot be written the document stays for the next start.
    settings.setData(IntradayTickStore::settingsKey, QByteArray(kStoredDocument));
    // The path lies beneath a regular file and cannot be written. Removing the key anyway would
    // lose the only copy of the document in a real start without a file.
    EXPECT_FALSE(IntradayTickStore::moveFromSettings(settings, path + QStringLiteral("/inside")));
    EXPECT_TRUE(settings.contains(IntradayTickStore::settingsKey));
}

TEST(IntradayTickStore, pruneKeepsOnlyHeldSymbols)
{
    auto holding = [](std::optional<QString> symbol) {
        Position position;
        position.symbol = std::move(symbol);
        return position;
    };
    // Positions with no symbol or an empty one add nothing, so an empty string never counts as
    // held.
    const QSet<QString> held =
        IntradayTickStore::heldSymbols({holding(QStringLiteral("usAAPL")), holding(std::nullopt), holding(QString())});
    EXPECT_EQ(held, QSet<QString>{QStringLiteral("usAAPL")});

    IntradayBooks books = storedBooks();
    // Works on the books in place and returns whether anything was removed. The second call finds
    // only held symbols and answers false, which lets a caller skip a needless save.
    EXPECT_TRUE(IntradayTickStore::prune(books, held));
    EXPECT_EQ(books.keys(), QStringList{QStringLiteral("usAAPL")});
    EXPECT_FALSE(IntradayTickStore::prune(books, held));
    EXPECT_EQ(books.size(), 1);
}

TEST(USExtendedSession, currentSessionFollowsTheUSMarketPhase)
{
    // Sunday 03-01 at 21:00 already belongs to Monday's overnight session. Regular hours and the
    // weekend have no extended session, so both give an empty result.
    const struct {
        const char *newYorkTime;
        std::optional<S> session;
    } rows[] = {
        {"2026-03-01 21:00", S::overnight}, {"2026-03-02 05:00", S::preMarket}, {"2026-03-02 10:00", std::nullopt},
        {"2026-03-02 17:00", S::afterHours}, {"2026-03-07 12:00", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.newYorkTime);
        EXPECT_EQ(USExtendedSessions::current(newYork(row.newYorkTime)), row.session);
    }
    // Phases without an extended-hours counterpart, such as a midday break, also map to nothing.
    EXPECT_EQ(USExtendedSessions::from(MarketSessionPhase::middayBreak), std::nullopt);
    // Raw values match case-sensitively, and they are the names used in the stored document, so
    // renaming one would make existing entries fail to decode. The label below is separate display
    // text.
    EXPECT_EQ(Enum::fromRawValue<S>(u"afterHours"), S::afterHours);
    EXPECT_EQ(Enum::fromRawValue<S>(u"Overnight"), std::nullopt);
    EXPECT_EQ(Enum::label(S::overnight), QStringLiteral("夜盘"));
}
