/*
 * Turns the pet's state at one instant into a frame, and a frame into a widget layout whose motion
 * is counted in whole steps. The longer compose() derives motion, shadow and pet from the inputs;
 * the shorter one calls it and adds the bubble. PetFrameLayout::of() rounds the result, keeping
 * both the step counts that equality compares and the values painting uses. framesUntilChange()
 * runs the same two stages for later instants.
 */
#include "Pet/PetFrame.h"

#include <QtMath>

#include <cmath>

using A = PetAnimationAction;

namespace {

// Rounds to the nearest whole number of quanta, halves away from zero: 0.3 at a quantum of 0.25 is
// 1.2, so 1. The quantum must not be zero.
int steps(double value, double quantum)
{
    return int(std::lround(value / quantum));
}

} // namespace

PetMood PetFrame::displayedMood(PetAnimationAction action, PetMood mood)
{
    switch (action) {
    case A::happy: case A::waving: case A::jump: case A::attack: case A::shoot:
        return PetMood::bull;
    case A::sad: case A::failed: case A::hurt: case A::crash:
        return PetMood::bear;
    default:
        return mood;
    }
}

// Moves the return just far enough to fit the action and leaves stronger values alone: a happy pet
// at 0.5 shows 2, at 7 it shows 7.
double PetFrame::displayedReturnRate(PetAnimationAction action, double returnRate)
{
    switch (action) {
    case A::happy: case A::waving: case A::jump: case A::attack: case A::shoot:
        return std::max(2.0, returnRate);
    case A::sad: case A::failed: case A::hurt: case A::crash:
        return std::min(-1.0, returnRate);
    default:
        return returnRate;
    }
}

PetFrame PetFrame::compose(const AnimatedTallypup &pet, double now, QSizeF size, SpriteFrameImages *images)
{
    PetFrame f = compose(pet.inputs(), pet.profile(), pet.displayedPlayback(now), now, pet.state().alertStartedAt, size, images);
    if (const auto transition = pet.bubbleTransition(now)) {
        f.bubbleChange = pet.state().latestWindowChange;
        f.bubbleSource = pet.inputs().returnSource;
        f.bubble = *transition;
    }
    return f;
}

PetFrame PetFrame::compose(const AnimatedTallypupInputs &in, const PetSkinProfile &profile, const PlaybackStep &step,
                           double now, double alertStartedAt, QSizeF size, SpriteFrameImages *images)
{
    PetFrame f;
    f.size = size;
    f.side = std::max(0.0, std::min(size.width(), size.height()));
    const double side = f.side;
    f.step = step;
    f.shownMood = displayedMood(f.step.action, in.mood);
    f.shownReturn = displayedReturnRate(f.step.action, in.returnRate);

    f.running = f.step.action == A::runleft || f.step.action == A::runright || f.step.action == A::run;
    f.wave = std::sin(10 * now);
    f.sway = f.running ? f.wave * side * 0.045 : 0;
    f.bounce = f.running ? std::abs(f.wave) * side * 0.035 : 0;
    f.tiltDegrees = f.running ? f.wave * 4.5 : 0;
    // Built from the input return, not the shown one, so a cheering action does not quicken the
    // breath: 2.5 gives 0.5, losses give 0 and 5 or more gives 1.
    f.energy = std::min(1.0, std::max(0.0, in.returnRate) / 5);

    const bool bull = in.mood == PetMood::bull;
    const double alertAge = now - alertStartedAt;
    f.hopping = bull && in.isAlerting && alertAge >= 0 && alertAge <= 0.95;
    // Half a sine wave, so the pet leaves and meets the ground at height 0. With side 100 and
    // energy 1 the peak, 0.475 after the alert began, is 24.
    f.hop = f.hopping ? std::sin(M_PI * std::clamp(alertAge / 0.95, 0.0, 1.0)) * side * (0.1 + 0.14 * f.energy) : 0;
    f.breathRate = 0.8 + 0.4 * f.energy;
    f.breathing = std::sin(now * f.breathRate);
    const double breathing = f.breathing;
    f.breathAmplitude = side * (0.006 + 0.024 * f.energy);
    f.breath = breathing * f.breathAmplitude;
    f.active = in.isHovered || f.hopping;
    f.shaking = !bull && in.isAlerting && std::fmod(now, 3.2) < 1.05;
    f.shake = f.shaking ? f.wave * side * 0.014 : 0;
    f.pulseDepth = bull ? 0.008 + 0.018 * f.energy : 0.012;
    f.pulse = 1 + breathing * f.pulseDepth;
    const double scale = in.animationSettings.scale;
    f.scale = std::isfinite(scale) && scale > 0 ? scale : 1.0;

    // A hop makes the shadow fainter and narrower. A hop of 24 on side 100 is a share of 0.24:
    // opacity stops at 0.13 and the width falls from 55 to 43. The floor of 1 avoids dividing by a
    // zero side.
    const double hopShare = f.hop / std::max(1.0, side);
    f.shadowOpacity = 0.26 - std::min(0.13, hopShare);
    f.shadowWidth = side * (0.55 - 0.5 * hopShare);
    f.shadowHeight = side * 0.11;
    f.shadowBlurRadius = side * 0.025;
    f.shadowDrop = side * 0.405;

    const bool posing = f.active || f.shaking;
    if (profile.isMascot()) {
        f.pet = Pet::mascot;
        f.mascot = TallypupMascot{f.shownMood, f.shownReturn, std::fmod(now, 4.1) > 3.88, posing, in.colorStyle};
    } else {
        const SpritePetMascot sprite{f.shownMood, f.shownReturn, f.step.time, posing, &profile, f.step.action,
                                     in.walkDirection};
        // Without a catalogue or an existing frame the arrow is drawn instead, which needs the
        // mascot's mood and colour set below.
        const auto resolved = images ? images->resolve(sprite) : std::nullopt;
        f.pet = resolved ? Pet::sprite : Pet::arrow;
        if (resolved)
            f.spriteFrame = *resolved;
        f.spriteScale = sprite.drawScale();
        f.mascot.mood = f.shownMood;
        f.mascot.colorStyle = in.colorStyle;
    }
    return f;
}

