#pragma once

#include "Models/PetMood.h"
#include "Models/PriceColorStyle.h"
#include "Pet/PetSkinProfile.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

// One frame image of a sprite pet, named without building the name:
// "skin_<id>_<state>_<index>", or for pets without a frame spec
// "cow_<state>_<index>" / "bear_<state>_<index>".
struct SpriteFrameRef {
    enum class Family : quint8 { skin, cow, bear };

    Family family = Family::skin;
    PetAnimationAction state = PetAnimationAction::idle;
    int index = 0;

    QString name(const QString &skinId) const;
    quint32 packed() const { return quint32(family) << 24 | quint32(state) << 16 | quint32(index & 0xffff); }
    bool operator==(const SpriteFrameRef &other) const = default;
};

// Which frame a sprite pet shows: a pure function of its fields, the global
// speed factor and (for the final choice) which images exist. The chain is:
// the shown action's (or walking direction's) frame, the mood-state frame of
// the skin's frame spec, then a mood frame; with no image at all an arrow in
// the mood's colour stands in.
struct SpritePetMascot {
    PetMood mood = PetMood::bull;
    double returnRate = 0;
    // Seconds since the shown action began.
    double time = 0;
    // Hovered, or hopping or shaking for an alert.
    bool actionActive = false;
    const PetSkinProfile *profile = nullptr;
    std::optional<PetAnimationAction> animationAction;
    // Below 0 walking left, above 0 walking right.
    int walkDirection = 0;

    // Looping or ping-pong index at `speed` frames per second (times the
    // global factor); 0 for fewer than two frames.
    static int frameIndex(double time, int count, double speed, bool pingPong);

    // Bull at 1 % or more, bear at -0.5 % or less, or any action pose.
    bool isStrong() const;

    std::optional<SpriteFrameRef> configuredFrame() const;
    std::optional<SpriteFrameRef> currentSkinFrame() const;
    // Always a name: the band table of mech and polar, else the mood names.
    SpriteFrameRef moodFrame() const;
    static SpriteFrameRef mechFrame(double time, double returnRate, bool actionActive, PetMood mood);
    static SpriteFrameRef polarFrame(double time, double returnRate, bool actionActive, PetMood mood);

    // 1.035 in the action pose.
    double drawScale() const { return actionActive ? 1.035 : 1.0; }
};

// The frame images of one pet, and which names have one. Answers are kept,
// so a redraw looks each name up once.
class SpriteFrameImages {
public:
    explicit SpriteFrameImages(const PetSkinProfile &profile);

    const QString &skinId() const { return m_profile.appearance.rawValue(); }

    bool has(const SpriteFrameRef &frame);
    // Null when the frame has no image.
    QImage image(const SpriteFrameRef &frame) const;

    // The first candidate of the chain that has an image; none: draw the arrow.
    std::optional<SpriteFrameRef> resolve(const SpritePetMascot &pet);

private:
    PetSkinProfile m_profile;
    bool m_imported = false;
    QHash<quint32, bool> m_known;
};

namespace SpriteArrow {
// Inset on every side of the offered rectangle.
inline constexpr double inset = 22;
}
