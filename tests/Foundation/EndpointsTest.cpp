#include "Foundation/Endpoints.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

class EndpointsTest : public ::testing::Test {
protected:
    void TearDown() override { Endpoints::setOverrides({}); }
};

TEST_F(EndpointsTest, namedOverrideWinsThenStarThenTheTable)
{
    Endpoints::setOverrides({{u"chart"_s, QUrl(u"http://127.0.0.1:9001"_s)}, {u"*"_s, QUrl(u"http://127.0.0.1:9000/base"_s)}});
    EXPECT_EQ(Endpoints::base(Endpoints::Service::Chart), QUrl(u"http://127.0.0.1:9001"_s));
    EXPECT_EQ(Endpoints::url(Endpoints::Service::BatchQuotes, u"/q"_s), QUrl(u"http://127.0.0.1:9000/base/q"_s));
    Endpoints::setOverrides({});
    EXPECT_EQ(Endpoints::base(Endpoints::Service::BatchQuotes).scheme(), u"https"_s);
}

TEST_F(EndpointsTest, theAnalyticsCollectorIsEmptyUnlessConfigured)
{
    EXPECT_TRUE(Endpoints::url(Endpoints::Service::Analytics, u"/api/tallypup/events"_s).isEmpty());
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