PetFrameLayout PetFrameLayout::of(const PetFrame &frame, const QRectF &area, double quantum)
{
    PetFrameLayout l;
    l.frame = area;
    l.quantum = quantum;
    l.scale = frame.scale;
    l.spriteScale = frame.spriteScale;

    const double width = frame.side * frame.scale;
    // The breathing phase in steps small enough that neither the breath nor
    // the squash moves by more than a quantum per step.
    const double reach = std::max({frame.pulseDepth * width, frame.breathAmplitude, quantum});
    // Reach is the larger movement at full phase. With an amplitude of 3 and a quantum of 0.25 a
    // step is 1/12, so a phase of 0.5 becomes 6 steps and a breath of 1.5. Having the quantum in
    // the maximum keeps the divisor above zero for a pet of size zero.
    const double phaseStep = quantum / reach;
    l.petPart.breathing = steps(frame.breathing, phaseStep);
    const double breathing = l.petPart.breathing * phaseStep;
    const double breath = breathing * frame.breathAmplitude;
    l.pulse = 1 + breathing * frame.pulseDepth;

    l.petPart.offsetX = steps(frame.shake + frame.sway, quantum);
    l.petPart.offsetY = steps(-frame.hop - frame.bounce, quantum);
    l.offset = QPointF(l.petPart.offsetX * quantum, breath + l.petPart.offsetY * quantum);

    if (width > 0) {
        // The tilt is rounded as the arc it sweeps at a radius of one pet width: 4.5 degrees at
        // width 100 is 7.85 pixels, 31 steps of 0.25, and comes back as about 4.44 degrees.
        l.petPart.tilt = steps(qDegreesToRadians(frame.tiltDegrees) * width, quantum);
        l.tiltDegrees = qRadiansToDegrees(l.petPart.tilt * quantum / width);
    }
    l.petPart.scale = int(std::lround(frame.scale * 1000));
    l.petPart.kind = int(frame.pet);
    switch (frame.pet) {
    case PetFrame::Pet::mascot:
        l.petPart.look = frame.mascot.lookKey();
        break;
    case PetFrame::Pet::sprite:
        l.petPart.look = frame.spriteFrame.packed();
        break;
    case PetFrame::Pet::arrow:
        l.petPart.look = quint32(frame.mascot.mood) | quint32(frame.mascot.colorStyle) << 1;
        break;
    }
    // Marks the enlarged pose in the top bit, so entering or leaving it counts as a change even
    // when the sprite frame stays the same.
    if (frame.spriteScale != 1.0)
        l.petPart.look |= 1u << 31;

    l.shadowPart.width = steps(frame.shadowWidth, quantum);
    l.shadowPart.opacity = steps(frame.shadowOpacity, 1.0 / 64);
    const double shadowWidth = l.shadowPart.width * quantum;
    const QPointF shadowCentre = area.center() + QPointF(0, frame.shadowDrop);
    l.shadowRect = QRectF(shadowCentre.x() - shadowWidth / 2, shadowCentre.y() - frame.shadowHeight / 2, shadowWidth,
                          frame.shadowHeight);
    l.shadowOpacity = l.shadowPart.opacity / 64.0;
    l.shadowBlurRadius = frame.shadowBlurRadius;

    if (frame.bubbleChange) {
        l.bubbleChange = frame.bubbleChange;
        l.bubblePart.present = true;
        l.bubblePart.change = *frame.bubbleChange;
        l.bubbleSource = l.bubblePart.source = frame.bubbleSource;
        l.bubblePart.opacity = steps(frame.bubble.opacity, 1.0 / 32);
        l.bubblePart.scale = steps((1 - frame.bubble.scale) * PetReturnBubble::width, quantum);
        l.bubbleOpacity = l.bubblePart.opacity / 32.0;
        l.bubbleScale = 1 - l.bubblePart.scale * quantum / PetReturnBubble::width;
    }
    return l;
}

