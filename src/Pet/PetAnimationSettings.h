#pragma once

#include "Pet/PetAnimationAction.h"

#include <QJsonObject>
#include <QList>

// How large one pet is drawn and which action it plays in each of four roles.
struct PetAnimationSettings {
    double scale = 1.0;
    PetAnimationAction primaryAction = PetAnimationAction::idle;
    PetAnimationAction hoverAction = PetAnimationAction::waving;
    PetAnimationAction positiveAction = PetAnimationAction::jump;
    PetAnimationAction negativeAction = PetAnimationAction::failed;

    bool operator==(const PetAnimationSettings &other) const = default;

    static constexpr double minimumScale = 0.5;
    static constexpr double maximumScale = 2.0;
    // Into minimumScale…maximumScale; not-a-number gives 1.0.
    static double clampedScale(double scale);

    static PetAnimationSettings defaults() { return {}; }
    // The neutral carousel a pet plays at rest.
    static QList<PetAnimationAction> defaultIdleSequence();

    // Missing or null keys take their defaults; a wrong type or an unknown
    // action throws Json::DecodeError. A stored scale is clamped like an edit.
    static PetAnimationSettings decode(const QJsonValue &value);
    // Always all five keys.
    QJsonObject encode() const;
};
