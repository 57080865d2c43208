/*
 * Tests batch quotes at two levels. The parser is run on stored answers and on records built by
 * hand, from raw bytes to a map of quotes; the client is run against a fake HTTP service that
 * records its requests and can reply, break off, stall or stream. Each fetch ends either in a map
 * keyed by the caller's symbols or in a FetchError whose kind tells the cause. The time limits are
 * reached by moving a fake clock, so no test waits for them in real time.
 */
#include "Market/Quotes/BatchQuoteClient.h"
#include "Market/Quotes/BatchQuoteParser.h"

#include "QuoteTestSupport.h"

#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Reply = FakeHttpService::Reply;
using Kind = FetchError::Kind;

// Qt has the Unicode encodings built in, but others such as GB18030 depend on a backend like ICU,
// so this can differ between builds.
TEST(BatchQuoteParser, gb18030DecoderExistsOnThisBuild)
{
    ASSERT_TRUE(BatchQuoteParser::decoderAvailable());
    // The last character ends in byte 0x7e, which is "~", the field separator. Splitting before
    // decoding would cut the name in two.
    const QByteArray gbk("\xb9\xf3\xd6\xdd\xc3\xa9\xcc\xa8\x8d\x7e", 10);
    EXPECT_EQ(QStringDecoder("GB18030").decode(gbk), QString(u"贵州茅台崀"_s));
}

namespace {

// Quotes are encoded back to JSON so that they can be compared with the stored object as a whole.
// The record count is checked separately because a record without a usable price is counted but
// gives no quote.
void checkAnswers(const QString &folder)
{
    for (const auto &golden : QuoteTest::goldenCases(folder)) {
        SCOPED_TRACE(golden.name.toStdString());
        const BatchQuoteParser::Answer answer = BatchQuoteParser::parse(golden.body);
        // toInt gives 0 for a missing key, so a stored case without recordCount expects no
        // records.
        EXPECT_EQ(answer.recordCount, golden.expected.value("recordCount"_L1).toInt());
        const QJsonObject quotes = Quotes::encode(answer.quotes);
        EXPECT_EQ(quotes, golden.expected.value("quotes"_L1).toObject())
            << QuoteTest::text(quotes) << "\nexpected " << QuoteTest::text(golden.expected.value("quotes"_L1));
    }
}

} // namespace

TEST(BatchQuoteParser, goldenAnswers)
{
    checkAnswers(u"batchQuotes"_s);
}

TEST(BatchQuoteParser, realAnswers)
{
    checkAnswers(u"batchQuotes/real"_s);
}

TEST(BatchQuoteParser, latin1ReadingWouldHaveTakenTheCodeForThePrice)
{
    // The fixture's name ends in a GBK character whose second byte is "~": read
    // as Latin-1 every field moves one on, and the record no longer carries its own code.
    const QByteArray body = TestEnvironment::dataFile(u"batchQuotes/tilde-byte-in-name.txt"_s);
    // parseText starts from text that is already decoded, which lets the test hand it the wrong
    // reading. parse starts from the raw bytes.
    EXPECT_FALSE(BatchQuoteParser::parseText(QString::fromLatin1(body)).quotes.contains(u"sz300999"_s));
    EXPECT_EQ(BatchQuoteParser::parse(body).quotes.value(u"sz300999"_s).price, 23.45);
}

TEST(BatchQuoteParser, fieldCountChoosesChangeColumns)
{
    QStringList fields(40, u"9"_s);
    fields[2] = u"600519"_s;
    fields[3] = u"10"_s;
    fields[4] = u"1"_s;
    fields[5] = u"2"_s;
    fields[31] = u"-0.5"_s;
    fields[32] = u"-4.76"_s;
    const auto full = BatchQuoteParser::parseText(QString(u"v_sh600519=\""_s + fields.join(u'~') + u"\";"_s));
    EXPECT_EQ(full.quotes.value(u"sh600519"_s), (QuoteValue{10, -0.5, -4.76}));

    // Splits into six fields with the code "1" at index 2 and the price 3 at index 3. The empty
    // fields must be kept, or the price would move; the empty change columns become nullopt and
    // not zero.
    const auto tildes = BatchQuoteParser::parseText(u"v_s_sh1=\"a~~1~3~~\";"_s);
    EXPECT_EQ(tildes.quotes.value(u"sh1"_s), (QuoteValue{3, std::nullopt, std::nullopt}));
}

