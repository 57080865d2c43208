/*
 * Runs market refreshes against a fake HTTP service and a clock set by the test, then checks
 * prices, status texts, request counts and what reaches the disk. Stored settings and keys have to
 * be in place before the store starts, because it reads them then; the clock decides which trading
 * session applies and how old rates are. A refresh quotes indices and holdings in one batch and
 * may then ask for rates, trends, the US feed or brokerage prices. Table tests share one service
 * between rows, so those that compare request counts clear its log for each row.
 */
#include "MarketStoreSupport.h"

#include "Market/Brokerage/AlpacaCredentials.h"
#include "Market/IntradayTickStore.h"
#include "Models/CurrencyRates.h"

#include "Market/MarketClockTimes.h"

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using MarketClockTimes::newYork;
using MarketClockTimes::utcPlus8;
namespace Keys = SettingsKeys;
namespace Status = AlpacaCredentials;

namespace {

// The watch list of nearly all tests here: a single index, so that an index entry can be checked
// by position 0.
const QList<WatchIndex> kShanghai{{u"sh000001"_s, u"上证指数"_s}};
const QString kFeedAapl = u"/list=gb_aapl"_s;

// Fixed instants in the time of the exchange, so the session a test runs in does not depend on the
// clock or zone of the machine.
const QDateTime kAShareSession = utcPlus8("2026-03-10 10:00");
const QDateTime kUsPreMarket = newYork("2026-03-10 05:00");
const QDateTime kUsRegular = newYork("2026-03-10 11:00");
const QDateTime kUsAfterHours = newYork("2026-03-10 17:00");
const QDateTime kUsOvernight = newYork("2026-03-09 21:00");

// Counts the requests to a path whose code parameter equals the given symbol exactly, which tells
// apart symbols that share one path.
int requestsFor(const FakeHttpService &service, const QString &path, const QString &code)
{
    int count = 0;
    for (const auto &request : service.requests(path))
        count += request.query.queryItemValue(u"code"_s) == code ? 1 : 0;
    return count;
}

} // namespace

TEST_F(MarketStoreTest, aRefreshPublishesEverythingAndAnOverlappingOneChangesNothing)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    PetStore &store = startHolding(kAShareSession, {moutai}, kShanghai);
    serveQuotes({{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"sh600519"_s, {1688, -12, -0.71}}});
    service.on(kMinuteTrend, Reply::json(MarketBodies::minuteTrend(u"sh600519"_s, {{u"0930"_s, 1690}, {u"0931"_s, 1688}})));

    // The refresh runs up to its first wait as soon as it is called, so loading is already true
    // before anything waits for the result.
    auto first = store.market().refreshMarketData(true);
    ASSERT_TRUE(store.market().isLoadingMarket());
    // Created after the first refresh has begun, so the signals of that start are not counted and
    // 0 means the overlapping call published nothing.
    const StoreSignalCounter published(store);
    EXPECT_FALSE(QCoro::waitFor(store.market().refreshMarketData(true)));
    EXPECT_EQ(published.count(), 0);

    EXPECT_TRUE(QCoro::waitFor(std::move(first)));
    EXPECT_FALSE(store.market().isLoadingMarket());
    // One batch request carries both the index and the holding, and the overlapping refresh added
    // none.
    EXPECT_EQ(service.count(batchPath()), 1);
    ASSERT_EQ(store.market().marketIndices().size(), 1);
    EXPECT_EQ(store.market().marketIndices()[0].price, 3365.98);
    const PositionMarketSnapshot snapshot = store.market().positionMarkets().value(moutai.id);
    EXPECT_EQ(snapshot.currentPrice, 1688.0);
    EXPECT_EQ(snapshot.changePercent, -0.71);
    EXPECT_EQ(snapshot.trend, (QList<double>{1690, 1688}));
    EXPECT_EQ(snapshot.source, TrendSource::api);
    // The time comes from the injected clock, which allows an exact comparison.
    EXPECT_EQ(store.market().marketUpdatedAt(), m_clock.now());
    EXPECT_FALSE(store.market().marketError());
}

