#pragma once

#include "Store/Import/ScreenshotTokens.h"

#include <QList>
#include <QString>
#include <QStringView>

// What a cell of text is on a holdings page: a security's name, one of the
// app's own labels (account figures, column headers, tabs, buttons, totals),
// a code, a ticker or a market's badge.
namespace PositionScreenshotOCR {

// A cell made of the apps' own words alone, in simplified or traditional
// characters ("当日盈亏", "持倉市值", "總資產(元)", "人民币账户 A股", "持仓(8)",
// "股票 7 只", "Total"): brackets with a unit, a currency or a count, digits,
// colons, arrows and dots around them aside. A name holding such a word
// ("华夏收益债", "余额宝", "中信证券") is no label.
bool isLabel(QStringView cell);

// A totals row's label ("合计", "總計", "Total", "共 23 条记录"): the table ends there.
bool isTotal(QStringView cell);

// A market's badge before a code or ticker ("SH", "HK", "US", in any case).
bool isBadge(QStringView word);

// A ticker as US and Hong Kong apps print it: one to five capitals, maybe
// with a class or market after a point ("AAPL", "BRK.B", "SMCI.US").
bool isTicker(QStringView word);

// A security's code alone, maybe with its market ("688475.SH", "SZ000001",
// "HK 00700"), or a badge alone.
bool isCodeAlone(QStringView text);

// A market or trading tag an app sets beside a name, in a pill or a box of
// its own: 沪 深 港 美 北 科 创 融 通 转, 港股通, a badge (SH, HK …), and
// the box's edge the recogniser may read with it ("[港", "HK[通").
bool isNameTag(QStringView word);

// The market a tag says ("sh", "sz", "hk", "us", "bj"; "科" and "创" by
// their boards); empty for a tag that says none (融 通 转) or no tag.
QString tagMarket(QStringView tag);

// The one-character tag a name starts (front) or ends with, as glued to it
// by the recogniser ("沪金种子酒", "金禾实业通"); none when what is left
// would be no name.
QString gluedTag(QStringView name, bool front);

// Which side of its name the words of a name cell show a market tag on,
// standing apart or inside a box's edge or after a badge: -1 before it, 1
// after it, 0 none.
int shownTagSide(const QStringList &words);

// A label that heads or closes a section of the list by market or kind
// ("沪深 10只", "港股市值 HK$…", "美股"): it belongs to no holding.
bool isSectionLabel(QStringView cell);

// What a row and its page say of the words in a name cell.
struct NameContext {
    bool digitCode = false;    // the row shows a code of digits: a Latin word beside the name is the name's
    bool tickersApart = false; // the page sets tickers beside its names: a Latin word before one is a ticker
    bool tagFront = false;     // the page glues market tags to its names: one at the start is no part of it
    bool tagBack = false;      // … or at the end
};

// The name in a name cell as the exchange writes it: a code printed before
// or after it, a trailing figure and whatever follows it, market tags
// (isNameTag) standing apart or glued with a box's edge, a watermark's
// pieces ("K3281**"), "…" and "...", and white space, punctuation and
// symbols at its ends removed. Exchange tags stay ("*ST左江", "XD宁沪高",
// "美团-W", "人工智能AIETF"), and so does a Latin word of the name ("TCL 中环",
// "GQY视讯"); a ticker standing apart after a Chinese name ("苹果 AAPL") goes
// unless the row shows a code of digits, one before it ("AXP 美国运通") on a
// page that sets tickers apart.
QString cleanSecurityName(const QString &nameCell, const NameContext &context = {});
// The same of a name cell's tokens.
QString cleanSecurityName(const QList<Token> &nameCell, const NameContext &context = {});

// At least two characters, a Han character or a Latin letter, no code or
// badge alone, no label, no sentence (a comma or a question mark inside).
bool isSecurityName(const QString &name);

} // namespace PositionScreenshotOCR
