/*
 * Pins down the texts and colours of the share poster: slogans, percentages, money, pet frames,
 * dates, file names and the colours a card picks. Most tests run a table of inputs through static
 * functions, with NaN, infinities and values that round to zero among them. The date test changes
 * the process-wide default locale and has to restore it for the tests that follow.
 */
#include "ViewModels/Share/SharePoster.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace

TEST(SharePoster, theSloganTakesTheFirstBandTheReturnReaches)
{
    // The lower bounds 5, 2, 0 and -3 belong to their band, so -3 is still a small loss and
    // -3.0001 is not. NaN reaches no bound and ends up in the last band.
    const std::pair<double, QString> cases[] = {
        {5, u"小牛出栏，今天吃大肉"_s},          {4.99, u"小赚一笔，豆芽丁已经开始蹦迪"_s},
        {2, u"小赚一笔，豆芽丁已经开始蹦迪"_s},  {0, u"稳稳的幸福，豆芽丁陪我拿住"_s},
        {-0.01, u"小亏当学费，豆芽丁有点紧张"_s}, {-3, u"小亏当学费，豆芽丁有点紧张"_s},
        {-3.0001, u"小熊冬眠中，来日方长"_s},     {notANumber, u"小熊冬眠中，来日方长"_s},
    };
    for (const auto &[rate, slogan] : cases)
        EXPECT_EQ(SharePoster::slogan(rate, u"豆芽丁"_s), slogan) << rate;
}

TEST(SharePoster, percentKeepsItsSignAfterRoundingAndShowsDashesForWhatIsNotANumber)
{
    // The sign comes from the value before rounding: 0.004 prints as +0.00%, while a true zero
    // carries no sign.
    const std::pair<double, QString> cases[] = {
        {1.234, u"+1.23%"_s}, {0, u"0.00%"_s}, {-2.5, u"-2.50%"_s}, {0.004, u"+0.00%"_s},
        {-0.004, u"-0.00%"_s}, {notANumber, u"--"_s},  {inf, u"--"_s},     {-inf, u"--"_s},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(SharePoster::percent(value), text) << value;
}

TEST(SharePoster, signedMoneyPicksItsUnitBeforeRounding)
{
    // 1e4 - 0.004 is below ten thousand, so it stays in plain yuan and rounds to 10000.00 instead
    // of becoming 1.00万. For a tie, -11250 scales to -1.125 and prints as 1.12.
    const std::pair<double, QString> cases[] = {
        {1.2345678e4, u"+¥1.23万"_s}, {-2.5e8, u"-¥2.50亿"_s},  {99.5, u"+¥99.50"_s},      {1e4 - 0.004, u"+¥10000.00"_s},
        {1e4, u"+¥1.00万"_s},         {-1e8, u"-¥1.00亿"_s},     {0, u"¥0.00"_s},          {-0.001, u"-¥0.00"_s},
        {notANumber, u"--"_s},               {inf, u"--"_s},            {-inf, u"--"_s},
        // Exact ties in binary go to the even digit.
        {0.125, u"+¥0.12"_s},                {-11'250, u"-¥1.12万"_s},  {112'500'000, u"+¥1.12亿"_s},
    };
    for (const auto &[amount, text] : cases)
        EXPECT_EQ(SharePoster::signedMoney(amount), text) << amount;
}

TEST(SharePoster, theDrawnMascotHasNoFrameAndSpritePetsShowTheirMood)
{
    EXPECT_EQ(SharePoster::petFrameName(PetAppearance::robot(), PetMood::bull), QString());
    EXPECT_EQ(SharePoster::petFrameName(PetAppearance::mech(), PetMood::bull), u"skin_mech_happy_0"_s);
    EXPECT_EQ(SharePoster::petFrameName(PetAppearance::mech(), PetMood::bear), u"skin_mech_sad_0"_s);
}

TEST(SharePoster, theDateAndTheFileStampAreGregorianDigitsWhateverTheLocale)
{
    // Local noon: the same day in every time zone the suite runs in.
    const QDateTime monday(QDate(2025, 3, 3), QTime(12, 0, 5));
    const QDateTime late(QDate(2025, 12, 31), QTime(23, 59, 59));
    // A default-constructed QLocale copies the current default, which is what gets restored at the
    // end.
    const QLocale before;
    // Locales that may bring their own digits or calendar; the expected texts are the same for all
    // of them.
    for (const QLocale &locale : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran),
                                  QLocale(QLocale::Thai, QLocale::Thailand), QLocale::c()}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(SharePoster::dateText(monday), u"2025.03.03 星期一"_s) << locale.name().toStdString();
        EXPECT_EQ(SharePoster::fileName(monday), u"豆丁伙伴-晒收益-20250303-120005.png"_s) << locale.name().toStdString();
        EXPECT_EQ(SharePoster::fileName(late, 3), u"豆丁伙伴-晒收益-20251231-235959-3.png"_s);
    }
    QLocale::setDefault(before);
}

TEST(ShareCard, theAccentFollowsTheMoodAndRowsArePaintedByTheirOwnChange)
{
    ShareCard card;
    card.colorStyle = PriceColorStyle::greenUpRedDown;
    card.returnRate = 3;
    // The mood contradicts the positive return on purpose: the accent must come out as the loss
    // colour, which shows that the rate plays no part in it.
    card.mood = PetMood::bear;
    EXPECT_EQ(card.accentColor(), PriceColors::lossColor(PriceColorStyle::greenUpRedDown));
    EXPECT_EQ(card.changeColor(0), card.gainColor());
    EXPECT_EQ(card.changeColor(-0.01), card.lossColor());
    // NaN is not at or above zero, so it takes the loss colour, whereas zero counts as a gain.
    EXPECT_EQ(card.changeColor(notANumber), card.lossColor());
}