// Covers failure before any success, when there are no prices to keep, and failure after one, when
// the last prices stay. The error text differs between the two.
TEST_F(MarketStoreTest, failedRefreshesKeepTheLastPricesAndSaySo)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s);
    PetStore &store = startHolding(kAShareSession, {moutai}, kShanghai);

    service.enqueue(batchPath(), Reply::text("", 500));
    EXPECT_FALSE(refresh());
    EXPECT_EQ(store.market().marketError(), u"行情连接失败，当前展示本地走势"_s);
    // The index is listed by the name from the watch list even though no quote has arrived, while
    // the holding has no current price at all.
    ASSERT_EQ(store.market().marketIndices().size(), 1);
    EXPECT_EQ(store.market().marketIndices()[0].name, u"上证指数"_s);
    EXPECT_FALSE(store.market().positionMarkets().value(moutai.id).currentPrice);
    EXPECT_EQ(store.market().consecutiveMarketRefreshFailures(), 1);

    serveQuotes({{u"sh000001"_s, {3365.98, 12.34, 0.37}}, {u"sh600519"_s, {1688, -12, -0.71}}});
    EXPECT_TRUE(refresh());
    EXPECT_EQ(store.market().consecutiveMarketRefreshFailures(), 0);

    // The last two carry no error status and fail on their content: an answer without usable
    // quotes counts as a failed refresh just like a refusal.
    const struct {
        const char *what;
        Reply reply;
    } failures[] = {
        {"rate limited", Reply::text("slow down", 429)},
        {"a block page", Reply::text("<html><body>verify you are human</body></html>")},
        {"an empty answer", Reply::text("")},
    };
    // The successful refresh above set the count back to 0, so the three failures must bring it to
    // 1, 2 and 3.
    int count = 0;
    for (const auto &failure : failures) {
        service.enqueue(batchPath(), failure.reply);
        EXPECT_FALSE(refresh()) << failure.what;
        EXPECT_EQ(store.market().marketError(), u"行情连接失败，正在展示上次数据"_s) << failure.what;
        EXPECT_EQ(store.market().marketIndices()[0].price, 3365.98) << failure.what;
        EXPECT_EQ(priceOf(moutai), 1688.0) << failure.what;
        EXPECT_EQ(store.market().positionMarkets().value(moutai.id).changePercent, -0.71) << failure.what;
        EXPECT_EQ(store.market().consecutiveMarketRefreshFailures(), ++count) << failure.what;
    }
}

// A failed rate request blocks the next one for 300 seconds but does not hold up or fail the
// quotes.
TEST_F(MarketStoreTest, aDeadRateServiceIsAskedAgainOnlyFiveMinutesLater)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    PetStore &store = startHolding(kUsRegular, {apple}, kShanghai);
    serveQuotes({{u"usAAPL"_s, {190, 1, 0.5}}});
    service.on(kUsdRate, Reply::json("{}", 500));

    // The wait ends at exactly 300 seconds: 299 sends nothing, 300 sends the second request. That
    // one fails too and starts a new wait, so 301 sends nothing.
    const struct {
        std::chrono::seconds at;
        int rateRequests;
    } passes[] = {{0s, 1}, {3s, 1}, {299s, 1}, {300s, 2}, {301s, 2}};
    for (const auto &pass : passes) {
        // Offsets count from the same start, not from the pass before.
        m_clock.setNow(kUsRegular.addSecs(pass.at.count()));
        EXPECT_TRUE(refresh()) << "quotes go on at " << pass.at.count();
        EXPECT_EQ(service.count(kUsdRate), pass.rateRequests) << pass.at.count();
    }
    EXPECT_EQ(store.market().currencyRates().value(u"USD"_s), 7.2) << "the default stands in";
    // A failed request leaves neither a time nor a saved cache. Otherwise the default of 7.2 could
    // pass for a rate that was really fetched.
    EXPECT_FALSE(store.market().currencyRateUpdatedAt());
    EXPECT_FALSE(disk()->contains(Keys::currencyRates));

    service.on(kUsdRate, Reply::json(R"({"chart":{"result":[{"meta":{},"indicators":{"quote":[{"close":[7.1]}]}}]}})"));
    // 600 is 300 seconds after the second failed request, so a third is allowed.
    const QDateTime recovered = kUsRegular.addSecs(600);
    m_clock.setNow(recovered);
    EXPECT_TRUE(refresh());
    EXPECT_EQ(service.count(kUsdRate), 3);
    EXPECT_EQ(store.market().currencyRates().value(u"USD"_s), 7.1);
    EXPECT_EQ(store.market().currencyRateUpdatedAt(), recovered);
    ASSERT_TRUE(disk()->contains(Keys::currencyRates));
    EXPECT_EQ(CurrencyRateCache::decode(*disk()->readData(Keys::currencyRates)).rates.value(u"USD"_s), 7.1);

    // One second short of half an hour after the successful request the rates still count as
    // fresh.
    m_clock.setNow(recovered.addSecs(1799));
    EXPECT_TRUE(refresh());
    EXPECT_EQ(service.count(kUsdRate), 3) << "fresh rates are not asked for";
}

