/*
 * Chooses the news items to speak and words the broadcast. Items pass through eligible(), then
 * pending(), which drops those already spoken, and then message(), which joins them with the
 * profit and drawdown sentences. DayPeaks holds the day's highs, raised by observe(), and its
 * drawdown methods measure current values against them.
 */
#include "News/LiveBroadcast.h"
#include "Foundation/Numbers.h"

#include "Foundation/UnicodeText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace LiveBroadcast {

namespace {

QString spokenTitle(const QString &title)
{
    // "\r\n" stands first in the pattern so that the pair becomes one space, not two.
    static const QRegularExpression lineBreak(u"\r\n|[\r\n\u2028\u2029]"_s);
    // Trimming comes before the cut so that leading blanks don't use up the allowed length. A
    // title of white space alone ends up empty, and message() skips it.
    return UnicodeText::leadingCharacters(QString(title).replace(lineBreak, u" "_s).trimmed(), kSpokenTitleLength);
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

} // namespace

QList<StockNews> eligible(const QList<StockNews> &items, const QSet<QString> &hiddenIDs, BroadcastNewsScope scope)
{
    QList<StockNews> out;
    for (const StockNews &item : items) {
        if (item.id.startsWith(kJin10Prefix) && !hiddenIDs.contains(item.id) &&
            (scope == BroadcastNewsScope::allJin10 || item.isImportant))
            out.append(item);
    }
    return out;
}

QList<StockNews> pending(const QList<StockNews> &eligibleItems, const QSet<QString> &broadcastIDs)
{
    QList<StockNews> out;
    for (const StockNews &item : eligibleItems) {
        if (!broadcastIDs.contains(item.id))
            out.append(item);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const StockNews &a, const StockNews &b) { return a.publishedAt < b.publishedAt; });
    return out;
}

QString message(const QList<StockNews> &items, const std::optional<Returns> &returns)
{
    QStringList sentences;
    for (const StockNews &item : items) {
        const QString title = spokenTitle(item.title);
        if (title.isEmpty())
            continue;
        const QString source = item.source.trimmed();
        sentences.append(source.isEmpty() ? QString(u"最新资讯，"_s + title)
                                          : QString(u"最新资讯，来源"_s + source + u"，"_s + title));
    }
    if (returns) {
        sentences.append(profitSentence(returns->dayProfit));
        sentences.append(drawdownSentence(returns->profitDrawdown, returns->returnDrawdown));
    }
    // Reached only without returns and without a usable title, since returns add two sentences
    // even when there is no news.
    if (sentences.isEmpty())
        return u"新闻播报已开启，有新资讯后会立即播报。"_s;
    // The join puts a full stop between sentences; the last one needs its own.
    return sentences.join(u"。"_s) + u"。"_s;
}

// The sign is dropped because the calling sentences say gain, loss or fall in words. The unit is
// chosen from the unrounded amount, so 9,999.6 is still spoken in 元 and 25,000 in 万元.
QString spokenMoney(double amount)
{
    const double a = std::fabs(finiteOrZero(amount));
    if (a >= 100'000'000)
        return Numbers::fixed(a / 100'000'000, 2) + u"亿元"_s;
    if (a >= 10'000)
        return Numbers::fixed(a / 10'000, 2) + u"万元"_s;
    return Numbers::fixed(a, 0) + u"元"_s;
}

// NaN fails both comparisons and so reads as close to zero.
QString profitSentence(double dayProfit)
{
    if (dayProfit > 0.5)
        return u"当前估算今日盈利"_s + spokenMoney(dayProfit);
    if (dayProfit < -0.5)
        return u"当前估算今日亏损"_s + spokenMoney(dayProfit);
    return u"当前估算今日盈亏接近零"_s;
}

QString drawdownSentence(double profitDrawdown, double returnDrawdown)
{
    // Written as a negation so that NaN also lands here; a plain "< 1" would let it through to the
    // fall sentence.
    if (!(profitDrawdown >= 1))
        return u"当前接近本次记录的收益高点"_s;
    QString sentence = u"较本次记录的收益高点回落"_s + spokenMoney(profitDrawdown);
    if (returnDrawdown >= 0.01)
        sentence += u"，约"_s + Numbers::fixed(returnDrawdown, 2) + u"个百分点"_s;
    return sentence;
}

void DayPeaks::observe(const QDate &today, double totalReturn, double dayProfit)
{
    // Turns NaN and infinity into an empty value, so that they can't become a peak.
    const auto value = [](double v) { return std::isfinite(v) ? std::optional(v) : std::nullopt; };
    // An unset day differs from any date, so the first call also starts here. A value that isn't
    // finite leaves its peak empty until a later call brings a finite one.
    if (day != today) {
        day = today;
        returnPeak = value(totalReturn);
        profitPeak = value(dayProfit);
        return;
    }
    // An empty peak takes the first finite value, even a negative one.
    const auto raise = [](std::optional<double> &peak, std::optional<double> current) {
        if (current && (!peak || *current > *peak))
            peak = current;
    };
    raise(returnPeak, value(totalReturn));
    raise(profitPeak, value(dayProfit));
}

// A peak of 500 and a current value of 380 give 120. Without a peak the current value stands in
// for it, giving 0, and a value above the peak is held at 0.
double DayPeaks::profitDrawdown(double dayProfit) const
{
    const double current = finiteOrZero(dayProfit);
    return std::max(0.0, profitPeak.value_or(current) - current);
}

double DayPeaks::returnDrawdown(double totalReturn) const
{
    const double current = finiteOrZero(totalReturn);
    return std::max(0.0, returnPeak.value_or(current) - current);
}

} // namespace LiveBroadcast
