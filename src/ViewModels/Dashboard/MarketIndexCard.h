#pragma once

#include "ViewModels/Shared/MarketFormatting.h"
#include "Models/Position.h"

#include <QColor>
#include <QString>

// One market index as a small card of the market tab: its name, its level
// and its change, the card tinted by the direction of the change in percent
// (the point change never decides the colour).
namespace MarketIndexCard {

// The least width; the strip spreads the cards over the table's width.
inline constexpr double width = 150;
inline constexpr double padding = 12;
inline constexpr double spacing = 5;
inline constexpr double cornerRadius = 12;
inline constexpr double fillOpacity = 0.08;
inline constexpr double outlineOpacity = 0.2;

struct Look {
    QString name;
    QString level;
    QString change;
    QColor color;
    QColor fill;
    QColor outline;
    // "<name>，<level>，<change>".
    QString accessibleName;

    bool operator==(const Look &other) const = default;
};

// "--" without a percentage; the percentage alone without a point change;
// else "<change>  <percent>" (two blanks). A value that is not a finite
// number counts as absent.
QString changeText(const MarketIndexSnapshot &index);
// The level cut to four decimals; "--" for a level that is not above 0 (an
// index the quote service did not price) or not a number.
QString levelText(double price);
Look look(const MarketIndexSnapshot &index, const MarketColorPalette &palette);

} // namespace MarketIndexCard