TEST_F(MarketStoreTest, holdingOnlyYuanNeedsNoRates)
{
    // The saved cache holds a false yuan rate of 3 and a very old time. The rate must come out as
    // 1 regardless, and the age must cause no request because no holding needs another currency.
    seed([](Settings &s) { s.setData(Keys::currencyRates, CurrencyRateCache{{{u"CNY"_s, 3}}, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)}.encode()); });
    PetStore &store = startHolding(kAShareSession, {holding(u"贵州茅台"_s, u"sh600519"_s)}, kShanghai);
    serveQuotes({{u"sh600519"_s, {1688, -12, -0.71}}});
    EXPECT_TRUE(refresh());
    EXPECT_EQ(store.market().currencyRates().value(u"CNY"_s), 1);
    EXPECT_EQ(service.count(kUsdRate) + service.count(kHkdRate), 0);
}

TEST_F(MarketStoreTest, ratesStampedInTheFutureAreStaleAtStartAndAtEveryRefresh)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    // The age of such a stamp is negative, so a plain test for too old would take the rates as
    // fresh until the clock catches up.
    const QDateTime tomorrow = kUsRegular.addDays(1);
    seed([&](Settings &s) { s.setData(Keys::currencyRates, CurrencyRateCache{{{u"USD"_s, 9.9}}, tomorrow}.encode()); });
    PetStore &store = startHolding(kUsRegular, {apple}, kShanghai);
    EXPECT_FALSE(store.market().currencyRateUpdatedAt()) << "a stamp from the future is no stamp";
    // Only the stamp is dropped. The saved rate of 9.9 stays in use until a request brings a new
    // one.
    EXPECT_EQ(store.market().currencyRates().value(u"USD"_s), 9.9);

    serveQuotes({{u"usAAPL"_s, {190, 1, 0.5}}});
    service.on(kUsdRate, Reply::json(R"({"chart":{"result":[{"meta":{},"indicators":{"quote":[{"close":[7.1]}]}}]}})"));
    EXPECT_TRUE(refresh());
    EXPECT_EQ(service.count(kUsdRate), 1);
    EXPECT_EQ(store.market().currencyRates().value(u"USD"_s), 7.1);
    EXPECT_EQ(store.market().currencyRateUpdatedAt(), kUsRegular);

    // The clock set back a day under fresh rates: they are stale too.
    m_clock.setNow(kUsRegular.addDays(-1));
    // The rates were stamped at kUsRegular and the clock is now 24 hours earlier, so their age is
    // negative again and a second request goes out.
    EXPECT_TRUE(refresh());
    EXPECT_EQ(service.count(kUsdRate), 2);
}

TEST_F(MarketStoreTest, holdingsAnAnswerLeavesOutOrPricesAtZeroKeepTheirLastPriceAndTheTotalStands)
{
    const Position moutai = holding(u"贵州茅台"_s, u"sh600519"_s, 168800, 1.5);
    const Position pingan = holding(u"中国平安"_s, u"sh601318"_s, 50000, 0.5);
    const Position cmb = holding(u"招商银行"_s, u"sh600036"_s, 35000, 0.2);
    PetStore &store = startHolding(kAShareSession, {moutai, pingan, cmb}, kShanghai);
    // The index and 招商银行 keep the same quote in both answers, so any difference in the total could
    // only come from the other two holdings.
    const QuoteValue index{3365.98, 12.34, 0.37};
    const QuoteValue cmbQuote{35, 0.5, 1.45};
    serveQuotes({{u"sh000001"_s, index}, {u"sh600519"_s, {1688, 3, 0.18}}, {u"sh601318"_s, {50, -1, -1.96}},
                 {u"sh600036"_s, cmbQuote}});
    ASSERT_TRUE(refresh(false));
    const double total = store.totalReturn();

    // The next answer leaves 贵州茅台 out and prices 中国平安 at 0, as in an auction.
    service.on(batchPath(), Reply::text(MarketBodies::batch({{u"sh000001"_s, index}, {u"sh600036"_s, cmbQuote}})
                                        + "v_s_sh601318=\"1~x~601318~0.00~0.00~0.00~0~0~~\";\n"));
    // The refresh still counts as successful although one holding is missing from the answer and
    // another is priced at 0.
    ASSERT_TRUE(refresh(false));

    // Price, change and percent must be kept together. An old price beside a new change of 0 would
    // give a wrong picture of the day.
    const struct {
        const Position &position;
        double price, change, percent;
    } kept[] = {{moutai, 1688, 3, 0.18}, {pingan, 50, -1, -1.96}, {cmb, 35, 0.5, 1.45}};
    for (const auto &k : kept) {
        const PositionMarketSnapshot snapshot = store.market().positionMarkets().value(k.position.id);
        EXPECT_EQ(snapshot.currentPrice, k.price) << k.position.name.toStdString();
        EXPECT_EQ(snapshot.changeAmount, k.change) << k.position.name.toStdString();
        EXPECT_EQ(snapshot.changePercent, k.percent) << k.position.name.toStdString();
    }
    // Counting 中国平安 at 0 or leaving 贵州茅台 out would move the total, so exact equality is expected.
    EXPECT_EQ(store.totalReturn(), total);
    EXPECT_FALSE(store.market().marketError());
}

