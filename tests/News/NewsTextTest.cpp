/*
 * Checks the text helpers that the news code relies on: cleaning markup, reading Beijing and Unix
 * times, fingerprinting titles and deciding which links may be opened. Most tests run a table of
 * inputs through one function, and the failing input is printed with the mismatch. The link tests
 * also depend on the endpoint overrides, which are shared state, so they set or clear them
 * themselves.
 */
#include "News/NewsText.h"

#include "Foundation/Endpoints.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QDateTime utc(const char *iso)
{
    // The trailing Z in the inputs makes the result UTC, so comparisons do not depend on the
    // machine's zone.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

} // namespace

TEST(NewsText, cleanedTextIsOneLineWithOnlyThreeEntitiesDecoded)
{
    // A tag runs from the first < to the next > and needs something between them. So "a < b > c"
    // loses "< b >" and its two leftover spaces collapse to one, "<a <b>c" leaves only "c", and
    // "<>" stays. Entities are decoded once: "&amp;nbsp;" becomes the text "&nbsp;", not a space.
    const struct {
        std::optional<QString> in;
        QString out;
    } cases[] = {
        {std::nullopt, u""_s},
        {u"  <p>A&amp;B</p>\n\n"_s, u"A&B"_s},
        {u"x&nbsp;&nbsp;y"_s, u"x y"_s},
        {u"a\u3000\u3000b"_s, u"a b"_s},
        {u"&lt;b&gt;"_s, u"&lt;b&gt;"_s},
        {u"&amp;nbsp;"_s, u"&nbsp;"_s},
        {u"&quot;引号&quot; &#39;"_s, u"\"引号\" &#39;"_s},
        {u"1 < 2"_s, u"1 < 2"_s},
        {u"a < b > c"_s, u"a c"_s},
        {u"<>"_s, u"<>"_s},
        {u"a<br/>b"_s, u"ab"_s},
        {u"<span\nclass=\"x\">跨行</span>标签"_s, u"跨行标签"_s},
        {u"\t甲\r\n\f乙\u2028丙\u00a0丁 "_s, u"甲 乙 丙 丁"_s},
        {u"\v边\u0085"_s, u"边"_s},
        {u"<a <b>c"_s, u"c"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NewsText::cleanedNewsText(c.in), c.out) << c.in.value_or(u"(none)"_s).toStdString();
}

TEST(NewsText, beijingTimestampsAreReadStrictlyWhateverTheLocalZone)
{
    const QDateTime past = NewsText::distantPast();
    // Pins the marker value itself, two days before 0001-01-01T00:00:00Z in the Gregorian calendar
    // (-62135596800).
    EXPECT_EQ(past.toSecsSinceEpoch(), -62135769600);
    // Beijing is eight hours ahead of UTC all year, so 09:30 is 01:30Z and midnight on 1 January
    // falls on 31 December. Anything not exactly in the form yyyy-MM-dd HH:mm:ss gives the distant
    // past, as do impossible days, full-width digits, and well-formed times before 1970 or at the
    // end of 9999.
    const struct {
        std::optional<QString> in;
        QDateTime out;
    } cases[] = {
        {u"2024-03-13 09:30:00"_s, utc("2024-03-13T01:30:00Z")},
        {u"2024-01-01 00:00:00"_s, utc("2023-12-31T16:00:00Z")},
        {u"2024-02-29 23:59:59"_s, utc("2024-02-29T15:59:59Z")},
        {std::nullopt, past},
        {u""_s, past},
        {u"2024-02-30 10:00:00"_s, past},
        {u"2024-03-13T09:30:00"_s, past},
        {u"2024-03-13 09:30"_s, past},
        {u" 2024-03-13 09:30:00"_s, past},
        {u"2024-03-13 24:00:00"_s, past},
        {u"２０２４-03-13 09:30:00"_s, past},
        {u"1969-12-31 23:59:59"_s, past},
        {u"9999-12-31 23:59:59"_s, past},
    };
    for (const auto &c : cases) {
        const QDateTime parsed = NewsText::parsedNewsDate(c.in);
        EXPECT_EQ(parsed, c.out) << c.in.value_or(u"(none)"_s).toStdString();
    }
}

TEST(NewsText, unixSecondsOutsideASaneRangeAreTheDistantPast)
{
    // The fraction survives as milliseconds: .5 becomes 500 ms.
    EXPECT_EQ(NewsText::instantFromUnixSeconds(1710315450.5), utc("2024-03-13T07:37:30.500Z"));
    // 1e300 and 9e12 are finite, so a check for NaN and infinity alone would let them through;
    // 9e12 seconds is about 285,000 years.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1.0, 9e12})
        EXPECT_TRUE(NewsText::isDistantPast(NewsText::instantFromUnixSeconds(bad))) << bad;
}

TEST(NewsText, fingerprintsIgnorePunctuationSpacingAndCaseAndKeepWholeCharacters)
{
    // Only letters and digits are kept, in lower case, so "0.5" turns into "05". A title with
    // nothing left, such as "!!!", keeps its own text, otherwise all such titles would share one
    // fingerprint.
    EXPECT_EQ(NewsText::newsTitleFingerprint(u"Fed Holds Rates, Again!"), u"title-fedholdsratesagain"_s);
    EXPECT_EQ(NewsText::newsTitleFingerprint(u"央行：降准0.5个百分点"), u"title-央行降准05个百分点"_s);
    EXPECT_EQ(NewsText::newsTitleFingerprint(u"!!!"), u"title-!!!"_s);
    EXPECT_EQ(NewsText::newsTitleFingerprint(u""), u"title-"_s);
    EXPECT_EQ(NewsText::newsTitleFingerprint(u"美股 📈 大涨"), NewsText::newsTitleFingerprint(u"美股大涨"));
    EXPECT_EQ(NewsText::newsTitleFingerprint(u"ÉCOLE"), NewsText::newsTitleFingerprint(u"école"));

    // The limit of 180 counts the title alone; the "title-" prefix comes on top.
    EXPECT_EQ(NewsText::newsTitleFingerprint(QString(200, u'a')), u"title-"_s + QString(180, u'a'));
    // A letter with a combining accent is one character of the 180, never split.
    const QString accented = QString(179, u'a') + u"e\u0301"_s + u"zzz"_s;
    EXPECT_EQ(NewsText::newsTitleFingerprint(accented), u"title-"_s + QString(179, u'a') + u"e\u0301"_s);
    // Characters beyond the first plane take two code units each; 180 of them are kept.
    const QString wide = QString(u"\U00020000"_s).repeated(200);
    EXPECT_EQ(NewsText::newsTitleFingerprint(wide), u"title-"_s + QString(u"\U00020000"_s).repeated(180));
}

TEST(NewsText, onlyWebLinksWithAHostAreLinks)
{
    const struct {
        QString text;
        bool accepted;
    } cases[] = {
        {u"https://finance.sina.com.cn/roll/1.shtml"_s, true},
        {u"http://example.com/a?b=c#d"_s, true},
        {u"HTTPS://Example.com/"_s, true},
        {u"javascript:alert(1)"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"ftp://example.com/x"_s, false},
        {u"//example.com/x"_s, false},
        {u"/roll/1.shtml"_s, false},
        {u"https:///nohost"_s, false},
        {u" https://example.com/"_s, false},
        {u"https://example.com/a b"_s, false},
        {u"https://example.com/\r\nX-Injected: 1"_s, false},
        {u""_s, false},
        // Public hosts only: never this machine, its network or a link-local address.
        {u"http://[::1]:631/admin"_s, false},
        {u"http://192.168.1.1/"_s, false},
        {u"http://127.1/"_s, false},
        {u"http://2130706433/"_s, false},
        {u"http://localhost:8080/"_s, false},
        {u"http://LOCALHOST./"_s, false},
        {u"http://printer.local/"_s, false},
        {u"http://router/"_s, false},
        {u"http://10.0.0.5/"_s, false},
        {u"http://172.20.1.1/"_s, false},
        {u"http://100.64.0.1/"_s, false},
        {u"http://169.254.169.254/latest/meta-data"_s, false},
        {u"http://0.0.0.0/"_s, false},
        {u"http://[fe80::1]/"_s, false},
        {u"http://[fd00::1]/"_s, false},
        {u"http://[::ffff:192.168.0.1]/"_s, false},
        {u"https://8.8.8.8/"_s, true},
        {u"http://172.32.0.1/"_s, true},
        {u"https://[2606:4700:4700::1111]/"_s, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NewsText::webLink(c.text).has_value(), c.accepted) << c.text.toStdString();
}

TEST(NewsText, theProgramsOwnServicesAreLinksWhereverTheyRun)
{
    // With the override in place a loopback origin counts as the program's own. Scheme, host and
    // port must all match, so port 631 and https on port 8765 are still refused.
    Endpoints::setOverrides({{u"*"_s, QUrl(u"http://127.0.0.1:8765"_s)}});
    EXPECT_TRUE(NewsText::webLink(u"http://127.0.0.1:8765/detail/1"_s).has_value());
    EXPECT_FALSE(NewsText::webLink(u"http://127.0.0.1:631/admin"_s).has_value());
    EXPECT_FALSE(NewsText::webLink(u"https://127.0.0.1:8765/detail/1"_s).has_value());
    // The overrides outlive the test, so they are cleared for the ones that follow.
    Endpoints::setOverrides({});
}

TEST(NewsText, eastMoneyLinksStayOnEastMoneyOrFallBackToItsPages)
{
    Endpoints::setOverrides({});
    // A link on the right domain wins over the code. Otherwise a code leads to its article page,
    // and without one the result is the rolling news page. The slashes, question mark and hash in
    // a code are percent-encoded, so they stay part of the file name.
    const struct {
        std::optional<QString> link;
        QString code;
        QString out;
    } cases[] = {
        {u"https://finance.eastmoney.com/a/1.html"_s, u"9"_s, u"https://finance.eastmoney.com/a/1.html"_s},
        {u"https://FINANCE.EastMoney.com/a/1.html"_s, u""_s, u"https://finance.eastmoney.com/a/1.html"_s},
        {u"http://eastmoney.com/x"_s, u""_s, u"http://eastmoney.com/x"_s},
        {std::nullopt, u"202403133010"_s, u"https://finance.eastmoney.com/a/202403133010.html"_s},
        {std::nullopt, u""_s, u"https://kuaixun.eastmoney.com/7_24.html"_s},
        {u"not a url"_s, u""_s, u"https://kuaixun.eastmoney.com/7_24.html"_s},
        {u"https://news.example.com/1"_s, u"7"_s, u"https://finance.eastmoney.com/a/7.html"_s},
        // The host must be the domain or a name under it, not merely contain it.
        {u"https://eastmoney.com.evil.example/a"_s, u"7"_s, u"https://finance.eastmoney.com/a/7.html"_s},
        {u"https://evil-eastmoney.com/a"_s, u""_s, u"https://kuaixun.eastmoney.com/7_24.html"_s},
        {u"javascript://finance.eastmoney.com/%0Aalert(1)"_s, u""_s, u"https://kuaixun.eastmoney.com/7_24.html"_s},
        // A code never leaves the article folder.
        {std::nullopt, u"../../x?y#z"_s, u"https://finance.eastmoney.com/a/..%2F..%2Fx%3Fy%23z.html"_s},
    };
    for (const auto &c : cases) {
        const auto url = NewsText::eastMoneyNewsLink(c.link, c.code);
        // Stops at a missing link, since the next line dereferences it.
        ASSERT_TRUE(url.has_value()) << c.link.value_or(u"(none)"_s).toStdString();
        // FullyEncoded keeps %2F and %3F visible in the comparison.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), c.out) << c.link.value_or(u"(none)"_s).toStdString();
    }
}
