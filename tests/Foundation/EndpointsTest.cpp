/*
 * Checks how a service's address is chosen from the overrides and the built-in table, and how a
 * path and query are joined to it without being encoded twice. The overrides outlive a single
 * test, so the fixture clears them afterwards and a test sets its own before it asks for an
 * address. An empty URL means there is no address to call.
 */
#include "Foundation/Endpoints.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

class EndpointsTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so an override to a local port can't leak into the next
    // test.
    void TearDown() override { Endpoints::setOverrides({}); }
};

TEST_F(EndpointsTest, namedOverrideWinsThenStarThenTheTable)
{
    Endpoints::setOverrides({{u"chart"_s, QUrl(u"http://127.0.0.1:9001"_s)}, {u"*"_s, QUrl(u"http://127.0.0.1:9000/base"_s)}});
    EXPECT_EQ(Endpoints::base(Endpoints::Service::Chart), QUrl(u"http://127.0.0.1:9001"_s));
    // BatchQuotes has no entry of its own and falls to the star, whose path stays in front: /base
    // and /q give /base/q.
    EXPECT_EQ(Endpoints::url(Endpoints::Service::BatchQuotes, "/q"), QUrl(u"http://127.0.0.1:9000/base/q"_s));
    Endpoints::setOverrides({});
    EXPECT_EQ(Endpoints::base(Endpoints::Service::BatchQuotes).scheme(), u"https"_s);
}

TEST_F(EndpointsTest, theAnalyticsCollectorIsEmptyUnlessConfigured)
{
    EXPECT_TRUE(Endpoints::url(Endpoints::Service::Analytics, "/api/tallypup/events").isEmpty());
}

TEST_F(EndpointsTest, eachTextIsEncodedOnceAndJoiningKeepsIt)
{
    // A percent sign in the text is data and is encoded too: 100%3D becomes 100%253D, which
    // decodes to the original text and not to 100=.
    const struct {
        QString text;
        QByteArray encoded;
    } texts[] = {
        {u"CNY=X"_s, "CNY%3DX"},
        {u"BRK.B"_s, "BRK.B"},
        {u"usaapl"_s, "usaapl"},
        {u"AAPL,MSFT"_s, "AAPL,MSFT"},
        {u"2026-03-10T09:00:00Z"_s, "2026-03-10T09:00:00Z"},
        {u"贵州 茅台+1&x=2"_s, "%E8%B4%B5%E5%B7%9E%20%E8%8C%85%E5%8F%B0%2B1%26x%3D2"},
        {u"100%3D/?#"_s, "100%253D%2F%3F%23"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(Endpoints::encoded(t.text), t.encoded) << t.text.toStdString();

    // A base with a prefix of its own keeps it; the joined path and the query go out as built.
    Endpoints::setOverrides({{u"*"_s, QUrl(u"http://127.0.0.1:9000/mirror%20one/"_s)}});
    // The base ends in a slash and the path begins with one, yet a single slash joins them, and
    // the %20 of the base doesn't become %2520.
    const QUrl url = Endpoints::url(Endpoints::Service::Chart, "/v8/finance/chart/" + Endpoints::encoded(u"CNY=X"),
                                    {{u"range"_s, u"1d"_s}, {u"q"_s, u"a=b&c"_s}});
    EXPECT_EQ(url.toEncoded(), "http://127.0.0.1:9000/mirror%20one/v8/finance/chart/CNY%3DX?range=1d&q=a%3Db%26c");
}

TEST_F(EndpointsTest, pathsTheTransportWouldRewriteAreNoAddress)
{
    Endpoints::setOverrides({{u"*"_s, QUrl(u"http://127.0.0.1:9000"_s)}});
    // Dot segments would be resolved away, and a bare blank or %zz is no valid encoding. The
    // ticker ..B below only begins with dots, so it stays an ordinary segment.
    for (const QByteArray &ticker : {QByteArray(".."), QByteArray("."), QByteArray("a b"), QByteArray("%zz")}) {
        SCOPED_TRACE(ticker.toStdString());
        EXPECT_TRUE(Endpoints::url(Endpoints::Service::Chart, "/v8/finance/chart/" + ticker).isEmpty());
    }
    EXPECT_FALSE(Endpoints::url(Endpoints::Service::Chart, "/v8/finance/chart/..B").isEmpty());
}

TEST_F(EndpointsTest, overrideFileIsValidatedAsAWhole)
{
    QTemporaryFile good;
    ASSERT_TRUE(good.open());
    good.write(R"({"*": "http://127.0.0.1:8080", "analytics": "http://127.0.0.1:8081"})");
    good.flush();
    QString error;
    ASSERT_TRUE(Endpoints::loadOverridesFromFile(good.fileName(), &error)) << error.toStdString();
    EXPECT_EQ(Endpoints::base(Endpoints::Service::Jin10Api), QUrl(u"http://127.0.0.1:8080"_s));
    EXPECT_EQ(Endpoints::base(Endpoints::Service::Analytics), QUrl(u"http://127.0.0.1:8081"_s));

    QTemporaryFile bad;
    ASSERT_TRUE(bad.open());
    bad.write(R"({"chart": 5})");
    bad.flush();
    EXPECT_FALSE(Endpoints::loadOverridesFromFile(bad.fileName(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Endpoints::base(Endpoints::Service::Jin10Api), QUrl(u"http://127.0.0.1:8080"_s)) << "a bad file changes nothing";
}
