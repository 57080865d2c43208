// Probe calls for the animated pet: the mascot's display list, the bull's
// level, the sprite pet's frame rules, the return bubble's texts and outline,
// the carousel and action durations, and one frame's motion.
#include "ProbeRegistry.h"

#include "Pet/AnimatedTallypup.h"
#include "Pet/PetFrame.h"
#include "Pet/PetReturnBubble.h"
#include "Pet/PetTime.h"
#include "Pet/SpritePetMascot.h"
#include "Pet/TallypupMascot.h"

using namespace Qt::Literals::StringLiterals;
using namespace Probe;

namespace {

// A missing mood means bull. Given text must match exactly in lower case: "Bear" throws and does
// not fall back to the default.
PetMood mood(const QJsonObject &arguments)
{
    const QString text = optionalString(arguments, "mood"_L1).value_or(u"bull"_s);
    if (text == u"bull"_s)
        return PetMood::bull;
    if (text == u"bear"_s)
        return PetMood::bear;
    throw Error(u"argument \"mood\" must be \"bull\" or \"bear\""_s);
}

// The robot stands in only for a missing id. An unknown id throws, so a typing error does not
// quietly produce the robot's numbers.
PetAppearance petOrRobot(const QJsonObject &arguments)
{
    const auto raw = optionalString(arguments, "appearance"_L1);
    if (!raw)
        return PetAppearance::robot();
    if (const auto pet = PetAppearance::fromRawValue(*raw))
        return *pet;
    throw Error(u"no pet with the id \""_s + *raw + u'"');
}

// Missing and null both mean that no action was chosen, which callers pass on or replace with
// their own default. Other values go through enumeration(), which has to match them to an action.
std::optional<PetAnimationAction> optionalAction(const QJsonObject &arguments)
{
    if (!arguments.contains("action"_L1) || arguments.value("action"_L1).isNull())
        return std::nullopt;
    return enumeration<PetAnimationAction>(arguments, "action"_L1);
}

// Sets the global speed factor for one call when the arguments give one.
class SpeedFactor {
public:
    // Create it as a named local before the first calculation that depends on speed. A temporary
    // would be destroyed at the end of its own statement, and the default factor would be back
    // before the value was used.
    explicit SpeedFactor(const QJsonObject &arguments)
    {
        if (const auto factor = optionalNumber(arguments, "speedMultiplier"_L1))
            PetAnimTuning::setSpeedMultiplier(*factor);
    }
    // Runs on a normal return and when a later argument throws, so a changed factor does not leak
    // into the next call. It sets the default whatever the factor was before, so these objects
    // must not be nested.
    ~SpeedFactor() { PetAnimTuning::setSpeedMultiplier(PetAnimTuning::defaultSpeedMultiplier); }
};

// Opaque colours are written as #rrggbb, others as #aarrggbb with alpha in front: pure red gives
// #ff0000, and at alpha 128 it gives #80ff0000.
QJsonValue colour(const QColor &c)
{
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

const char *shapeName(PetDrawing::Shape shape)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // here when a shape is added.
    switch (shape) {
    case PetDrawing::Shape::roundedRect: return "roundedRect";
    case PetDrawing::Shape::capsule: return "capsule";
    case PetDrawing::Shape::circle: return "circle";
    case PetDrawing::Shape::smileArc: return "smileArc";
    case PetDrawing::Shape::glyph: return "glyph";
    }
    // Reached for a value outside the listed shapes. It is an empty string and not a null pointer,
    // so the caller can convert it as usual.
    return "";
}

// Name, shape, box, turn and offset are written for every element. The remaining keys appear when
// they apply, so a missing "stroke" means that the element has none and not that its width is 0.
QJsonObject elementJson(const PetDrawing::Element &e)
{
    QJsonObject out{{u"name"_s, QString::fromLatin1(e.name)},
                    {u"shape"_s, QString::fromLatin1(shapeName(e.shape))},
                    {u"width"_s, e.size.width()},
                    {u"height"_s, e.size.height()},
                    {u"turn"_s, e.turnDegrees},
                    {u"x"_s, e.offset.x()},
                    {u"y"_s, e.offset.y()}};
    if (e.shape == PetDrawing::Shape::roundedRect)
        out.insert(u"cornerRadius"_s, e.cornerRadius);
    if (e.shape == PetDrawing::Shape::glyph) {
        out.insert(u"glyph"_s, QString::fromLatin1(PetDrawing::glyphName(e.glyph)));
        out.insert(u"pointSize"_s, e.pointSize);
        // The test is for black alone, so a further weight added to the enum would be reported as
        // bold until it is handled here.
        out.insert(u"weight"_s, e.weight == PetDrawing::GlyphWeight::black ? u"black"_s : u"bold"_s);
    }
    if (e.fill) {
        // "fill" has two forms: a colour string for a flat fill and an object with "from" and "to"
        // for a gradient. A reader of the answer has to check which one it got.
        if (e.fill->gradientEnd)
            out.insert(u"fill"_s, QJsonObject{{u"from"_s, colour(e.fill->color)}, {u"to"_s, colour(*e.fill->gradientEnd)}});
        else
            out.insert(u"fill"_s, colour(e.fill->color));
    }
    if (e.stroke)
        out.insert(u"stroke"_s, QJsonObject{{u"color"_s, colour(e.stroke->color)}, {u"width"_s, e.stroke->width}});
    if (e.halo)
        out.insert(u"halo"_s, QJsonObject{{u"color"_s, colour(e.halo->color)}, {u"radius"_s, e.halo->radius}});
    return out;
}

// A frame reference is turned into a name with the help of the skin id, so the caller supplies it.
// No frame gives null.
QJsonValue frameName(const std::optional<SpriteFrameRef> &frame, const QString &skin)
{
    return frame ? QJsonValue(frame->name(skin)) : QJsonValue(QJsonValue::Null);
}

const Registrar registrar{{
    {u"TallypupMascot.displayList"_s,
     u"The drawn mascot as the painter draws it: side, stroke, level and every element with its box, turn, offset and paint"_s,
     uR"({"mood":"bull","returnRate":2.5,"blinking":false,"actionActive":true,"width":100,"height":100})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QSizeF size(number(arguments, "width"_L1), number(arguments, "height"_L1));
         // Written as "not within range" so that NaN is refused as well. Every comparison with NaN
         // is false, so a test for width < 0 or width > 4096 would let it through. The limits 0
         // and 4096 themselves are accepted.
         if (!(size.width() >= 0 && size.height() >= 0 && size.width() <= 4096 && size.height() <= 4096))
             throw Error(u"width and height must be from 0 to 4096"_s);
         // The values are matched to the mascot's fields by position, so reordering those fields
         // changes what this sets. The colour style starts as red up, green down and is replaced
         // below if the call names one.
         TallypupMascot mascot{mood(arguments), number(arguments, "returnRate"_L1), boolean(arguments, "blinking"_L1),
                               boolean(arguments, "actionActive"_L1), PriceColorStyle::redUpGreenDown};
         if (arguments.contains("colorStyle"_L1))
             mascot.colorStyle = enumeration<PriceColorStyle>(arguments, "colorStyle"_L1);
         // One side length is worked out from the requested box and used for both the line width
         // and the display list, so the reported numbers belong to the same drawing.
         const double side = TallypupMascot::side(size);
         QJsonArray elements;
         // The elements keep the order of the display list, so a change in that order shows up in
         // the answer even when no element changes.
         for (const PetDrawing::Element &e : mascot.displayList(side))
             elements.append(elementJson(e));
         return QJsonObject{{u"side"_s, side},
                            {u"line"_s, TallypupMascot::lineWidth(side)},
                            {u"happiness"_s, QString::fromLatin1(BullHappinesses::name(mascot.bullHappiness()))},
                            {u"elements"_s, elements}};
     }},
    {u"BullHappiness.fromReturn"_s, u"The bull's level for a return in percent (NaN gives normal)"_s, uR"({"returnRate":2})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         return QString::fromLatin1(BullHappinesses::name(BullHappinesses::fromReturn(number(arguments, "returnRate"_L1))));
     }},
    {u"SpritePetMascot.frameIndex"_s, u"A sprite frame index: looping or ping-pong, at a speed times the global factor"_s,
     uR"({"time":1.3,"count":4,"speed":4,"pingPong":true})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Has to exist before frameIndex() is called, which works with the global factor.
         const SpeedFactor factor(arguments);
         const double count = number(arguments, "count"_L1);
         // The range is checked on the double, before the cast: converting NaN or a value too
         // large for int is undefined. Within the range the cast drops the fraction, so 4.7 counts
         // as 4 frames. A count of 0 is allowed through.
         if (!(count >= 0 && count <= 1000))
             throw Error(u"argument \"count\" must be from 0 to 1000"_s);
         return SpritePetMascot::frameIndex(number(arguments, "time"_L1), int(count), number(arguments, "speed"_L1),
                                            boolean(arguments, "pingPong"_L1));
     }},
    {u"SpritePetMascot.frame"_s,
     u"The candidate frame names of a sprite pet (action, mood state, mood) and the one drawn from our images; null drawn means the arrow"_s,
     uR"({"appearance":"mech","mood":"bull","returnRate":2.4,"time":1.2,"actionActive":false,"action":"waving","walkDirection":0})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const SpeedFactor factor(arguments);
         // A local of its own because the pet below keeps a pointer to it; it has to stay alive
         // and in place until the answer is built.
         const PetSkinProfile profile = PetSkinProfile::of(petOrRobot(arguments));
         // A call that leaves "appearance" out also ends here, since petOrRobot() falls back to
         // the robot. In practice this call needs a sprite pet's id.
         if (profile.isMascot())
             throw Error(u"the robot is the drawn mascot, not a sprite pet"_s);
         // The fields are filled by position. A missing walkDirection is 0, and a fraction is cut
         // off by the cast, so 0.9 also becomes 0.
         const SpritePetMascot pet{mood(arguments), number(arguments, "returnRate"_L1), number(arguments, "time"_L1),
                                   boolean(arguments, "actionActive"_L1), &profile, optionalAction(arguments),
                                   int(optionalNumber(arguments, "walkDirection"_L1).value_or(0))};
         // Built from the same profile as the pet, so the images looked up belong to the skin
         // whose frames are named.
         SpriteFrameImages images(profile);
         const QString &id = profile.appearance.rawValue();
         // The three candidates are asked for one by one, whether or not an image exists for them,
         // while "drawn" is what resolve() settles on. Comparing it with the candidates shows
         // which one was used.
         return QJsonObject{{u"configured"_s, frameName(pet.configuredFrame(), id)},
                            {u"skinState"_s, frameName(pet.currentSkinFrame(), id)},
                            {u"mood"_s, frameName(pet.moodFrame(), id)},
                            {u"drawn"_s, frameName(images.resolve(pet), id)},
                            {u"scale"_s, pet.drawScale()}};
     }},
    {u"PetReturnBubble.content"_s, u"The return bubble's title, value, one-line text and accessibility label for a change in points"_s,
     uR"({"change":0.12})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const PetReturnBubble::Content content = PetReturnBubble::content(number(arguments, "change"_L1));
         return QJsonObject{{u"title"_s, content.title},
                            {u"value"_s, content.value},
                            {u"text"_s, content.text()},
                            {u"accessibilityLabel"_s, content.accessibilityLabel()}};
     }},
    {u"PetReturnBubbleShape.metrics"_s, u"The bubble outline's tail height, body bottom, corner radius and tail centre for a rectangle"_s,
     uR"({"x":0,"y":0,"width":138,"height":44})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         const QRectF rect(number(arguments, "x"_L1), number(arguments, "y"_L1), number(arguments, "width"_L1),
                           number(arguments, "height"_L1));
         const auto m = PetReturnBubbleShape::metrics(rect);
         // The bounds come from the outline itself, so the tail point's height is measured on the
         // real path and not taken from the metrics. Its x is the reported tip plus a fixed 4, so
         // a tip of 60 would give 64; a change to the path's tail does not reach that 4 by itself.
         const QRectF bounds = PetReturnBubbleShape::path(rect).boundingRect();
         return QJsonObject{{u"tail"_s, m.tail},
                            {u"bottom"_s, m.bottom},
                            {u"radius"_s, m.radius},
                            {u"tip"_s, m.tip},
                            {u"tailPoint"_s, QJsonArray{m.tip + 4, bounds.bottom()}}};
     }},
    {u"AnimatedTallypup.neutralPlayback"_s,
     u"The resting carousel of a pet: its six steps with durations, and the step and time at a number of seconds in"_s,
     uR"({"appearance":"robot","elapsed":2.7})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         // Placed before the pet is used, so the durations and the step lookup below are worked
         // out under the same speed.
         const SpeedFactor factor(arguments);
         AnimatedTallypup pet(petOrRobot(arguments));
         if (const auto primary = optionalAction(arguments)) {
             // Starts from default settings and changes the primary action alone, so a difference
             // in the carousel comes from that action. Without "action" the pet keeps the settings
             // it was constructed with.
             PetAnimationSettings settings;
             settings.primaryAction = *primary;
             pet.setAnimationSettings(settings);
         }
         QJsonArray steps;
         // `start` is the sum of the durations so far, so each lookup falls on the moment the
         // previous step ends. With durations of 2 and 3 seconds the lookups are at 0, 2 and 5.
         // This depends on a step's end already belonging to the next step.
         double start = 0;
         for (int i = 0; i < 6; ++i) {
             const PlaybackStep step = pet.neutralPlayback(start);
             const double duration = pet.actionDuration(step.action);
             steps.append(QJsonObject{{u"action"_s, Enum::rawValue(step.action)}, {u"duration"_s, duration}});
             start += duration;
         }
         // A separate lookup from the beginning of the carousel, not tied to the six steps above,
         // so "elapsed" may lie beyond them.
         const PlaybackStep at = pet.neutralPlayback(number(arguments, "elapsed"_L1));
         return QJsonObject{{u"steps"_s, steps}, {u"action"_s, Enum::rawValue(at.action)}, {u"time"_s, at.time}};
     }},
    {u"PetFrame.motion"_s,
     u"One frame's motion for a pet at rest or in an action, t seconds after 2001-01-01Z: hop, breath, squash, sway, shake and shadow"_s,
     uR"({"mood":"bull","returnRate":6,"action":"idle","t":800000000.5,"alertAge":0.475,"isHovered":false,"side":116})"_s,
     [](const QJsonObject &arguments) -> QJsonValue {
         AnimatedTallypupInputs inputs;
         inputs.mood = mood(arguments);
         inputs.returnRate = number(arguments, "returnRate"_L1);
         inputs.isHovered = boolean(arguments, "isHovered"_L1);
         const double t = number(arguments, "t"_L1);
         const auto alertAge = optionalNumber(arguments, "alertAge"_L1);
         // Whether "alertAge" is given is what switches alerting on; an age of 0 is an alert that
         // starts at this very frame.
         inputs.isAlerting = alertAge.has_value();
         const double side = number(arguments, "side"_L1);
         // Negated for the same reason as the size check of the mascot call: NaN fails it too.
         if (!(side >= 0 && side <= 4096))
             throw Error(u"argument \"side\" must be from 0 to 4096"_s);
         // The step's own time is fixed at 0, so the answers vary with t, the alert and the
         // inputs, and not with progress inside an action. No action means idle.
         const PlaybackStep step{optionalAction(arguments).value_or(PetAnimationAction::idle), 0};
         // The profile is the robot's for every call; an "appearance" argument is not read. The
         // alert's start is t minus its age, so the example's 800000000.5 and 0.475 give
         // 800000000.025. Without an alert the start lies in the distant past.
         const PetFrame f = PetFrame::compose(inputs, PetSkinProfile::of(PetAppearance::robot()), step, t,
                                              alertAge ? t - *alertAge : PetTime::distantPast, QSizeF(side, side), nullptr);
         // "armsUp" is not a field of the frame but is derived here: the mascot must be a bull and
         // have an active action. It uses the mascot's own mood, while "shownMood" reports the
         // frame's.
         return QJsonObject{{u"shownMood"_s, f.shownMood == PetMood::bull ? u"bull"_s : u"bear"_s},
                            {u"shownReturn"_s, f.shownReturn},
                            {u"energy"_s, f.energy},
                            {u"hopping"_s, f.hopping},
                            {u"hop"_s, f.hop},
                            {u"breath"_s, f.breath},
                            {u"pulse"_s, f.pulse},
                            {u"sway"_s, f.sway},
                            {u"bounce"_s, f.bounce},
                            {u"tilt"_s, f.tiltDegrees},
                            {u"shaking"_s, f.shaking},
                            {u"shake"_s, f.shake},
                            {u"blinking"_s, f.mascot.blinking},
                            {u"armsUp"_s, f.mascot.mood == PetMood::bull && f.mascot.actionActive},
                            {u"shadowOpacity"_s, f.shadowOpacity},
                            {u"shadowWidth"_s, f.shadowWidth}};
     }},
}};

} // namespace
