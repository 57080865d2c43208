#pragma once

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

// The name in a name cell as the exchange writes it: a code printed before
// or after it, a trailing figure and whatever follows it, "…" and "...",
// and white space, punctuation and symbols at its ends removed. Tags stay
// ("*ST左江", "XD宁沪高", "美团-W", "人工智能AIETF"); a ticker standing apart
// beside a Chinese name ("苹果 AAPL", "AXP 美国运通") goes, unless the row
// shows a code of digits (withDigitCode), where a Latin word is the name's
// own ("TCL 中环").
QString cleanSecurityName(const QString &nameCell, bool withDigitCode = false);

// At least two characters, a Han character or a Latin letter, no code or
// badge alone, no label.
bool isSecurityName(const QString &name);

} // namespace PositionScreenshotOCR
