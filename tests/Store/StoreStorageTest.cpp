/*
 * Runs a real store on files in a temporary folder and checks what ends up on disk, in the error
 * text and in the log. A test puts settings in place where it needs them, calls start(), changes
 * something through the store's parts, and then reads the files back with a fresh reader or as
 * plain bytes. Seeding has to come before start(), because these tests look at what the store
 * makes of the settings it finds. Where time matters the fake clock is moved by hand, so a retry
 * is reached by advancing it, not by waiting.
 */
#include "StoreTestSupport.h"

#include "Market/IntradayTickStore.h"
#include "Market/MarketClockTimes.h"
#include "Models/CurrencyRates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
namespace Keys = SettingsKeys;
using MarketClockTimes::newYork;

namespace {

// A file that cannot be opened gives an empty array, not a test failure, which is the same result
// as for an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A full extended day of one-minute ticks for each of `count` US holdings.
struct UsBook {
    QList<Position> positions;
    IntradayBooks books;
};

// Each symbol gets 480 + 330 + 240 = 1050 ticks, from 20:00 the evening before to 19:59 New York
// time, with a gap from 09:30 to 16:00 that none of the spans covers. The dates are fixed, so
// callers set the clock to match.
UsBook fullDayOfTicks(int count)
{
    const struct {
        USExtendedSession session;
        const char *from;
        int minutes;
    } spans[] = {{USExtendedSession::overnight, "2026-03-09 20:00", 480},
                 {USExtendedSession::preMarket, "2026-03-10 04:00", 330},
                 {USExtendedSession::afterHours, "2026-03-10 16:00", 240}};
    UsBook out;
    for (int i = 0; i < count; ++i) {
        const QString symbol = u"usT"_s + QString::number(i);
        out.positions.append(holding(symbol, symbol));
        std::optional<IntradaySeriesBook> book;
        for (const auto &span : spans) {
            const QDateTime from = newYork(span.from);
            // record() takes the book built so far and hands back the extended one, so its result
            // must be kept; the first call passes an empty optional. The minute restarts in each
            // span: for i = 1 the overnight prices climb from 101.00 to 105.79 and the pre-market
            // ones begin again at 101.00.
            for (int minute = 0; minute < span.minutes; ++minute)
                book = IntradayTickStore::record(std::move(book), 100 + i + minute * 0.01, from.addSecs(60 * minute),
                                                 span.session);
        }
        out.books.insert(symbol, *book);
    }
    return out;
}

// Collects what the logging categories print while alive.
class LogCapture {
public:
    // The lines are shared by all instances, so what an earlier capture left is cleared first.
    // Keep one capture alive at a time: a second one would wipe the first one's lines and take
    // over its messages.
    explicit LogCapture(const QString &rules)
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(rules);
        // A lambda converts to the plain function pointer Qt expects only if it captures nothing,
        // which is why the list it appends to is static. The category goes in front of the text so
        // that tests can filter on either.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            s_lines.append(QString::fromLatin1(context.category) + u": "_s + text);
        });
    }
    ~LogCapture()
    {
        // The previous handler comes back, while the filter rules are reset to none and not to
        // those in force before.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    const QStringList &lines() const { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

} // namespace

TEST_F(StoreTest, tickBooksLeftInTheSettingsMoveToTheirFileOnceAtStart)
{
    const UsBook held = fullDayOfTicks(2);
    const QByteArray document = *IntradayTickStore::encode(held.books);
    // 19:59 is the minute of the last after-hours tick, 16:00 plus 239 minutes, so no seeded tick
    // lies in the future.
    m_clock.setNow(newYork("2026-03-10 19:59"));
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode(held.positions));
        s.setData(Keys::intradayTicks, document);
    });

    // Stopping the polling keeps later market refreshes out of the comparisons below.
    start().market().stopMarketPolling();
    EXPECT_EQ(fileBytes(ticksPath()), document);
    EXPECT_FALSE(disk()->contains(Keys::intradayTicks));
    EXPECT_EQ(IntradayTickStore::loadFile(ticksPath()).books, held.books);

    // The next start finds nothing to move and leaves the file as it is.
    start().market().stopMarketPolling();
    EXPECT_EQ(fileBytes(ticksPath()), document);
}

