// Every news source's parser against its recorded answers, and against
// randomised ones that must never bring it down.
#include "NewsTestSupport.h"

#include "support/ParserFuzz.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// The article and 7x24 pages a link falls back to come from the default table.
class NewsParsers : public ::testing::Test {
protected:
    void SetUp() override { Endpoints::setOverrides({}); }
};

} // namespace

TEST_F(NewsParsers, recordedAnswersGiveTheirItemsOrTheirFailure)
{
    for (const NewsTest::Source &source : NewsTest::sources()) {
        for (const auto &golden : QuoteTest::goldenCases(source.folder)) {
            SCOPED_TRACE(QString(source.folder + u'/' + golden.name).toStdString());
            const QJsonObject actual = NewsItemJson::encode(source.parse(golden.body));
            EXPECT_EQ(actual, golden.expected) << QuoteTest::text(actual);
        }
    }
}

// Answers the services really sent, kept where public ones were found.
TEST_F(NewsParsers, realAnswersGiveTheirItems)
{
    for (const NewsTest::Source &source : NewsTest::sources()) {
        const QString folder = source.folder + u"/real"_s;
        if (!QDir(TestEnvironment::dataPath(folder)).exists())
            continue;
        for (const auto &golden : QuoteTest::goldenCases(folder)) {
            SCOPED_TRACE(QString(folder + u'/' + golden.name).toStdString());
            const QJsonObject actual = NewsItemJson::encode(source.parse(golden.body));
            EXPECT_EQ(actual, golden.expected) << QuoteTest::text(actual);
        }
    }
}

TEST_F(NewsParsers, aSourceThatDeliversNothingFailsButAnAnswerWithoutUsableEntriesOnlySometimes)
{
    // The fast-news list tests for emptiness before mapping, the others after.
    const QByteArray untitled = R"({"data":{"fastNewsList":[{"code":"1","title":"<br/>"}]}})";
    const NewsFetchResult eastMoney = EastMoneyFastNews::parse(untitled);
    EXPECT_TRUE(eastMoney.ok());
    EXPECT_TRUE(eastMoney.items.isEmpty());
    const NewsFetchResult sina = SinaRollNews::parse(R"({"result":{"data":[{"title":"<br/>","url":"https://a.cn/"}]}})");
    ASSERT_FALSE(sina.ok());
    EXPECT_EQ(sina.error->kind, NewsFetchError::Kind::invalidPayload);
}

TEST_F(NewsParsers, randomisedAnswersNeverBringAParserDown)
{
    // Bounded here; bench/news_bench runs the same generator much longer.
    constexpr int kPerSeed = 200;
    ParserFuzz::Mutator mutator(20240313);
    int tried = 0;
    for (const NewsTest::Source &source : NewsTest::sources()) {
        for (const auto &golden : QuoteTest::goldenCases(source.folder)) {
            for (int i = 0; i < kPerSeed; ++i) {
                const NewsFetchResult result = source.parse(mutator.mutate(golden.body));
                // Whatever came in, what comes out is an error or well-formed items.
                for (const StockNews &news : result.items) {
                    EXPECT_FALSE(news.title.isEmpty());
                    EXPECT_TRUE(news.publishedAt.isValid());
                    if (news.link) {
                        EXPECT_TRUE(news.link->scheme() == u"http" || news.link->scheme() == u"https");
                    }
                }
                ++tried;
            }
        }
    }
    RecordProperty("inputs", tried);
}