TEST_F(MarketStoreTest, storedKeysAreTrimmedAndKeysThatWouldBreakAHeaderAreRefused)
{
    // Blanks are trimmed before the characters are checked: a line break at the end is removed,
    // and a secret of blanks counts as missing, not unsafe. A break or control character inside
    // refuses the pair, and both fields stay empty.
    const struct {
        const char *what;
        std::optional<TallypupCredentialStore::Credentials> stored;
        QString key, secret, status;
    } cases[] = {
        {"blanks around both", TallypupCredentialStore::Credentials{u" PKTEST \n"_s, u"\tsecret "_s}, u"PKTEST"_s,
         u"secret"_s, Status::kConfigured},
        {"a line break inside the key", TallypupCredentialStore::Credentials{u"PK\r\nX-Evil: 1"_s, u"secret"_s}, {}, {},
         Status::kStoredKeysUnsafe},
        {"a control character in the secret", TallypupCredentialStore::Credentials{u"PKTEST"_s, u"sec\u0007ret"_s}, {}, {},
         Status::kStoredKeysUnsafe},
        {"a blank secret", TallypupCredentialStore::Credentials{u"PKTEST"_s, u" \n"_s}, {}, {}, Status::kNotConfigured},
        {"no file", std::nullopt, {}, {}, Status::kNotConfigured},
    };
    for (const auto &c : cases) {
        if (c.stored)
            ASSERT_TRUE(TallypupCredentialStore::save(c.stored->apiKey, c.stored->apiSecret));
        else
            ASSERT_TRUE(TallypupCredentialStore::remove());
        // Keys are read when a store starts, so each case needs a new one after the file has been
        // changed.
        PetStore &store = start();
        EXPECT_EQ(store.market().alpacaAPIKey(), c.key) << c.what;
        EXPECT_EQ(store.market().alpacaAPISecret(), c.secret) << c.what;
        EXPECT_EQ(store.market().alpacaStatus(), c.status) << c.what;
    }
}

TEST_F(MarketStoreTest, savingKeysTrimsStoresAndRefreshesWithTrends)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    PetStore &store = startHolding(kUsRegular, {apple}, kShanghai);
    serveQuotes({{u"usAAPL"_s, {190, 1, 0.5}}});

    store.market().setAlpacaAPIKey(u" PKTEST\n"_s);
    store.market().setAlpacaAPISecret(u" s3cret "_s);
    store.market().saveAlpacaCredentials();
    EXPECT_EQ(store.market().alpacaAPIKey(), u"PKTEST"_s);
    // This is the state right after the call, while the refresh it started is still running. The
    // file is already written by then.
    EXPECT_EQ(store.market().alpacaStatus(), Status::kSavedRefreshing);
    EXPECT_EQ(TallypupCredentialStore::load(), (TallypupCredentialStore::Credentials{u"PKTEST"_s, u"s3cret"_s}));
    settle();
    EXPECT_EQ(service.count(batchPath()), 1);
    // The request for the minute trend shows that saving starts a refresh with trends, not just
    // with quotes.
    EXPECT_EQ(requestsFor(service, kMinuteTrend, u"usAAPL"_s), 1);

    const struct {
        const char *what;
        QString key, secret, status;
    } refused[] = {
        {"a blank secret", u"PKOTHER"_s, u" \t"_s, Status::kMissingSecret},
        {"a blank key", u" "_s, u"s"_s, Status::kMissingKey},
        {"both blank", u""_s, u"\n"_s, Status::kIncomplete},
        {"a line break inside", u"PK\nOTHER"_s, u"s"_s, Status::kEnteredKeysUnsafe},
    };
    // Both fields are set for each case, so no value is left over from the one before. A refused
    // save starts no refresh and leaves the stored PKTEST in place.
    for (const auto &c : refused) {
        store.market().setAlpacaAPIKey(c.key);
        store.market().setAlpacaAPISecret(c.secret);
        store.market().saveAlpacaCredentials();
        EXPECT_EQ(store.market().alpacaStatus(), c.status) << c.what;
        EXPECT_FALSE(store.market().isLoadingMarket()) << c.what;
        EXPECT_EQ(TallypupCredentialStore::load()->apiKey, u"PKTEST"_s) << c.what << ": nothing stored";
    }
}

