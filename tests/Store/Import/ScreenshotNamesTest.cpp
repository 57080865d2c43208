/*
 * Checks the rules that tell a security's name from the other text in a holdings table.
 * cleanSecurityName strips figures, codes, market tags and stray marks from a cell, with a context
 * saying what the page around it allows. The predicates then sort whole cells into labels, totals,
 * names, tickers, badges and codes. Many cases come in near pairs, one on each side of a rule, so
 * loosening a rule for one text tends to break its partner.
 */
#include "Store/Import/ScreenshotNames.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace PositionScreenshotOCR;

namespace {

TEST(ScreenshotNames, cleaningKeepsTheNameAsTheExchangeWritesIt)
{
    struct Case {
        QString cell;
        QString name;
        // Cases that give no context run with the default one, where the cell has to be judged by
        // its own text.
        NameContext context = {};
    };
    // The flags are set by position, so these three lines depend on the order of NameContext's
    // members. With this one set, "TCL 中环" still keeps its Latin word, just as it does without it.
    const NameContext digitCode{true};
    // Lets a Latin word before the name go as a ticker: "AXP 美国运通" gives "美国运通". By default such a
    // word stays, as in "GQY 视讯".
    const NameContext tickersApart{false, true};
    // Lets a bare market character glued to the name go: "沪金种子酒" gives "金种子酒". Without it "深圳能源"
    // and "天津港" must keep theirs.
    const NameContext tagsGlued{false, false, true, true};
    // Digits are not simply cut off: "中证1000" and "沪深 300ETF" keep theirs, while the six of
    // "贵州茅台600519" go as a code. Text after an amount is not taken for a name, so "HK$189,604.00
    // 腾讯控股" gives an empty string, but the name before the amount in "腾讯控股HK$189,604.00" survives.
    // QString() equals any empty string, so null and empty results both pass.
    const QList<Case> cases{
        {u"贵州茅台 1,800.50 +1.2%"_s, u"贵州茅台"_s},
        {u"招商银行..."_s, u"招商银行"_s},
        {u"招商银行…"_s, u"招商银行"_s},
        {u"（腾讯控股） "_s, u"腾讯控股"_s},
        {u"沪深 300ETF 12.5"_s, u"沪深 300ETF"_s},
        {u"中证500ETF"_s, u"中证500ETF"_s},
        {u"中证1000"_s, u"中证1000"_s},
        {u"陕西煤业192,075.91 +13.09%"_s, u"陕西煤业"_s},
        {u"陕西煤业 192,075.91+13.09% 5000"_s, u"陕西煤业"_s},
        {u"美团-W −3.60 % 100"_s, u"美团-W"_s},
        {u"12,345.60"_s, QString()},
        {u"中国平安 601318.SH"_s, u"中国平安"_s},
        {u"贵州茅台600519"_s, u"贵州茅台"_s},
        {u"医药ETF512010"_s, u"医药ETF"_s},
        {u"张裕A000869"_s, u"张裕A"_s},
        {u"贵州茅台1234.00+2.35%"_s, u"贵州茅台"_s},
        {u"贵州茅台+2.35%"_s, u"贵州茅台"_s},
        {u"00700 腾讯控股"_s, u"腾讯控股"_s},
        {u"苹果 AAPL"_s, u"苹果"_s},
        {u"AXP 美国运通"_s, u"美国运通"_s, tickersApart},
        {u"CVx 雪佛龙"_s, u"雪佛龙"_s, tickersApart},
        {u"联邦快递FDX"_s, u"联邦快递"_s},
        {u"医药ETF"_s, u"医药ETF"_s},
        {u"维萨√"_s, u"维萨"_s},
        {u"HK 00700 腾讯控股"_s, u"腾讯控股"_s},
        {u"中证500 ETF"_s, u"中证500 ETF"_s},
        {u"京东方 A"_s, u"京东方 A"_s},
        // Tags and Latin words of a name stay; a code before it goes.
        {u"*ST左江"_s, u"*ST左江"_s},
        {u"ST 中利"_s, u"ST 中利"_s},
        {u"600377 XD宁沪高"_s, u"XD宁沪高"_s},
        {u"人工智能AIETF"_s, u"人工智能AIETF"_s},
        {u"GQY视讯"_s, u"GQY视讯"_s},
        {u"小米集团-W"_s, u"小米集团-W"_s},
        {u"京东集团-SW"_s, u"京东集团-SW"_s},
        {u"TCL 中环 002129"_s, u"TCL 中环"_s},
        {u"TCL 中环"_s, u"TCL 中环"_s, digitCode},
        {u"TCL 中环"_s, u"TCL 中环"_s},
        {u"GQY 视讯"_s, u"GQY 视讯"_s},
        {u"HK$189,604.00 腾讯控股"_s, QString()},
        {u"腾讯控股HK$189,604.00"_s, u"腾讯控股"_s},
        // Market tags in pills and boxes, before or after the name, apart or glued with the box's edge or a badge.
        {u"水晶光电 深"_s, u"水晶光电"_s},
        {u"深 水晶光电"_s, u"水晶光电"_s},
        {u"美兰空港 [港"_s, u"美兰空港"_s},
        {u"海通证券[港"_s, u"海通证券"_s},
        {u"[深百润股份"_s, u"百润股份"_s},
        {u"SH艾华集团"_s, u"艾华集团"_s},
        {u"SH 艾华集团"_s, u"艾华集团"_s},
        {u"HK通亚信科技"_s, u"亚信科技"_s},
        {u"HK[通丽珠医药"_s, u"丽珠医药"_s},
        {u"港股通裕元集团"_s, u"裕元集团"_s},
        {u"裕元集团 港股通"_s, u"裕元集团"_s},
        // A bare tag glued by the recogniser only where the page glues them; a name's own first or last character stays otherwise.
        {u"沪金种子酒"_s, u"金种子酒"_s, tagsGlued},
        {u"金禾实业通"_s, u"金禾实业"_s, tagsGlued},
        {u"深圳能源"_s, u"深圳能源"_s},
        {u"天津港"_s, u"天津港"_s},
        {u"通威股份"_s, u"通威股份"_s},
        // A watermark's pieces and a fund cell's chevron.
        {u"康希诺 K3281*"_s, u"康希诺"_s},
        {u"天岳先进 K3"_s, u"天岳先进"_s},
        {u"东方红睿丰灵活配置混合(LOF） J"_s, u"东方红睿丰灵活配置混合(LOF）"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cleanSecurityName(c.cell, c.context), c.name) << c.cell.toStdString();
}

TEST(ScreenshotNames, aLabelIsAWholeCellOfTheAppsOwnWords)
{
    // The cell has to be made up of label words as a whole; holding one is not enough. "股票市值" is a
    // label, but "股票ETF" and "华夏收益债" are names. Counts, masked account digits and a bracket left
    // open, as in "总资产(元", do not stop a match.
    const QList<std::pair<QString, bool>> cases{
        {u"当日盈亏"_s, true},
        {u"浮动盈亏"_s, true},
        {u"我的持仓"_s, true},
        {u"证券代码 证券名称"_s, true},
        {u"股票市值"_s, true},
        {u"净资产"_s, true},
        {u"可用资金"_s, true},
        {u"今日可取"_s, true},
        {u"一键撤单"_s, true},
        {u"人民币账户 A股"_s, true},
        {u"总资产(元"_s, true},
        {u"持仓(8)"_s, true},
        {u"股票7只"_s, true},
        {u"共 23 条记录"_s, true},
        {u"资金账户6602****1357"_s, true},
        {u"名称/市值"_s, true},
        {u"Total"_s, true},
        // Traditional characters.
        {u"持倉市值"_s, true},
        {u"今日盈虧"_s, true},
        {u"總資產(HKD)"_s, true},
        {u"可用資金"_s, true},
        {u"名稱/代碼"_s, true},
        // Names that hold a label's word.
        {u"华夏收益债"_s, false},
        {u"余额宝"_s, false},
        {u"今日头条"_s, false},
        {u"中信证券"_s, false},
        {u"沪深300"_s, false},
        {u"万泰生物"_s, false},
        {u"股票ETF"_s, false},
    };
    for (const auto &[cell, label] : cases)
        EXPECT_EQ(isLabel(cell), label) << cell.toStdString();
}

TEST(ScreenshotNames, totalsEndATable)
{
    // A label such as "当日盈亏" does not end the table, and neither does "合计股份", which merely begins
    // with a total's word.
    const QList<std::pair<QString, bool>> cases{
        {u"合计"_s, true}, {u"總計"_s, true}, {u"小计"_s, true}, {u"共23条记录"_s, true}, {u"Total"_s, true},
        {u"当日盈亏"_s, false}, {u"合计股份"_s, false},
    };
    for (const auto &[cell, total] : cases)
        EXPECT_EQ(isTotal(cell), total) << cell.toStdString();
}

TEST(ScreenshotNames, aNameHasTwoCharactersAndIsNoLabelOrCode)
{
    // A word refused alone may be part of a name: "证券" fails, "证券ETF" and "华泰证券" pass. Two Latin
    // letters are enough for "AB", but "US" is refused in either case of its first letter, being a
    // market badge.
    const QList<std::pair<QString, bool>> cases{
        {u"中信证券"_s, true},
        {u"证券ETF"_s, true},
        {u"华泰证券"_s, true},
        {u"香港交易所"_s, true},
        {u"AB"_s, true},
        {u"华夏收益债"_s, true},
        {u"余额宝"_s, true},
        {u"当日盈亏"_s, false},
        {u"参考盈亏"_s, false},
        {u"证券"_s, false},
        {u"持仓"_s, false},
        {u"持仓股"_s, false},
        {u"持仓盈亏"_s, false},
        {u"成本/现价"_s, false},
        {u"首页 行情 自选 交易"_s, false},
        {u"688475.SH"_s, false},
        {u"SZ000001"_s, false},
        {u"US"_s, false},
        {u"uS"_s, false},
        {u"今日收益"_s, false},
        {u"合计"_s, false},
        {u"茅"_s, false},
        {u"A"_s, false},
        {u"12,345"_s, false},
        {u"+-%"_s, false},
    };
    for (const auto &[name, accepted] : cases)
        EXPECT_EQ(isSecurityName(name), accepted) << name.toStdString();
}

TEST(ScreenshotNames, tickersBadgesAndCodes)
{
    EXPECT_TRUE(isTicker(u"AAPL"));
    EXPECT_TRUE(isTicker(u"BRK.B"));
    EXPECT_TRUE(isTicker(u"SMCI.US"));
    EXPECT_FALSE(isTicker(u"Apple"));
    // Seven capitals are too many for a ticker.
    EXPECT_FALSE(isTicker(u"TOOLONG"));
    // A badge is matched despite a misread letter case, but as a whole, so the currency "USD" is
    // none.
    EXPECT_TRUE(isBadge(u"uS"));
    EXPECT_FALSE(isBadge(u"USD"));
    // The market may stand before the digits or after them; the cell still counts as a code with
    // no name.
    EXPECT_TRUE(isCodeAlone(u"HK 00700"));
    EXPECT_TRUE(isCodeAlone(u"600392.SH"));
    EXPECT_FALSE(isCodeAlone(u"贵州茅台"));
}

} // namespace