// Composes later instants one by one and stops at the first whose layout differs. The pet's inputs
// are taken as they stand, so new input calls for a new answer.
int PetFrameLayout::framesUntilChange(const AnimatedTallypup &pet, double now, double interval, const PetFrameLayout &current,
                                      SpriteFrameImages *images, int horizon)
{
    for (int k = 1; k < horizon; ++k) {
        const PetFrame next = PetFrame::compose(pet, now + k * interval, current.frame.size(), images);
        if (!(of(next, current.frame, current.quantum) == current))
            return k;
    }
    return horizon;
}

QPointF PetFrameLayout::petCentre() const
{
    const QPointF bottom = anchor();
    return bottom + (frame.center() - bottom) * scale;
}

// QTransform applies the last call first: a point is scaled about the layer centre, squashed about
// the anchor, tilted, then moved. Squashing before tilting keeps the squash along the pet's own
// axes; a pulse of 1.02 comes with a height factor of 0.98.
QTransform PetFrameLayout::petTransform() const
{
    const QPointF bottom = anchor();
    const QPointF centre = petCentre();
    QTransform t;
    t.translate(offset.x(), offset.y());
    t.translate(bottom.x(), bottom.y());
    t.rotate(tiltDegrees);
    t.scale(pulse, 2 - pulse);
    t.translate(-bottom.x(), -bottom.y());
    if (spriteScale != 1.0) {
        t.translate(centre.x(), centre.y());
        t.scale(spriteScale, spriteScale);
        t.translate(-centre.x(), -centre.y());
    }
    return t;
}

// Covers the larger of the frame and the mascot layer, scaled, plus the margin, which does not
// scale: a 100 by 120 frame at scale 1 gives 126 by 136 before motion.
QRect PetFrameLayout::petBounds() const
{
    const double side = std::min(frame.width(), frame.height());
    const double w = std::max(frame.width(), side * mascotLayerFactor) * scale + 2 * layerMargin;
    const double h = std::max(frame.height(), side * mascotLayerFactor) * scale + 2 * layerMargin;
    const QPointF centre = petCentre();
    const QRectF box(centre.x() - w / 2, centre.y() - h / 2, w, h);
    return petTransform().mapRect(box).toAlignedRect().adjusted(-1, -1, 1, 1);
}

QRect PetFrameLayout::shadowBounds() const
{
    const double margin = 2 * shadowBlurRadius + 1;
    return shadowRect.adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

QRect PetFrameLayout::bubbleBounds() const
{
    return PetReturnBubble::placement(frame).adjusted(-2, -2, 2, 2).toAlignedRect();
}