TEST_F(MarketStoreTest, aFailedKeySaveStaysInViewUntilASaveWorksOrTheKeysAreRemoved)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    PetStore &store = startHolding(kUsOvernight, {apple}, kShanghai);
    serveQuotes({{u"usAAPL"_s, {100, 1, 1}}});
    // The price is the middle of ask and bid, (101.5 + 100.5) / 2 = 101. It differs from the quote
    // of 100, so it shows that the brokerage was asked.
    service.on(kSnapshots, Reply::json(R"({"AAPL":{"latestQuote":{"ap":101.5,"bp":100.5}}})"));
    // A folder where the file should go: neither writing nor removing it can work.
    ASSERT_TRUE(QDir().mkpath(TallypupCredentialStore::filePath()));

    store.market().setAlpacaAPIKey(u"PKTEST"_s);
    store.market().setAlpacaAPISecret(u"s3cret"_s);
    store.market().saveAlpacaCredentials();
    EXPECT_EQ(store.market().alpacaStatus(), Status::kSaveFailed);
    // A save that fails starts no refresh of its own, so the test runs one below.
    EXPECT_FALSE(store.market().isLoadingMarket());

    EXPECT_TRUE(refresh());
    EXPECT_EQ(priceOf(apple), 101.0) << "the keys work for this session";
    EXPECT_EQ(store.market().alpacaStatus(), Status::kSaveFailed) << "but will be gone after a restart";
    // Removing fails for the same folder. The new status must outlast a refresh too, as a
    // connection report would hide that the removal did not work.
    store.market().clearAlpacaCredentials();
    EXPECT_EQ(store.market().alpacaStatus(), Status::kRemoveFailed);
    EXPECT_TRUE(refresh());
    EXPECT_EQ(store.market().alpacaStatus(), Status::kRemoveFailed) << "the keys are still there, still unsaved";

    // With the folder gone the save works, which ends the failure: after the refresh the status
    // reports the connection again.
    ASSERT_TRUE(QDir().rmdir(TallypupCredentialStore::filePath()));
    store.market().saveAlpacaCredentials();
    EXPECT_EQ(store.market().alpacaStatus(), Status::kSavedRefreshing);
    settle();
    EXPECT_EQ(store.market().alpacaStatus(), Status::kOvernightConnected);

    // Sets up the second way out: the saved file is replaced by a folder so that the next save
    // fails, then the keys are removed.
    ASSERT_TRUE(QFile::remove(TallypupCredentialStore::filePath()));
    ASSERT_TRUE(QDir().mkpath(TallypupCredentialStore::filePath()));
    store.market().saveAlpacaCredentials();
    ASSERT_EQ(store.market().alpacaStatus(), Status::kSaveFailed);
    ASSERT_TRUE(QDir().rmdir(TallypupCredentialStore::filePath()));
    store.market().clearAlpacaCredentials();
    // Removing succeeds even though there is no file left. The next refresh then replaces this
    // status with the one for missing keys.
    EXPECT_EQ(store.market().alpacaStatus(), Status::kDisabled);
    EXPECT_TRUE(refresh());
    EXPECT_EQ(store.market().alpacaStatus(), Status::kNotConfigured);
}

TEST_F(MarketStoreTest, aRefusedKeySaveStaysInViewThroughRefreshesUntilTheUserChangesAField)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    // The overnight session matters here, because its refreshes report the brokerage status and so
    // could overwrite the refusal.
    PetStore &store = startHolding(kUsOvernight, {apple}, kShanghai);
    serveQuotes({{u"usAAPL"_s, {100, 1, 1}}});
    const struct {
        const char *what;
        QString key, secret, status;
    } refused[] = {
        {"a blank secret", u"PKTEST"_s, QString(), Status::kMissingSecret},
        {"a line break inside", u"PK\nTEST"_s, u"s3cret"_s, Status::kEnteredKeysUnsafe},
    };
    for (const auto &c : refused) {
        store.market().setAlpacaAPIKey(c.key);
        store.market().setAlpacaAPISecret(c.secret);
        store.market().saveAlpacaCredentials();
        ASSERT_EQ(store.market().alpacaStatus(), c.status) << c.what;
        // The overnight step of each refresh reports the connection.
        EXPECT_TRUE(refresh()) << c.what;
        EXPECT_TRUE(refresh()) << c.what;
        EXPECT_EQ(store.market().alpacaStatus(), c.status) << c.what << ": the refusal stays";

        // Typing one more character ends the refusal although nothing was saved. With no keys in
        // use the refresh reports them as not configured.
        store.market().setAlpacaAPISecret(c.secret + u"x"_s);
        EXPECT_TRUE(refresh()) << c.what;
        EXPECT_EQ(store.market().alpacaStatus(), Status::kNotConfigured) << c.what << ": a changed field ends it";
    }
}

