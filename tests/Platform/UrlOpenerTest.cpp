#include "Platform/UrlOpener.h"

#include "support/RecordingUrlOpener.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(UrlOpener, theOpenerNamedInTheEnvironmentReceivesTheAddressInsteadOfTheBrowser)
{
    RecordingUrlOpener opener;
    ASSERT_TRUE(UrlOpener::open(QUrl(u"https://finance.example.com/新闻?id=1&x=a b"_s)));
    EXPECT_EQ(opener.opened(), "https://finance.example.com/%E6%96%B0%E9%97%BB?id=1&x=a%20b\n");
}