TEST_F(StoreTest, aPreferenceChangeRewritesASmallSettingsFileAndNeverTheTickBooks)
{
    const UsBook held = fullDayOfTicks(50);
    m_clock.setNow(newYork("2026-03-10 19:59"));
    seed([&](Settings &s) {
        s.setData(Keys::positions, Positions::encode(held.positions));
        s.setData(Keys::intradayTicks, *IntradayTickStore::encode(held.books));
    });
    // What every settings commit rewrote while the books lived in that file.
    RecordProperty("settingsFileBytesWithBooksInside", int(QFileInfo(settingsPath()).size()));
    PetStore &store = start();
    store.market().stopMarketPolling();
    const QByteArray books = fileBytes(ticksPath());
    // Fifty holdings with 1050 ticks each make 52,500 ticks, so this bound asks for about 29 bytes
    // a tick.
    ASSERT_GT(books.size(), 1'500'000) << "a full day for 50 holdings";

    store.preferences().setReturnAnimationEnabled(false);
    store.savePreferences();

    // Shows first that the save reached the disk; otherwise the size below could be that of the
    // file before the change.
    ASSERT_EQ(disk()->readBool(Keys::returnAnimationEnabled), false) << "the change was written";
    const qint64 written = QFileInfo(settingsPath()).size();
    RecordProperty("settingsFileBytes", int(written));
    RecordProperty("tickFileBytes", int(books.size()));
    // 16,384 bytes is about a hundredth of the lower bound for the tick file, so books left in the
    // settings would break this limit.
    EXPECT_LT(written, 16 * 1024);
    EXPECT_EQ(fileBytes(ticksPath()), books);
}

TEST_F(StoreTest, aSettingsWriteThatFailedIsTriedAgainOnItsOwnOnceTheFolderIsBack)
{
    PetStore &store = start();
    store.market().stopMarketPolling();
    // A plain file where the folder was: unwritable even for root.
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    // The folder is renamed, not deleted, so that it can come back later with its contents.
    ASSERT_TRUE(QDir().rename(folder, folder + u".away"_s));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    store.preferences().setReturnAnimationEnabled(false);
    store.savePreferences();
    // News polling is stopped as well, so that its timers do not blur the count taken below. The
    // retry is then the one timer expected to vanish.
    store.news().stopNewsPolling();
    ASSERT_TRUE(store.storage().storageError());
    EXPECT_TRUE(store.storage().storageError()->contains(u"设置无法写入磁盘"_s));
    const int timersWhileFailing = m_clock.pendingTimers();
    // This retry runs into the blocking file and must arm another one, since the next advance is
    // what finally writes the change.
    m_clock.advance(StoreStorage::kCommitRetryDelay);
    EXPECT_TRUE(store.storage().storageError()) << "still unwritable: still said";

    // The blocking file has to go first, because the folder cannot be renamed to a path that is
    // taken.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + u".away"_s, folder));
    m_clock.advance(StoreStorage::kCommitRetryDelay);
    EXPECT_FALSE(store.storage().storageError());
    EXPECT_EQ(disk()->readBool(Keys::returnAnimationEnabled), false) << "written without another change";
    EXPECT_EQ(m_clock.pendingTimers(), timersWhileFailing - 1) << "no more tries once written";
}