TEST_F(MarketStoreTest, typedKeysReachTheBrokerageOnlyOnceSaved)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    // The keys have to be stored before the store starts. They are the pair PKTEST and s3cret that
    // the checks below expect.
    storeKeys(true);
    service.on(kSnapshots, Reply::json(R"({"AAPL":{"latestQuote":{"ap":101.5,"bp":100.5}}})"));
    PetStore &store = startHolding(kUsOvernight, {apple}, kShanghai);
    serveQuotes({{u"usAAPL"_s, {100, 1, 1}}});
    // Joins both key headers of the latest snapshot request, or returns nothing if none was sent.
    const auto sentKeys = [&] {
        const auto requests = service.requests(kSnapshots);
        return requests.isEmpty() ? QByteArray()
                                  : requests.last().header("APCA-API-KEY-ID") + '/' + requests.last().header("APCA-API-SECRET-KEY");
    };

    // Half-typed keys, untrimmed: the saved pair still goes out.
    store.market().setAlpacaAPIKey(u" PKNE"_s);
    store.market().setAlpacaAPISecret(QString());
    EXPECT_TRUE(refresh());
    EXPECT_EQ(sentKeys(), "PKTEST/s3cret");
    EXPECT_EQ(store.market().alpacaStatus(), Status::kOvernightConnected);

    // Refused on saving (a line break inside): still the saved pair.
    store.market().setAlpacaAPIKey(u"PK\nNEW"_s);
    store.market().setAlpacaAPISecret(u"other"_s);
    store.market().saveAlpacaCredentials();
    EXPECT_TRUE(refresh());
    EXPECT_EQ(sentKeys(), "PKTEST/s3cret");

    // Only the key is entered again. The secret is still the one typed for the refused save, so
    // the pair becomes PKNEW and other.
    store.market().setAlpacaAPIKey(u" PKNEW "_s);
    store.market().saveAlpacaCredentials();
    // Lets the refresh started by saving finish first, because a refresh called during it would be
    // turned away.
    settle();
    EXPECT_TRUE(refresh());
    EXPECT_EQ(sentKeys(), "PKNEW/other");
    EXPECT_EQ(store.market().alpacaKeysInUse(), (AlpacaKeyPair{u"PKNEW"_s, u"other"_s}));

    // Cleared: nothing configured, nothing sent.
    service.clearRequests();
    store.market().clearAlpacaCredentials();
    EXPECT_TRUE(refresh());
    EXPECT_EQ(service.count(kSnapshots), 0);
    EXPECT_EQ(store.market().alpacaStatus(), Status::kNotConfigured);
}

TEST_F(MarketStoreTest, theOvernightStepRepricesWithTheBrokerageAndReportsHowItWent)
{
    // The batch quotes 99, the US feed 100.5 and the brokerage 101, so the final price tells which
    // source was used. The feed is asked only in the rows where the brokerage gives no price,
    // including the one where it answers without a quote.
    const struct {
        const char *what;
        bool keys;
        std::optional<Reply> snapshots;
        QString status;
        double price;
        int feedRequests;
    } cases[] = {
        {"connected", true, Reply::json(R"({"AAPL":{"latestQuote":{"ap":101.5,"bp":100.5}}})"), Status::kOvernightConnected,
         101, 0},
        {"refused keys", true, Reply::json("{}", 403), u"Alpaca 夜盘连接失败：API Key 无效或没有行情权限"_s, 100.5, 1},
        {"a broken answer", true, Reply::text("<html/>"), u"Alpaca 夜盘连接失败：返回的数据无法解析"_s, 100.5, 1},
        {"nothing priced", true, Reply::json(R"({"AAPL":{}})"), Status::kConnectedWithoutQuotes, 100.5, 1},
        {"no keys", false, std::nullopt, Status::kNotConfigured, 100.5, 1},
    };
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    for (const auto &c : cases) {
        // The service lives on from row to row, and the counts below are meant for a single
        // refresh.
        service.clearRequests();
        // Has to come before the store starts, which reads the stored keys then.
        storeKeys(c.keys);
        if (c.snapshots)
            service.on(kSnapshots, *c.snapshots);
        service.on(kFeedAapl, Reply::text(MarketBodies::usFeed(u"AAPL"_s, 99, 100.5)));
        PetStore &store = startHolding(kUsOvernight, {apple}, kShanghai);
        serveQuotes({{u"usAAPL"_s, {99, 1, 1}}});
        EXPECT_TRUE(refresh()) << c.what;
        EXPECT_EQ(store.market().alpacaStatus(), c.status) << c.what;
        EXPECT_EQ(priceOf(apple), c.price) << c.what;
        EXPECT_EQ(service.count(kFeedAapl), c.feedRequests) << c.what;
        EXPECT_EQ(service.count(kSnapshots), c.keys ? 1 : 0) << c.what;
    }

    // Without a US symbol in its overnight session, neither request nor status change.
    service.clearRequests();
    storeKeys(true);
    PetStore &store = startHolding(kUsOvernight, {holding(u"贵州茅台"_s, u"sh600519"_s)}, kShanghai);
    serveQuotes({{u"sh600519"_s, {1688, -12, -0.71}}});
    EXPECT_TRUE(refresh());
    EXPECT_EQ(service.count(kSnapshots), 0);
    // The status is still the one from loading the keys, because a refresh with no US holding does
    // not touch it.
    EXPECT_EQ(store.market().alpacaStatus(), Status::kConfigured);
}

