/*
 * Translates actions to and from their stored names, gives each a label, an icon name and a speed,
 * and holds the global speed factor. Names and labels come from the EnumTraits table, while icons
 * and speeds are chosen by the switches here. encode and decode use the same raw values, so decode
 * accepts what encode writes. effectiveSpeed reads the factor on each call, so a new factor counts
 * from the next computation on.
 */
#include "Pet/PetAnimationAction.h"

#include "Foundation/StrictJson.h"

namespace PetAnimationActions {

QList<PetAnimationAction> allCases()
{
    const auto cases = Enum::allCases<PetAnimationAction>();
    return QList<PetAnimationAction>(cases.begin(), cases.end());
}

std::optional<PetAnimationAction> fromRawValue(QStringView raw)
{
    return Enum::fromRawValue<PetAnimationAction>(raw);
}

QString rawValue(PetAnimationAction action)
{
    return Enum::rawValue(action);
}

QString label(PetAnimationAction action)
{
    return Enum::label(action);
}

QString systemImage(PetAnimationAction action)
{
    // There is no default case, so a compiler that checks switches can point out an action added
    // without an icon. The empty string after the switch is for a value outside the enumeration.
    switch (action) {
    case PetAnimationAction::idle: return QStringLiteral("figure.stand");
    case PetAnimationAction::happy: return QStringLiteral("face.smiling");
    case PetAnimationAction::sad: return QStringLiteral("cloud.rain");
    case PetAnimationAction::waving: return QStringLiteral("hand.wave");
    case PetAnimationAction::jump: return QStringLiteral("arrow.up");
    case PetAnimationAction::failed: return QStringLiteral("arrow.down.to.line");
    case PetAnimationAction::waiting: return QStringLiteral("zzz");
    case PetAnimationAction::review: return QStringLiteral("text.magnifyingglass");
    case PetAnimationAction::runleft: return QStringLiteral("arrow.left");
    case PetAnimationAction::runright: return QStringLiteral("arrow.right");
    case PetAnimationAction::run: return QStringLiteral("figure.run");
    case PetAnimationAction::walk: return QStringLiteral("figure.walk");
    case PetAnimationAction::attack: return QStringLiteral("bolt.fill");
    case PetAnimationAction::shoot: return QStringLiteral("scope");
    case PetAnimationAction::hurt: return QStringLiteral("bandage");
    case PetAnimationAction::crash: return QStringLiteral("exclamationmark.triangle");
    }
    return {};
}

double playbackSpeed(PetAnimationAction action)
{
    switch (action) {
    case PetAnimationAction::jump:
    case PetAnimationAction::attack:
    case PetAnimationAction::shoot:
        return 5;
    case PetAnimationAction::waiting:
        return 2.6;
    case PetAnimationAction::runleft:
    case PetAnimationAction::runright:
    case PetAnimationAction::run:
        return 6;
    case PetAnimationAction::walk:
        return 4.5;
    // Takes idle, happy, sad, waving, failed, review, hurt and crash. A newly added action also
    // lands here unless it gets a case of its own.
    default:
        return 4;
    }
}

double effectiveSpeed(PetAnimationAction action)
{
    // Walk at a factor of 2 gives 4.5 × 2 = 9 frames per second.
    return playbackSpeed(action) * PetAnimTuning::speedMultiplier();
}

QJsonValue encode(PetAnimationAction action)
{
    return rawValue(action);
}

PetAnimationAction decode(const QJsonValue &value)
{
    const QString raw = Json::toString(value, u"action");
    if (const auto action = fromRawValue(raw))
        return *action;
    throw Json::DecodeError(QStringLiteral("unknown action: ") + raw);
}

} // namespace PetAnimationActions

namespace PetAnimTuning {

namespace {
// Set from a constant, so speeds can be computed before PetDebugState loads the stored factor.
double g_speedMultiplier = defaultSpeedMultiplier;
}

double speedMultiplier()
{
    return g_speedMultiplier;
}

void setSpeedMultiplier(double value)
{
    // Stored as given, with no range check; PetDebugState drops values that are not finite before
    // it calls this.
    g_speedMultiplier = value;
}

double frameInterval(bool throttled)
{
    // Gives about 0.033 seconds at the active rate and 0.25 seconds when throttled.
    return 1.0 / (throttled ? throttledFrameRate : activeFrameRate);
}

} // namespace PetAnimTuning