TEST_F(StoreTest, aRateCacheThatCannotBeEncodedKeepsTheStoredOneAndSaysSo)
{
    PetStore &store = start();
    MarketFeed &market = store.market();
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
    market.setCurrencyRates({{u"CNY"_s, 1}, {u"USD"_s, 7.1}});
    market.setCurrencyRateUpdatedAt(at);
    market.persistCurrencyRates();
    const auto good = disk()->readData(Keys::currencyRates);
    ASSERT_TRUE(good);

    // NaN serves as a rate the encoder refuses. The refusal must leave the earlier bytes in place
    // and set an error that mentions 汇率, the exchange rate.
    market.setCurrencyRates({{u"CNY"_s, 1}, {u"USD"_s, std::nan("")}});
    market.persistCurrencyRates();
    ASSERT_TRUE(store.storage().storageError());
    EXPECT_TRUE(store.storage().storageError()->contains(u"汇率"_s));
    EXPECT_EQ(disk()->readData(Keys::currencyRates), good);

    // A later save that succeeds clears the error by itself; nothing else resets it here.
    market.setCurrencyRates({{u"CNY"_s, 1}, {u"USD"_s, 7.2}});
    market.persistCurrencyRates();
    EXPECT_FALSE(store.storage().storageError());
}

TEST_F(StoreTest, whatIsTurnedIntoAbsentIsLoggedOnlyWhenAskedFor)
{
    // Each case pairs a write of a badly typed value with the category that must report it and the
    // key name the message must contain.
    const struct {
        const char *what;
        std::function<void()> write;
        QString category;
        QString mentions;
    } cases[] = {
        {"an undecodable watch list", [this] { seedRaw(QString(Keys::watchIndices.name), QByteArray("[{\"symbol\": 5}]")); },
         u"tallypup.store"_s, QString(Keys::watchIndices.name)},
        {"a flag stored as a number", [this] { seedRaw(QString(Keys::newsHoldingsOnly.name), 7); },
         u"tallypup.foundation"_s, QString(Keys::newsHoldingsOnly.name)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the settings of the previous case, so that its bad value cannot add a line to
        // this one.
        QFile::remove(settingsPath());
        c.write();
        {
            // The inner scope ends this capture before the next begins, as both use the same
            // static list.
            LogCapture silent{QString()};
            start();
            EXPECT_TRUE(silent.lines().filter(u"tallypup."_s).isEmpty()) << silent.lines().join(u'\n').toStdString();
        }
        // The wildcard turns on debug output for categories that start with "tallypup.". This
        // start has to meet the bad value again, so the silent start must have left it on disk.
        LogCapture enabled(u"tallypup.*.debug=true"_s);
        start();
        const QStringList said = enabled.lines().filter(c.category + u": "_s).filter(c.mentions);
        EXPECT_EQ(said.size(), 1) << enabled.lines().join(u'\n').toStdString();
    }
}

TEST_F(StoreTest, assigningWhatAPartAlreadyHoldsAnnouncesAndWritesNothing)
{
    PetStore &store = start();
    store.market().stopMarketPolling();
    // Taken after start(), like the counter below, so that what the start itself writes or
    // announces does not count.
    const QByteArray onDisk = fileBytes(settingsPath());
    const StoreSignalCounter announced(store);

    // The arguments are separate objects equal to what is held, so a setter has to compare by
    // value to stay quiet.
    store.holdings().setPositions(QList<Position>(store.holdings().positions()));
    store.holdings().setTradeRecords(QList<TradeRecord>(store.holdings().tradeRecords()));
    store.market().setWatchIndices(QList<WatchIndex>(store.market().watchIndices()));
    store.market().setCurrencyRates(RateTable(store.market().currencyRates()));
    store.preferences().setNotificationsEnabled(store.preferences().notificationsEnabled());
    store.preferences().setPriceColorStyle(store.preferences().priceColorStyle());
    store.preferences().setSelectedIntradaySession(store.preferences().selectedIntradaySession());
    store.news().setNewsItems(QList<StockNews>(store.news().newsItems()));
    store.news().setBroadcastOutputName(QString(store.news().broadcastOutputName()));
    store.session().setIsAppActive(store.session().isAppActive());
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(fileBytes(settingsPath()), onDisk);

    // A real change gives exactly one signal, which shows that the zero above does not come from a
    // counter that hears nothing. It depends on a fresh store not starting with greenUpRedDown.
    store.preferences().setPriceColorStyle(PriceColorStyle::greenUpRedDown);
    EXPECT_EQ(announced.count(), 1);
}
