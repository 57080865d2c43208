#pragma once

#include "Models/PetMood.h"
#include "Pet/PetAnimationSettings.h"
#include "Pet/PetAppearance.h"

#include <QColor>
#include <QList>
#include <QString>

class MainViewModel;

// The pet shop without its widgets: one card per selectable pet, the one in
// use marked, every one free to take.
namespace PetShop {

QString title();
QString subtitle();

struct Card {
    PetAppearance pet;
    QString name;
    QString tagline;
    bool inUse = false;
    // "使用中" (disabled, gray) for the pet in use, "免费使用" in the accent otherwise.
    QString buttonTitle;
    bool buttonEnabled = true;
    QColor buttonTint;
    QColor outline;
    PetAnimationSettings animationSettings;
};

// In the order of PetAppearance::availableCases().
QList<Card> cards(const MainViewModel &view);

// What every preview plays: the idle carousel in the view's mood and return,
// without reactions, bubble, hover, alert or walking; at the reduced frame
// rate only while the program is throttled, as the desktop pet.
struct Preview {
    PetMood mood = PetMood::bull;
    double returnRate = 0;
    bool returnAnimationEnabled = false;
    bool showsReturnChangeBubble = false;
    bool throttled = false;
};
Preview preview(const MainViewModel &view);

} // namespace PetShop