class BatchQuoteClientTest : public QuoteTest::ServiceTest {
protected:
    // waitFor runs the event loop until the task ends, so it suits fetches that finish without the
    // test stepping in.
    FetchResult<QuoteMap> fetch(const QStringList &symbols) { return QCoro::waitFor(client.fetch(symbols)); }
    BatchQuoteClient client;
};

// US symbols are asked for twice, with and without the "s_" prefix, and others once with it.
// Repeats are dropped, letter case is kept and a dash in a share class becomes a dot.
TEST_F(BatchQuoteClientTest, requestCarriesEveryValidSymbolOnce)
{
    struct Case {
        QStringList symbols;
        QString path;
    } cases[] = {
        {{u"usAAPL"_s, u"sh600519"_s}, u"/q=s_usAAPL,usAAPL,s_sh600519"_s},
        {{u"USAAPL"_s}, u"/q=s_USAAPL,USAAPL"_s},
        {{u"usaapl"_s}, u"/q=s_usaapl,usaapl"_s},
        {{u"usBRK.B"_s, u"hk00700"_s, u"hk00700"_s}, u"/q=s_usBRK.B,usBRK.B,s_hk00700"_s},
        {{u"usBF-B"_s}, u"/q=s_usBF.B,usBF.B"_s},
        // A malformed symbol is dropped on its own; the rest are still quoted.
        {{u"sh600519"_s, u"us AAPL"_s, u"hk00700"_s, u"../x"_s, u""_s, u"sz000001,sh1"_s, u"sh贵州"_s}, u"/q=s_sh600519,s_hk00700"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The request log would otherwise still hold the earlier rows, and both the count and
        // first() would refer to them.
        service.clearRequests();
        service.on(c.path, Reply::text(TestEnvironment::dataFile(u"batchQuotes/mixed-markets.txt"_s)));
        EXPECT_TRUE(fetch(c.symbols).ok());
        ASSERT_EQ(service.requests().size(), 1);
        // The complete request line is given, so the commas and dots in the path are expected to
        // go out unescaped.
        EXPECT_TRUE(Wire::sent(service, service.requests().first(), "GET " + c.path.toLatin1() + " HTTP/1.1",
                               {{"User-Agent", "Tallypup/0.4"}}));
    }
}

TEST_F(BatchQuoteClientTest, answersBecomeQuotes)
{
    service.on(u"/q=s_sh600519,s_usAAPL,usAAPL"_s, Reply::text(TestEnvironment::dataFile(u"batchQuotes/mixed-markets.txt"_s)));
    const auto result = fetch({u"sh600519"_s, u"usAAPL"_s});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().value(u"sh600519"_s), (QuoteValue{1688, -12, -0.71}));
    EXPECT_EQ(result.value().value(u"usAAPL"_s), (QuoteValue{190.25, 0.75, 0.4}));
}

// The dot is used in the request and in the answer's records, so the client must lead the quote
// back to the spelling the caller used. Comparing the whole map also rules out a second entry
// under usBF.B.
TEST_F(BatchQuoteClientTest, aShareClassWrittenWithADashIsQuotedUnderItsOwnSymbol)
{
    service.on(u"/q=s_usBF.B,usBF.B"_s,
               Reply::text("v_s_usBF.B=\"200~BROWN-FORMAN B~BF.B.N~30.12~0.25~0.84~1234567~3720000~~142.33~\";"));
    const auto result = fetch({u"usBF-B"_s});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), (QuoteMap{{u"usBF-B"_s, QuoteValue{30.12, 0.25, 0.84}}}));
}

// An empty list is a success with no quotes, but a list in which no symbol is valid is an error,
// as is an endpoint without a URL.
TEST_F(BatchQuoteClientTest, nothingToAskSucceedsEmptyButNothingValidFails)
{
    const auto empty = fetch({});
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().isEmpty());

    const auto malformed = fetch({u"us AAPL"_s, u"sh60%0519"_s});
    ASSERT_FALSE(malformed.ok());
    EXPECT_EQ(malformed.error().kind, Kind::invalidRequest);

    Endpoints::setOverrides({{u"batchQuotes"_s, QUrl()}});
    const auto unconfigured = fetch({u"sh600519"_s});
    ASSERT_FALSE(unconfigured.ok());
    EXPECT_EQ(unconfigured.error().kind, Kind::invalidRequest);
    // The log isn't cleared in between, so this covers all three fetches: none of them reached the
    // network.
    EXPECT_TRUE(service.requests().isEmpty());
}

