#pragma once

#include "Models/PriceColorStyle.h"
#include "Pet/PetAppearance.h"

#include <QAbstractButton>

// A button standing for one pet (the picker's cells, the control panel's
// strip): the pet's name is its text, its line the tooltip, and it is
// checked, which a screen reader hears as selected, while the pet is the
// chosen one. A click chooses the pet; the mark follows the choice, not the
// click.
class PetTileButton : public QAbstractButton {
    Q_OBJECT
public:
    const PetAppearance &pet() const { return m_pet; }
    bool isSelectedPet() const { return isChecked(); }

protected:
    PetTileButton(const PetAppearance &pet, QWidget *parent);

    void nextCheckState() override { }
    // Marks the pet chosen or not and keeps the colour style its picture is drawn in.
    void setSelectedPet(bool selected, PriceColorStyle style);

    PriceColorStyle m_style = PriceColorStyle::redUpGreenDown;

private:
    PetAppearance m_pet;
};
