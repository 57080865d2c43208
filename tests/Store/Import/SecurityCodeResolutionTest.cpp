/*
 * Checks, with literal inputs and expected results, how a security's code is found from a
 * recognised name, and a name from a typed code. On the name side, a name becomes search queries,
 * hits are scored against it, and the best hit is taken or refused. On the code side, the market
 * is dropped for the search, and the name then comes from the hits or the held positions. The
 * tests call free functions on values built in place, so they share no state.
 */
#include "Store/Import/SecurityCodeResolution.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
namespace Resolution = SecurityCodeResolution;

namespace {

StockSearchResult hit(const QString &name, const QString &code = u"000001"_s, const QString &market = u"sz"_s)
{
    return {market, code, name, u"ETF"_s};
}

} // namespace

TEST(SecurityCodeResolution, queriesFromARecognisedName)
{
    // Queries are expected in order: the trimmed text, the text without separators, then what
    // stands before ETF. A step that changes nothing adds no duplicate, so 贵州茅台 gives one query,
    // and a remainder as short as the A of "A ETF" is not offered.
    const std::pair<const char16_t *, QStringList> cases[] = {
        {u"纳指科技ETF景顺", {u"纳指科技ETF景顺"_s, u"纳指科技"_s}},
        {u"恒生 科技 ETF", {u"恒生 科技 ETF"_s, u"恒生科技ETF"_s, u"恒生科技"_s}},
        {u"贵州茅台", {u"贵州茅台"_s}},
        {u"A ETF", {u"A ETF"_s, u"AETF"_s}},
        {u"ETF联接", {u"ETF联接"_s}},
        {u" 华夏·上证50etf_A（LOF） ", {u"华夏·上证50etf_A（LOF）"_s, u"华夏上证50etfA（LOF）"_s, u"华夏上证50"_s}},
        {u"易方达蓝筹精选混合基金", {u"易方达蓝筹精选混合基金"_s, u"易方达蓝筹精选混合"_s}},
        {u"  ", {}},
    };
    for (const auto &[name, queries] : cases)
        EXPECT_EQ(Resolution::searchQueries(QString::fromUtf16(name)), queries) << QString::fromUtf16(name).toStdString();
}

TEST(SecurityCodeResolution, scores)
{
    const struct {
        const char16_t *a;
        const char16_t *b;
        // The figures fit 110 plus the shorter name's length when one contains the other (4
        // characters give 114), and 60 plus the shared prefix otherwise (沪深300ETF is 8 characters,
        // so 68). In the accented case the shared prefix is 5 characters as read but 6 code units,
        // hence 65 and not 66.
        int score;
    } cases[] = {
        {u"纳指ETF", u"纳指etf", 140},
        {u"纳指 ETF（A）", u"纳指-ETF_A", 140},
        {u"纳指ETF.", u"纳指ETF", 115},
        {u"纳指ETF", u"纳指ETF广发", 115},
        {u"纳指ETF广发", u"纳指ETF", 115},
        {u"中概互联", u"中概互联网ETF", 114},
        {u"中概互", u"中概互联网ETF", 0},
        {u"沪深300ETF华夏", u"沪深300ETF易方达", 68},
        {u"贵州茅台", u"五粮液", 0},
        {u"", u"五粮液", 0},
        {u"()", u"()", 0},
        // Characters as the reader sees them: an accented letter is one.
        {u"e\u0301tfabcd", u"e\u0301tfabxy", 65},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(Resolution::matchScore(a, b), c.score) << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(SecurityCodeResolution, onlyAClearAndSingleBestHitIsTaken)
{
    const StockSearchResult guangfa = hit(u"纳指ETF广发"_s, u"159941"_s);
    const StockSearchResult exact = hit(u"纳指ETF"_s, u"513100"_s, u"sh"_s);
    const StockSearchResult twin = hit(u"纳指ETF"_s, u"159632"_s);
    const StockSearchResult weak = hit(u"沪深300ETF易方达"_s);
    // The score of 140 beats 115 although the weaker hit comes first in the list.
    EXPECT_EQ(Resolution::bestMatch(u"纳指ETF"_s, {guangfa, exact}), exact);
    EXPECT_EQ(Resolution::bestMatch(u"纳指ETF"_s, {guangfa}), guangfa);
    EXPECT_EQ(Resolution::bestMatch(u"纳指ETF"_s, {exact, twin, guangfa}), std::nullopt) << "the best is shared";
    EXPECT_EQ(Resolution::bestMatch(u"沪深300ETF华夏"_s, {weak}), std::nullopt) << "68 is not enough";
    EXPECT_EQ(Resolution::bestMatch(u"纳指ETF"_s, {}), std::nullopt);
}

TEST(SecurityCodeResolution, aTypedCodeIsSearchedWithoutItsMarket)
{
    // A market prefix is dropped when a code follows it, so a bare "sh" stays and becomes SH;
    // letters come out in capitals.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u" SH600519 ", u"600519"}, {u"600519", u"600519"}, {u"hk00700", u"00700"}, {u"usAAPL", u"AAPL"},
        {u"brk.b", u"BRK.B"},       {u"ABCDEFG", u"ABCDEFG"}, {u"sh", u"SH"},       {u"  ", u""},
    };
    for (const auto &[typed, query] : cases)
        EXPECT_EQ(Resolution::typedCodeQuery(QString::fromUtf16(typed)), QString::fromUtf16(query))
            << QString::fromUtf16(typed).toStdString();
}

TEST(SecurityCodeResolution, aTypedCodeTakesTheSearchsNameForItElseTheHeldOne)
{
    Position held;
    held.name = u"贵州茅台(持仓)"_s;
    held.symbol = u"sh600519"_s;
    Position apple;
    apple.name = u"苹果"_s;
    apple.symbol = u"usAAPL"_s;
    const StockSearchResult moutai = hit(u"贵州茅台"_s, u"600519"_s, u"sh"_s);
    const StockSearchResult otherMarket = hit(u"同号别股"_s, u"600519"_s, u"sz"_s);
    const StockSearchResult appleHit = hit(u"苹果公司"_s, u"aapl.oq"_s, u"us"_s);
    const struct {
        const char *what;
        const char16_t *code;
        QList<StockSearchResult> hits;
        std::optional<QString> name;
    } cases[] = {
        {"the hit of that very code", u"600519", {otherMarket, moutai}, u"贵州茅台"_s},
        {"a US ticker, any case", u"aapl", {appleHit}, u"苹果公司"_s},
        {"no hit of that code: the held holding's", u"SH600519", {otherMarket}, u"贵州茅台(持仓)"_s},
        {"a nameless hit counts for nothing", u"sh600519", {hit(u" "_s, u"600519"_s, u"sh"_s)}, u"贵州茅台(持仓)"_s},
        {"neither knows it", u"sz000858", {moutai}, std::nullopt},
        {"no code", u" ", {moutai}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Apple comes first in the held list, so the name must come from the symbol that matches,
        // not from the first holding.
        EXPECT_EQ(Resolution::nameForTypedCode(QString::fromUtf16(c.code), c.hits, {apple, held}), c.name);
    }
}

TEST(SecurityCodeResolution, texts)
{
    EXPECT_EQ(Resolution::resolvedMessage(), u"证券代码已自动匹配，请核对后更新仓位"_s);
    EXPECT_EQ(Resolution::unresolvedMessage({u"甲"_s, u"乙"_s}), u"未能确认「甲、乙」的证券代码，请手动输入后再更新"_s);
}
