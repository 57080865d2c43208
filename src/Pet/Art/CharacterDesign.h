#pragma once

#include <QColor>
#include <QLatin1StringView>

#include <span>

// Our family of drawn characters: every built-in sprite pet is one set of
// these parameters. The painter turns a design and a pose into a frame.
namespace Art {

enum class Body {
    round,   // a ball
    bean,    // taller than wide
    wide,    // a loaf
    block,   // rounded box
    pear,    // narrow top, wide bottom
    drop,    // ghost: dome with a wavy hem, floats
    flame,   // pointed tip that flickers
    triangle,
    cup,     // tapered cup with a lid
    bag,     // cinched sack
    ingot,   // boat with a dome
    lantern, // ribbed, with caps
    coin,    // disc with a rim
    cloud,   // puffs
    potted,  // sits in a pot, no legs
    chibi,   // big head on a small dressed body
    mech,    // armoured box with a visor
};

enum class Ears {
    none, cat, round, bunny, floppy, fox, tufts, frogEyes, antennae, sprout, antlers, horns, gills,
    pleats, mushroomCap, knot, strawLid, slot, spines, woolTuft, featherTuft, flower, halo, radar,
};

enum class Hair { none, bob, twinTails, sideTail, longStraight, spiky, hood, witchHat, helmet, ninja };

enum class Tail { none, cat, curl, fluffy, fox, stub, fin, tassel, stinger, devil, ribbon };

enum class Eyes { bean, anime, owl, visor, led, frog };

enum class Mouth { smile, cat, dog, bear, beak, snout, fang, teeth, wide, dot };

enum class Arms { nub, wing, flipper, leaf, robot, sleeve };

enum class Legs { feet, none, pot, robot };

enum class Marking { none, belly, spots, stripes, patches, calico, facePatch, band, rim, ribs, shell, bolts, emblem, pearls, envelope };

enum class Accessory {
    none, collar, bell, bandana, scarf, twoToneScarf, bow, headband, headphones, moonPin, starPin, flowerPin,
    leafPin, coinPlaque, seed, wings, batWings, plume, steam, redDot, shoulderPads, microphone, pawPrint, gear,
};

// Which states a character has frames for, and how many.
enum class FrameSet { standard, quick, rooted, mech, polar };

struct Design {
    QLatin1StringView id;
    FrameSet frames;
    Body body;
    QRgb bodyColor;
    QRgb bellyColor;
    QRgb accentColor;  // ears inside, hat, outfit
    QRgb detailColor;  // spots, hair, second accent
    Ears ears = Ears::none;
    Hair hair = Hair::none;
    Tail tail = Tail::none;
    Eyes eyes = Eyes::bean;
    Mouth mouth = Mouth::smile;
    Arms arms = Arms::nub;
    Legs legs = Legs::feet;
    Marking marking = Marking::none;
    Accessory accessory = Accessory::none;
    QRgb eyeColor = 0xff2b2230; // iris of anime eyes, light of visors
    bool blush = true;
    bool raisedPaw = false; // beckons with the right paw
};

std::span<const Design> designs();
const Design *findDesign(QStringView id);

} // namespace Art
