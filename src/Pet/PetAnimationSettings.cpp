/*
 * Converts one pet's size and role actions to JSON and back. decode starts from the default
 * settings and overwrites the fields whose keys are present, so older documents with fewer keys
 * still load.
 */
#include "Pet/PetAnimationSettings.h"

#include "Foundation/StrictJson.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

double PetAnimationSettings::clampedScale(double scale)
{
    // Comparisons with not-a-number are false, so the line below would turn it into 0.5.
    // Infinities need no such check: they clamp to 0.5 or 2.0.
    if (std::isnan(scale))
        return 1.0;
    return std::min(maximumScale, std::max(minimumScale, scale));
}

QList<PetAnimationAction> PetAnimationSettings::defaultIdleSequence()
{
    using A = PetAnimationAction;
    // Idle stands before each gesture, so the pet also rests between review and the start of the
    // next round.
    return {A::idle, A::waving, A::idle, A::waiting, A::idle, A::review};
}

PetAnimationSettings PetAnimationSettings::decode(const QJsonValue &value)
{
    const Json::ObjectReader reader(value);
    PetAnimationSettings settings;
    if (const auto scale = reader.optionalNumber("scale"_L1))
        settings.scale = clampedScale(*scale);
    auto action = [&reader](QLatin1StringView key, PetAnimationAction fallback) {
        // A bad action throws out of decode, so the whole entry fails, not just this field.
        return reader.has(key) ? PetAnimationActions::decode(reader.object().value(key)) : fallback;
    };
    settings.primaryAction = action("primaryAction"_L1, settings.primaryAction);
    settings.hoverAction = action("hoverAction"_L1, settings.hoverAction);
    settings.positiveAction = action("positiveAction"_L1, settings.positiveAction);
    settings.negativeAction = action("negativeAction"_L1, settings.negativeAction);
    return settings;
}

QJsonObject PetAnimationSettings::encode() const
{
    return {
        {u"scale"_s, Json::number(scale)},
        {u"primaryAction"_s, PetAnimationActions::encode(primaryAction)},
        {u"hoverAction"_s, PetAnimationActions::encode(hoverAction)},
        {u"positiveAction"_s, PetAnimationActions::encode(positiveAction)},
        {u"negativeAction"_s, PetAnimationActions::encode(negativeAction)},
    };
}
