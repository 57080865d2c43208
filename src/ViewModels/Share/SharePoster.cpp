/*
 * Produces a poster's texts, file name and colours from plain numbers, moments and pet data, and
 * decides whether two cards would look alike. The dateText and fileName overloads differ only in
 * the zone they convert to; both then use one shared helper, so their formats cannot drift apart.
 * ShareCard's methods build on these functions and on the card's own colour style. Nothing here
 * changes the card.
 */
#include "ViewModels/Share/SharePoster.h"
#include "Foundation/Numbers.h"

#include "ViewModels/Shared/MarketFormatting.h"

#include <QLocale>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace SharePoster {

namespace {

// Expects a moment already converted to the wanted zone; the date is read from it as it stands.
QString localDateText(const QDateTime &local)
{
    // Chinese weekday names with Gregorian digits.
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese.toString(local.date(), u"yyyy.MM.dd dddd"_s);
}

QString localFileName(const QDateTime &local, int copy)
{
    // Day and time come from the same converted moment, so a zone change near midnight moves both
    // together.
    const QDate day = local.date();
    const QTime time = local.time();
    // QDate is Gregorian and asprintf writes ASCII digits, whatever the user's locale.
    QString name = u"豆丁伙伴-晒收益-"_s + QString::asprintf("%04d%02d%02d-%02d%02d%02d", day.year(), day.month(), day.day(),
                                                            time.hour(), time.minute(), time.second());
    // Copy 1 carries no number; copy 2 puts "-2" before the extension.
    if (copy > 1)
        name += u'-' + QString::number(copy);
    return name + u".png"_s;
}

} // namespace

QString slogan(double returnRate, const QString &petName)
{
    const double r = returnRate;
    // Tested from the top down, so each lower bound belongs to its own line: 5 takes the first,
    // 4.99 and 2 the second, 0 the third, -3 the fourth, and -3.01 falls through to the last.
    if (r >= 5)
        return u"小牛出栏，今天吃大肉"_s;
    if (r >= 2)
        return u"小赚一笔，"_s + petName + u"已经开始蹦迪"_s;
    if (r >= 0)
        return u"稳稳的幸福，"_s + petName + u"陪我拿住"_s;
    if (r >= -3)
        return u"小亏当学费，"_s + petName + u"有点紧张"_s;
    // Also a return that is not a number: every test above is false for it.
    return u"小熊冬眠中，来日方长"_s;
}

QString petFrameName(const PetAppearance &appearance, PetMood mood)
{
    // An appearance without a skin spec uses its preview picture whatever the mood. With one, bull
    // picks the happy frame and any other mood the sad one.
    if (!appearance.skinSpec())
        return appearance.previewName();
    return u"skin_"_s + appearance.rawValue() + (mood == PetMood::bull ? u"_happy_0"_s : u"_sad_0"_s);
}

QString dateText(const QDateTime &moment)
{
    return localDateText(moment.toLocalTime());
}

QString dateText(const QDateTime &moment, const QTimeZone &zone)
{
    return localDateText(moment.toTimeZone(zone));
}

QString percent(double value)
{
    return MarketFormatting::percent(value);
}

QString signedMoney(double amount)
{
    // NaN and infinities stop here, so the arithmetic below sees finite amounts only.
    if (!std::isfinite(amount))
        return u"--"_s;
    // The sign is set aside so that it can stand before the currency mark: -12345.6 becomes
    // "-¥1.23万". Zero, negative zero included, gets no sign.
    const double a = std::abs(amount);
    // The thresholds test the magnitude before rounding: 9999.996 stays in yuan.
    QString text;
    if (a >= 100000000)
        text = u"¥"_s + Numbers::fixed(a / 100000000, 2) + u"亿"_s;
    else if (a >= 10000)
        text = u"¥"_s + Numbers::fixed(a / 10000, 2) + u"万"_s;
    else
        text = u"¥"_s + Numbers::fixed(a, 2);
    if (amount > 0)
        return u'+' + text;
    if (amount < 0)
        return u'-' + text;
    return text;
}

QString fileName(const QDateTime &moment, int copy)
{
    return localFileName(moment.toLocalTime(), copy);
}

QString fileName(const QDateTime &moment, const QTimeZone &zone, int copy)
{
    return localFileName(moment.toTimeZone(zone), copy);
}

QString brandTitle()
{
    return u"豆丁伙伴 · Tallypup"_s;
}

QString returnCaption()
{
    return u"今日总仓位收益率"_s;
}

QString profitLabel()
{
    return u"今日估算收益"_s;
}

QString hiddenAmountNotice()
{
    return u"具体收益金额已隐藏"_s;
}

QString footer()
{
    return u"我的桌面宠物替我盯盘 · 仅供炫耀，不构成投资建议"_s;
}

} // namespace SharePoster

QColor ShareCard::accentColor() const
{
    // Follows the card's mood, not the sign of returnRate, so whoever fills the card must keep the
    // two in agreement.
    return PriceColors::color(colorStyle, mood);
}

QColor ShareCard::gainColor() const
{
    return PriceColors::gainColor(colorStyle);
}

QColor ShareCard::lossColor() const
{
    return PriceColors::lossColor(colorStyle);
}

QColor ShareCard::changeColor(double change) const
{
    // No change counts as a gain; NaN fails the comparison and takes the loss colour.
    return change >= 0 ? gainColor() : lossColor();
}

QString ShareCard::accessibleDescription() const
{
    // With the amount switched off, the notice takes its place here too, so a screen reader does
    // not speak a figure the poster hides.
    QString text = SharePoster::brandTitle() + u"，"_s + dateText() + u"，"_s + slogan() + u"，"_s +
                   SharePoster::returnCaption() + u' ' + returnText() + u"，"_s +
                   (showsProfitAmount ? SharePoster::profitLabel() + u' ' + profitText() : SharePoster::hiddenAmountNotice());
    for (const Position &position : positions)
        text += u"，"_s + position.name + u' ' + SharePoster::percent(position.change);
    return text;
}

bool ShareCard::looksLike(const ShareCard &other) const
{
    // NaN is unequal even to itself; without the second test a card with a NaN return would never
    // look like its own copy.
    auto sameNumber = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    // Dates are compared as printed text, so two moments on the same day match although their
    // times differ.
    if (!sameNumber(returnRate, other.returnRate) || showsProfitAmount != other.showsProfitAmount || mood != other.mood ||
        !(appearance == other.appearance) || colorStyle != other.colorStyle || dateText() != other.dateText())
        return false;
    // A hidden amount cannot make cards differ, and a shown one matters only when its text
    // changes, not for digits lost in rounding.
    if (showsProfitAmount && profitText() != other.profitText())
        return false;
    // Must come before the loop, which indexes both lists by the same i.
    if (positions.size() != other.positions.size())
        return false;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const Position &a = positions[i];
        const Position &b = other.positions[i];
        // Compares name and change place by place, so the same holdings in another order look
        // different, while a difference in any other position field is ignored.
        if (a.name != b.name || !sameNumber(a.change, b.change))
            return false;
    }
    return true;
}
