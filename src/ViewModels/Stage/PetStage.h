#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QUuid>

#include <optional>

class MainViewModel;
class PetStore;

// The large pet stage and the card of the main holdings that rises over it
// while the pointer rests on the pet, without widgets: the rules behind
// their texts, colours and bars.
namespace PetStage {

inline constexpr int minimumHeight = 270;
// The pointer over this area (not the texts under it) shows the card.
inline constexpr QSize petAreaSize{160, 150};
inline constexpr int petSide = 150;
inline constexpr int popoverSideMargin = 16;
inline constexpr int popoverBottomMargin = 8;

QString hint();
QString shareButtonTitle();
QString shareButtonToolTip();
QString lockBadgeText();
QString popoverTitle();
QString popoverSortNote();

// The shown return's colour: gain from 0 up, loss below, neutral without one.
QColor returnColor(const MainViewModel &view);

// The badge shows exactly while a locked demonstration return is on.
bool showsLockBadge(const MainViewModel &view);

// "市值 ¥" and the value cut toward zero, in bare digits (99.5 → 市值 ¥99,
// -12.7 → 市值 ¥-12); "市值 ¥--" for a value that is not finite.
QString marketValueText(double value);

struct PopoverRow {
    QUuid id;
    QString name;
    QString marketValueText;
    // Today's live change in percent; none without a live price.
    std::optional<double> change;
    QString changeText;
    QColor colour;
    double chartSeed = 0;
    // Every row but the first has a divider above it.
    bool showsDivider = false;
    QString accessibleText;
};

// The three largest holdings by stored value, largest first
// (NewsAndAlerts::topPositions); a row's chart is MiniBars of its seed.
QList<PopoverRow> popoverRows(const PetStore &store);

} // namespace PetStage