TEST_F(MarketStoreTest, extendedSessionTrendsComeFromTheBrokerageFirst)
{
    // New York is four hours behind UTC on this date, so 20:00Z is 16:00 there, the start of
    // after-hours trading.
    const QByteArray twoBars = R"({"bars":{"AAPL":[{"t":"2026-03-10T20:00:00Z","c":190},{"t":"2026-03-10T20:01:00Z","c":190.5}]}})";
    const QByteArray oneBar = R"({"bars":{"AAPL":[{"t":"2026-03-10T20:00:00Z","c":190}]}})";
    // Brokerage bars are asked for only outside regular hours and with keys, and at least two are
    // needed for a trend. With one bar both sources are asked and the minute trend is used.
    const struct {
        const char *what;
        QDateTime at;
        bool keys;
        QByteArray bars;
        int barRequests, minuteRequests;
        QList<double> trend;
    } cases[] = {
        {"after-hours bars", kUsAfterHours, true, twoBars, 1, 0, {190, 190.5}},
        {"one bar is not enough", kUsAfterHours, true, oneBar, 1, 1, {189, 189.5}},
        {"regular hours", kUsRegular, true, twoBars, 0, 1, {189, 189.5}},
        {"no keys", kUsAfterHours, false, twoBars, 0, 1, {189, 189.5}},
    };
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    // These values differ from those in the bars, so the resulting trend shows which source it
    // came from.
    service.on(kMinuteTrend, Reply::json(MarketBodies::minuteTrend(u"usAAPL"_s, {{u"0930"_s, 189}, {u"0931"_s, 189.5}})));
    for (const auto &c : cases) {
        service.clearRequests();
        storeKeys(c.keys);
        service.on(kBars, Reply::json(c.bars));
        PetStore &store = startHolding(c.at, {apple}, kShanghai);
        serveQuotes({{u"usAAPL"_s, {190, 1, 0.5}}});
        EXPECT_TRUE(refresh(true)) << c.what;
        EXPECT_EQ(service.count(kBars), c.barRequests) << c.what;
        EXPECT_EQ(service.count(kMinuteTrend), c.minuteRequests) << c.what;
        EXPECT_EQ(store.market().positionMarkets().value(apple.id).trend, c.trend) << c.what;
    }
}

TEST_F(MarketStoreTest, choosingTheSessionStoresItAndRefreshesWithoutTrends)
{
    PetStore &store = startHolding(kUsPreMarket, {holding(u"苹果"_s, u"usAAPL"_s)}, kShanghai);
    serveQuotes({{u"usAAPL"_s, {190, 1, 0.5}}});
    EXPECT_EQ(store.market().preferredIntradaySession(), USExtendedSession::preMarket);
    // The choice is on disk right after the call, before the refresh it starts has finished.
    store.market().setIntradaySession(USExtendedSession::afterHours);
    EXPECT_EQ(store.market().preferredIntradaySession(), USExtendedSession::afterHours);
    EXPECT_EQ(disk()->readString(Keys::intradaySession), u"afterHours"_s);
    settle();
    EXPECT_EQ(service.count(batchPath()), 1);
    // The quotes were requested once, but no minute trend: choosing a session does not ask for
    // trends.
    EXPECT_EQ(service.count(kMinuteTrend), 0);
}

