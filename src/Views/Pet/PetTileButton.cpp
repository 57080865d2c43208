/*
 * Gives a pet's button its text, tooltip, focus and cursor, starting unmarked; setSelectedPet
 * later replaces the mark and the colour style together.
 */
#include "Views/Pet/PetTileButton.h"

#include "Views/Kit/DebugAccessibility.h"

PetTileButton::PetTileButton(const PetAppearance &pet, QWidget *parent)
    : QAbstractButton(parent)
    , m_pet(pet)
{
    DebugAccessibility::install();
    DebugAccessibility::setMarked(this, false, true);
    setText(pet.name());
    setToolTip(pet.tagline());
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void PetTileButton::setSelectedPet(bool selected, PriceColorStyle style)
{
    DebugAccessibility::setMarked(this, selected, true);
    m_style = style;
}
