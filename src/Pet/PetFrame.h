#pragma once

#include "Pet/AnimatedTallypup.h"
#include "Pet/SpritePetMascot.h"
#include "Pet/TallypupMascot.h"

#include <QRectF>
#include <QTransform>

// One redraw of the animated pet: which action shows, the mood and return it
// shows with, the motion of the moment (breathing, the bull's alert hop, the
// bear's alert shake, the running sway), the ground shadow, the pet to draw
// and the bubble. Pure: the same pet state and instant give the same frame.
struct PetFrame {
    QSizeF size;
    double side = 0;
    PlaybackStep step;
    PetMood shownMood = PetMood::bull;
    double shownReturn = 0;

    bool running = false;
    bool hopping = false;
    bool shaking = false;
    bool active = false;
    double wave = 0;
    double sway = 0;
    double bounce = 0;
    double tiltDegrees = 0;
    double energy = 0;
    double hop = 0;
    double breathRate = 0;
    // sin(t × breathRate): drives both the breath and the squash.
    double breathing = 0;
    double breathAmplitude = 0;
    double breath = 0;
    double shake = 0;
    double pulseDepth = 0;
    double pulse = 1;
    // The pet's own size factor, about its bottom centre.
    double scale = 1;

    double shadowOpacity = 0;
    double shadowWidth = 0;
    double shadowHeight = 0;
    double shadowBlurRadius = 0;
    // Down from the centre.
    double shadowDrop = 0;

    enum class Pet { mascot, sprite, arrow };
    Pet pet = Pet::mascot;
    TallypupMascot mascot;
    SpriteFrameRef spriteFrame;
    // The sprite (or its arrow) grows in the action pose.
    double spriteScale = 1;

    std::optional<double> bubbleChange;
    ReturnSource bubbleSource = ReturnSource::live;
    PetReturnBubble::Transition bubble;

    // The horizontal and vertical move of the pet: (shake + sway, breath − hop − bounce).
    QPointF offset() const { return {shake + sway, breath - hop - bounce}; }

    // The frame at `now` for an offered area of `size`. Sprite pets need the
    // image catalogue to pick the first frame that exists.
    static PetFrame compose(const AnimatedTallypup &pet, double now, QSizeF size, SpriteFrameImages *images);
    // The same without the bubble, from the parts of the pet's state a frame reads.
    static PetFrame compose(const AnimatedTallypupInputs &inputs, const PetSkinProfile &profile, const PlaybackStep &step,
                            double now, double alertStartedAt, QSizeF size, SpriteFrameImages *images);

    // Cheering actions show a bull at +2 % or more, falling ones a bear at
    // -1 % or less; the others the input mood and return.
    static PetMood displayedMood(PetAnimationAction action, PetMood mood);
    static double displayedReturnRate(PetAnimationAction action, double returnRate);
};

// A frame placed in a widget, its motion rounded to `quantum` pixels, so that
// frames that would look the same are equal and need no repaint. Painting
// uses the rounded values, so what compares equal paints equal. The breath
// and the squash share one rounded phase: they change together, halving the
// repaints of a pet at rest.
struct PetFrameLayout {
    struct PetPart {
        int kind = 0;
        quint32 look = 0;
        int offsetX = 0;
        // The vertical move without the breath.
        int offsetY = 0;
        // Breath and squash move together, so they change at the same frames.
        int breathing = 0;
        int tilt = 0;
        int scale = 0;
        bool operator==(const PetPart &other) const = default;
    };
    struct ShadowPart {
        int width = 0;
        int opacity = 0;
        bool operator==(const ShadowPart &other) const = default;
    };
    struct BubblePart {
        bool present = false;
        double change = 0;
        ReturnSource source = ReturnSource::live;
        int opacity = 0;
        int scale = 0;
        bool operator==(const BubblePart &other) const = default;
    };

    // The mascot's layer is this many sides square, room for horns,
    // sparkles and halos; every pet layer has this much margin besides.
    static constexpr double mascotLayerFactor = 1.1;
    static constexpr double layerMargin = 8;

    QRectF frame;
    double quantum = 0.25;
    double scale = 1;
    double spriteScale = 1;
    QPointF offset;
    double pulse = 1;
    double tiltDegrees = 0;
    QRectF shadowRect;
    double shadowOpacity = 0;
    double shadowBlurRadius = 0;
    std::optional<double> bubbleChange;
    ReturnSource bubbleSource = ReturnSource::live;
    double bubbleOpacity = 1;
    double bubbleScale = 1;

    PetPart petPart;
    ShadowPart shadowPart;
    BubblePart bubblePart;

    static PetFrameLayout of(const PetFrame &frame, const QRectF &area, double quantum);

    // How many frame intervals from `now` until the pet, left alone, shows
    // something other than `current`; `horizon` when nothing changes before.
    // A redraw can sleep that long: a frame that would look the same is
    // never woken for.
    static int framesUntilChange(const AnimatedTallypup &pet, double now, double interval, const PetFrameLayout &current,
                                 SpriteFrameImages *images, int horizon);

    // The pet's bottom centre: squash, scale and tilt turn about it.
    QPointF anchor() const { return {frame.center().x(), frame.bottom()}; }
    // Where the centre of the (already scaled) pet layer sits before motion.
    QPointF petCentre() const;
    // Maps the pre-scaled pet layer, placed at petCentre(), into the widget.
    QTransform petTransform() const;
    // What the pet can cover, in widget pixels, rounded out.
    QRect petBounds() const;
    QRect shadowBounds() const;
    QRect bubbleBounds() const;

    bool operator==(const PetFrameLayout &other) const
    {
        return petPart == other.petPart && shadowPart == other.shadowPart && bubblePart == other.bubblePart &&
               frame == other.frame;
    }
};