TEST_F(MarketStoreTest, tickBooksReachTheDiskAtMostOnceAMinuteAndAtStopAndSave)
{
    const Position apple = holding(u"苹果"_s, u"usAAPL"_s);
    PetStore &store = startHolding(kUsPreMarket, {apple}, kShanghai);
    serveQuotes({{u"usAAPL"_s, {189, 1, 0.5}}});
    // The reply below captures this by reference, so changing it changes the next feed answer
    // without setting up a new reply.
    double feedPrice = 190;
    service.on(kFeedAapl, [&](const FakeHttpService::Request &) {
        return Reply::text(MarketBodies::usFeed(u"AAPL"_s, 189, feedPrice));
    });
    // Reads the file anew at each call, so it sees what is on disk and not what the store holds in
    // memory. A missing series gives an empty list.
    auto storedPrices = [&] {
        const auto series = IntradayTickStore::loadFile(ticksPath()).books.value(u"usAAPL"_s).series(USExtendedSession::preMarket);
        return series ? series->values() : QList<double>();
    };
    auto refreshAt = [&](int seconds, double price) {
        feedPrice = price;
        m_clock.setNow(kUsPreMarket.addSecs(seconds));
        EXPECT_TRUE(refresh());
    };

    // The first price is written at once, because there was no earlier write to wait for.
    refreshAt(0, 190);
    EXPECT_EQ(storedPrices(), QList<double>{190});
    refreshAt(30, 190.5);
    refreshAt(59, 190.7);
    EXPECT_EQ(storedPrices(), QList<double>{190}) << "less than a minute after the last write";
    // Now 61 seconds have passed since the first write. Prices in the same clock minute replace
    // each other: 190, 190.5 and 190.7 fall in 05:00 and leave 190.7, while 191 opens 05:01.
    refreshAt(61, 191);
    EXPECT_EQ(storedPrices(), (QList<double>{190.7, 191}));
    // 90 seconds is still within 05:01, so 191.2 replaces 191. It comes 29 seconds after the last
    // write, so stopping the polling has to write it.
    refreshAt(90, 191.2);
    store.market().stopMarketPolling();
    EXPECT_EQ(storedPrices(), (QList<double>{190.7, 191.2})) << "written before the system sleeps";
    // 125 seconds falls in 05:02 and adds a third price instead of replacing one.
    refreshAt(125, 192);
    store.save();
    EXPECT_EQ(storedPrices(), (QList<double>{190.7, 191.2, 192})) << "written at quit";

    store.removePosition(apple.id);
    // More than a minute after the previous refresh, so the write limit cannot keep the dropped
    // book on disk.
    m_clock.setNow(kUsPreMarket.addSecs(200));
    service.on(batchPath(), Reply::text(MarketBodies::batch({{u"sh000001"_s, {3365.98, 12.34, 0.37}}})));
    EXPECT_TRUE(refresh());
    EXPECT_TRUE(IntradayTickStore::loadFile(ticksPath()).books.isEmpty()) << "a book no holding needs is dropped";
}

TEST_F(MarketStoreTest, stockSearchHitsArePublishedOnTheStore)
{
    PetStore &store = startHolding(kAShareSession, {}, kShanghai);
    service.on(u"/s3/"_s, Reply::text(TestEnvironment::dataFile(u"stockSearch/mixed-hits.txt"_s)));
    QCoro::waitFor(store.market().searchStocks(u"茅台"_s));
    ASSERT_FALSE(store.market().stockSearchResults().isEmpty());
    EXPECT_EQ(store.market().stockSearchResults().first().symbol(), u"sh600519"_s);
    EXPECT_FALSE(store.market().isSearchingStocks());
    // Clearing has to empty the hits as well as leave no error behind.
    store.market().clearStockSearch();
    EXPECT_TRUE(store.market().stockSearchResults().isEmpty());
    EXPECT_FALSE(store.market().stockSearchError());
}

TEST_F(MarketStoreTest, aStoreClosedMidRefreshLeavesItsRequestsBehindSafely)
{
    startHolding(kAShareSession, {holding(u"贵州茅台"_s, u"sh600519"_s)}, kShanghai);
    // A request that gets no answer keeps the refresh waiting, so the store can be destroyed in
    // the middle of it.
    Reply silent;
    silent.failure = Reply::Failure::NeverAnswer;
    service.on(batchPath(), silent);
    auto pending = m_store->market().refreshMarketData(true);
    // Waits until the request is really out. Closing the store earlier would not test a refresh in
    // progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 1; }, 5000));
    m_store.reset();
    // The refresh outlives its store and must still finish with false. If it stayed suspended,
    // this wait would not return.
    EXPECT_FALSE(QCoro::waitFor(std::move(pending)));
}
