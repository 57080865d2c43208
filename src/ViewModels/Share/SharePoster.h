#pragma once

#include "Models/PetMood.h"
#include "Models/Position.h"
#include "Models/PriceColorStyle.h"
#include "Pet/PetAppearance.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QTimeZone>

// The share poster's texts and rules, without drawing: what a 540 × 660
// poster of today's return says and in which colours.
namespace SharePoster {

inline constexpr QSize posterSize{540, 660};
// The page's preview and the saved image.
inline constexpr double previewScale = 0.52;
inline constexpr int renderScale = 2;

// The line under the pet, chosen by the return; a return that is not a
// number takes the last line.
QString slogan(double returnRate, const QString &petName);
// The still frame of a sprite pet in this mood; the thumbnail frame otherwise.
QString petFrameName(const PetAppearance &appearance, PetMood mood);
// "2025.03.03 星期一" in the system's time zone, whatever the user's locale.
QString dateText(const QDateTime &moment);
// The same in the given time zone.
QString dateText(const QDateTime &moment, const QTimeZone &zone);
// "+1.23%", "0.00%", "-2.50%"; "--" for a value that is not a finite number.
QString percent(double value);
// "+¥1.23万", "-¥2.50亿", "¥0.00", "-¥0.00"; "--" for a value that is not finite.
QString signedMoney(double amount);

// "豆丁伙伴-晒收益-20250303-093005.png": the moment in local time, written
// with Gregorian digits whatever the locale; `copy` above 1 adds "-2", "-3"…
// so a second save in the same second keeps the first file.
QString fileName(const QDateTime &moment, int copy = 1);
// The same in the given time zone.
QString fileName(const QDateTime &moment, const QTimeZone &zone, int copy = 1);

QString brandTitle();
QString returnCaption();
QString profitLabel();
QString hiddenAmountNotice();
QString footer();

} // namespace SharePoster

// Everything one poster shows, given by its creator; nothing is read from the
// store. The colour style is the saved one at the moment the card was made.
struct ShareCard {
    double returnRate = 0;
    double profitAmount = 0;
    bool showsProfitAmount = false;
    PetMood mood = PetMood::bull;
    PetAppearance appearance = PetAppearance::robot();
    // Listed in this order; empty: no holdings card.
    QList<Position> positions;
    QDateTime date;
    PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;

    QString slogan() const { return SharePoster::slogan(returnRate, appearance.name()); }
    QString petFrameName() const { return SharePoster::petFrameName(appearance, mood); }
    QString dateText() const { return SharePoster::dateText(date); }
    QString returnText() const { return SharePoster::percent(returnRate); }
    QString profitText() const { return SharePoster::signedMoney(profitAmount); }
    // The drawn mascot for the default pet, a still frame for every other.
    bool drawsMascot() const { return appearance == PetAppearance::robot(); }
    bool showsHoldings() const { return !positions.isEmpty(); }

    // The mood's colour: gain for the bull, loss for the bear.
    QColor accentColor() const;
    QColor gainColor() const;
    QColor lossColor() const;
    // Gain from 0 up, loss below (and for a change that is not a number).
    QColor changeColor(double change) const;

    // What a screen reader hears for the whole poster.
    QString accessibleDescription() const;

    // Equal when the posters look the same (the date counts by its day).
    bool looksLike(const ShareCard &other) const;
};