// The status counts before the body, so good records sent with a 404 or 500 are still badStatus. A
// 200 without a usable price is undecodable, and a connection that breaks, even midway through
// good records, is network.
TEST_F(BatchQuoteClientTest, unusableAnswersFail)
{
    const QByteArray records = TestEnvironment::dataFile(u"batchQuotes/mixed-markets.txt"_s);
    Reply truncated = Reply::text(records);
    truncated.failure = Reply::Failure::TruncateBody;
    Reply dropped;
    dropped.failure = Reply::Failure::CloseWithoutAnswer;
    struct Case {
        const char *name;
        Reply reply;
        Kind kind;
    } cases[] = {
        {"404 with records", Reply::text(records, 404), Kind::badStatus},
        {"500 with records", Reply::text(records, 500), Kind::badStatus},
        {"empty 200", Reply::text(""), Kind::undecodable},
        {"block page", Reply::text(TestEnvironment::dataFile(u"batchQuotes/block-page.html"_s)), Kind::undecodable},
        // Records, but not one price in them (the last good prices then stay).
        {"nothing usable", Reply::text(TestEnvironment::dataFile(u"batchQuotes/nothing-usable.txt"_s)), Kind::undecodable},
        {"connection dropped", dropped, Kind::network},
        {"cut short", truncated, Kind::network},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Registering the same path again puts this row's reply in place of the one before.
        service.on(u"/q=s_sh600519"_s, c.reply);
        const auto result = fetch({u"sh600519"_s});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, c.kind);
    }
}

// This limit is on the whole transfer and not on silence: one chunk per second keeps the
// connection busy, and the fetch must still end at 15 seconds.
TEST_F(BatchQuoteClientTest, anAnswerStillArrivingFifteenSecondsOnIsCutOff)
{
    FakeClock clock;
    service.on(u"/q=s_sh600519"_s, Reply::endlessBody("v_s_sh600519=\"1~x~600519~1688.00~1~0.06\";\n", 1s));
    // The task is kept and not waited for, because the test has to move the clock while the fetch
    // is running.
    auto task = client.fetch({u"sh600519"_s});
    // Fake time may move only once the body is arriving; otherwise the seconds would pass before
    // the transfer had begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.isStreaming(); }, 5000));
    // Fourteen steps of one second, after each of which the fetch must still be running. The
    // fifteenth, below the loop, is the one that ends it.
    for (int second = 1; second < 15; ++second) {
        clock.advance(1s);
        QTest::qWait(20); // the chunk reaches the client, which is therefore never silent
        ASSERT_FALSE(task.isReady()) << "after " << second << " s";
    }
    clock.advance(1s);
    const bool cutOff = QTest::qWaitFor([&] { return task.isReady(); }, 5000);
    EXPECT_TRUE(cutOff) << "still arriving after 15 s";
    if (!cutOff)
        clock.advance(1min); // it must end before this clock does
    const auto result = QCoro::waitFor(std::move(task));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::timeout);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.isStreaming(); }, 5000)) << "the connection is closed";
}

TEST_F(BatchQuoteClientTest, silenceIsATimeoutAndOurCancellationIsNot)
{
    service.on(u"/q=s_sh600519"_s, stalled());
    {
        // The first fetch has to end inside this block, before its clock is destroyed. The second
        // one runs without a fake clock and is ended by the cancellation.
        FakeClock clock;
        const auto result = QuoteTest::finishAfter(client.fetch({u"sh600519"_s}), service, clock, 20s);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, Kind::timeout);
    }
    CancellationSource source;
    auto task = client.fetch({u"sh600519"_s}, source.token());
    // The request that timed out is still in the log, so two means the second has reached the
    // service. Cancelling earlier would not test a request under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests().size() == 2; }, 5000));
    source.cancel();
    const auto result = QCoro::waitFor(std::move(task));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, Kind::cancelled);
}
