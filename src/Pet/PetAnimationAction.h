#pragma once

#include "Foundation/Enumerations.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The sixteen things a pet can play. The raw value names the action in stored
// settings, in frame image names and in imported packs; the order of
// declaration is the order every list of actions keeps.
enum class PetAnimationAction {
    idle,
    happy,
    sad,
    waving,
    jump,
    failed,
    waiting,
    review,
    runleft,
    runright,
    run,
    walk,
    attack,
    shoot,
    hurt,
    crash,
};

template<>
struct EnumTraits<PetAnimationAction> {
    static constexpr std::array<EnumCase<PetAnimationAction>, 16> cases{{
        {PetAnimationAction::idle, QLatin1StringView("idle"), u"待机"},
        {PetAnimationAction::happy, QLatin1StringView("happy"), u"开心"},
        {PetAnimationAction::sad, QLatin1StringView("sad"), u"难过"},
        {PetAnimationAction::waving, QLatin1StringView("waving"), u"挥手"},
        {PetAnimationAction::jump, QLatin1StringView("jump"), u"跳跃"},
        {PetAnimationAction::failed, QLatin1StringView("failed"), u"倒下"},
        {PetAnimationAction::waiting, QLatin1StringView("waiting"), u"小憩"},
        {PetAnimationAction::review, QLatin1StringView("review"), u"思考"},
        {PetAnimationAction::runleft, QLatin1StringView("runleft"), u"向左跑"},
        {PetAnimationAction::runright, QLatin1StringView("runright"), u"向右跑"},
        {PetAnimationAction::run, QLatin1StringView("run"), u"奔跑"},
        {PetAnimationAction::walk, QLatin1StringView("walk"), u"行走"},
        {PetAnimationAction::attack, QLatin1StringView("attack"), u"攻击"},
        {PetAnimationAction::shoot, QLatin1StringView("shoot"), u"发射"},
        {PetAnimationAction::hurt, QLatin1StringView("hurt"), u"受击"},
        {PetAnimationAction::crash, QLatin1StringView("crash"), u"摔倒"},
    }};
};

namespace PetAnimationActions {

// All sixteen, in declaration order.
QList<PetAnimationAction> allCases();

// Exact, case-sensitive match of the raw value.
std::optional<PetAnimationAction> fromRawValue(QStringView raw);
QString rawValue(PetAnimationAction action);
QString label(PetAnimationAction action);

// Name of the icon shown beside the label. The names follow a well-known
// symbol set; the widgets map each to an icon of their own.
QString systemImage(PetAnimationAction action);

// Frames per second before the global speed factor.
double playbackSpeed(PetAnimationAction action);

// playbackSpeed times PetAnimTuning::speedMultiplier(), read now.
double effectiveSpeed(PetAnimationAction action);

// JSON: the raw value as a string. decode throws Json::DecodeError for any
// other value.
QJsonValue encode(PetAnimationAction action);
PetAnimationAction decode(const QJsonValue &value);

} // namespace PetAnimationActions

// Global animation constants and the process-wide speed factor. The debug
// state is the only writer of the factor; every duration and frame index of
// the pets reads it at the moment it is computed. Main thread only.
namespace PetAnimTuning {

inline constexpr double defaultSpeedMultiplier = 1.0;
inline constexpr double activeFrameRate = 30.0;
inline constexpr double throttledFrameRate = 4.0;

double speedMultiplier();
void setSpeedMultiplier(double value);

// Seconds between redraws of a pet view.
double frameInterval(bool throttled);

} // namespace PetAnimTuning
