#pragma once

#include "Models/News.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the spoken broadcast reads: which flash items, in which order, and the
// sentences it says about them and about the day's estimated profit.
namespace LiveBroadcast {

inline constexpr QLatin1StringView kJin10Prefix{"jin10-"};
// Longer headlines are cut here so one item cannot hold the speaker for long.
inline constexpr qsizetype kSpokenTitleLength = 90;

// Jin10 items the user has not hidden, important ones only unless the scope is
// every Jin10 item; in the given order.
QList<StockNews> eligible(const QList<StockNews> &items, const QSet<QString> &hiddenIDs, BroadcastNewsScope scope);

// The eligible items not yet spoken, oldest first (equal times keep their order).
QList<StockNews> pending(const QList<StockNews> &eligibleItems, const QSet<QString> &broadcastIDs);

// The day's figures behind the returns sentences: the estimated profit in
// yuan, its fall from the day's highest observed profit in yuan, and the
// return's fall from its peak in percentage points.
struct Returns {
    double dayProfit = 0;
    double profitDrawdown = 0;
    double returnDrawdown = 0;
};

// "最新资讯，来源金十数据，示例标题。当前估算今日盈利356元。当前接近本次记录的收益高点。"
// One sentence per item with a title (line breaks read as blanks, cut to
// kSpokenTitleLength characters), then, with returns, the profit and the
// drawdown sentences. Nothing to say: "新闻播报已开启，有新资讯后会立即播报。"
QString message(const QList<StockNews> &items, const std::optional<Returns> &returns);

// An amount without its sign: "356元", "2.50万元", "1.20亿元".
QString spokenMoney(double amount);
// Above 0.5 yuan a profit, below -0.5 a loss, else close to zero.
QString profitSentence(double dayProfit);
// From a 1-yuan fall the fall itself (with its percentage points from 0.01),
// else that the day is close to its peak.
QString drawdownSentence(double profitDrawdown, double returnDrawdown);

// The highest total return and day profit observed since the start or since
// local midnight, whichever is later.
struct DayPeaks {
    std::optional<QDate> day;
    std::optional<double> returnPeak;
    std::optional<double> profitPeak;

    // A new day starts both peaks at the current values; otherwise each only
    // rises. A value that is not a number leaves its peak as it was.
    void observe(const QDate &today, double totalReturn, double dayProfit);
    // How far the current value is below its peak (0 without a peak or above it).
    double profitDrawdown(double dayProfit) const;
    double returnDrawdown(double totalReturn) const;
};

} // namespace LiveBroadcast
