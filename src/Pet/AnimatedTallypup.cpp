/*
 * Decides which action a pet plays at a given instant and when its return bubble shows. Setters
 * store inputs and, once the pet has appeared, many restart the clocks they affect; the shared
 * tick compares the last usable return with a baseline per window, and the const queries work from
 * those start times and the instant passed in. The bubble and the reaction keep separate baselines
 * and windows. Ticks arrive only after setOnScreen(true), and until then hover, alert and settings
 * changes start no clocks.
 */
#include "Pet/AnimatedTallypup.h"

#include "Pet/PetReturn.h"
#include "Pet/PetTime.h"

#include <cmath>

using A = PetAnimationAction;

namespace {

// No action is shorter, nor a whole carousel cycle.
constexpr double minimumActionSeconds = 0.55;
// Frames per second never drop below this, whatever the speed factor.
constexpr double minimumSpeed = 0.1;
// Percentage points a window's change must exceed to start a reaction.
constexpr double reactionThreshold = 0.0001;

const QList<A> &idleSequence()
{
    static const QList<A> sequence = PetAnimationSettings::defaultIdleSequence();
    return sequence;
}

} // namespace

AnimatedTallypup::AnimatedTallypup(const PetAppearance &appearance)
    : m_profile(PetSkinProfile::of(appearance))
{
    resetState(PetTime::now());
}

AnimatedTallypup::~AnimatedTallypup() = default;

// State{} also clears both baselines and any reaction. The distant past makes an alert, reaction
// or bubble count as long over, while the action, carousel and windows begin at now.
void AnimatedTallypup::resetState(double now)
{
    m_state = State{};
    m_state.alertStartedAt = PetTime::distantPast;
    m_state.sampledChangeStartedAt = PetTime::distantPast;
    m_state.bubbleShownAt = PetTime::distantPast;
    m_state.actionStartedAt = now;
    m_state.defaultSequenceStartedAt = now;
    m_state.comparisonWindowStartedAt = now;
    m_state.bubbleWindowStartedAt = now;
}

// Taking the current return as both baselines keeps a value set before the pet appeared from being
// reported as a change.
void AnimatedTallypup::appear(double now)
{
    m_appeared = true;
    m_state.comparisonBaselineReturn = m_sampledReturn;
    m_state.bubbleBaselineReturn = m_sampledReturn;
    m_state.comparisonWindowStartedAt = now;
    m_state.bubbleWindowStartedAt = now;
    m_state.defaultSequenceStartedAt = now;
}

void AnimatedTallypup::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    if (!onScreen) {
        // Only the subscription goes: m_appeared stays set, so setters still run their reset rules
        // off screen.
        m_sampling.reset();
        return;
    }
    // Renewing the baselines before subscribing means a move made off screen neither starts a
    // reaction nor shows in the bubble.
    appear(PetTime::now());
    m_sampling = PetReturnSampleTimer::subscribe([this](const QDateTime &tick) {
        sampleReturnChange(PetTime::seconds(tick));
        if (m_sampleListener)
            m_sampleListener();
    });
}

// Inputs, the last usable return and the tick subscription survive. Clearing m_appeared makes an
// off-screen pet go back to merely storing its inputs.
void AnimatedTallypup::restart()
{
    const double now = PetTime::now();
    resetState(now);
    m_appeared = false;
    if (m_onScreen)
        appear(now);
}

void AnimatedTallypup::setAppearance(const PetAppearance &appearance)
{
    if (appearance == m_profile.appearance)
        return;
    m_profile = PetSkinProfile::of(appearance);
    restart();
}

void AnimatedTallypup::setMood(PetMood mood)
{
    m_inputs.mood = mood;
}

// An unusable value changes the displayed rate but not m_sampledReturn, so after 1.2, NaN, 1.2 the
// windows see no change. A new return is noticed only when a window closes.
void AnimatedTallypup::setReturnRate(double percent)
{
    m_inputs.returnRate = PetReturn::sanitized(percent);
    if (PetReturn::isUsable(percent))
        m_sampledReturn = percent;
}

void AnimatedTallypup::setWalkDirection(int direction)
{
    m_inputs.walkDirection = direction;
}

void AnimatedTallypup::setThrottled(bool throttled)
{
    m_inputs.isThrottled = throttled;
}

void AnimatedTallypup::setColorStyle(PriceColorStyle style)
{
    m_inputs.colorStyle = style;
}

void AnimatedTallypup::setReturnSource(ReturnSource source)
{
    m_inputs.returnSource = source;
}

void AnimatedTallypup::setShowsReturnChangeBubble(bool shows)
{
    m_inputs.showsReturnChangeBubble = shows;
}

// Both edges restart the action clock; leaving also sends the carousel back to its first entry. A
// running reaction is untouched and still wins over hovering.
void AnimatedTallypup::setHovered(bool hovered)
{
    if (hovered == m_inputs.isHovered)
        return;
    m_inputs.isHovered = hovered;
    if (!runsHandlers())
        return;
    const double now = PetTime::now();
    m_state.actionStartedAt = now;
    if (!hovered)
        m_state.defaultSequenceStartedAt = now;
}

void AnimatedTallypup::setAlerting(bool alerting)
{
    if (alerting == m_inputs.isAlerting)
        return;
    m_inputs.isAlerting = alerting;
    if (!runsHandlers())
        return;
    const double now = PetTime::now();
    if (alerting)
        m_state.alertStartedAt = now;
    m_state.actionStartedAt = now;
    if (!alerting)
        m_state.defaultSequenceStartedAt = now;
}

void AnimatedTallypup::setPreviewAction(std::optional<PetAnimationAction> action)
{
    if (action == m_inputs.previewAction)
        return;
    m_inputs.previewAction = action;
    if (!runsHandlers())
        return;
    const double now = PetTime::now();
    m_state.actionStartedAt = now;
    if (!action)
        m_state.defaultSequenceStartedAt = now;
}

// The running reaction may no longer match the settings, so it is dropped and its window starts
// afresh; the bubble's window carries on.
void AnimatedTallypup::setAnimationSettings(const PetAnimationSettings &settings)
{
    if (settings == m_inputs.animationSettings)
        return;
    m_inputs.animationSettings = settings;
    if (!runsHandlers())
        return;
    const double now = PetTime::now();
    m_state.actionStartedAt = now;
    m_state.defaultSequenceStartedAt = now;
    m_state.sampledChangeAction.reset();
    m_state.comparisonBaselineReturn = m_sampledReturn;
    m_state.comparisonWindowStartedAt = now;
}

void AnimatedTallypup::setReturnAnimationEnabled(bool enabled)
{
    if (enabled == m_inputs.returnAnimationEnabled)
        return;
    m_inputs.returnAnimationEnabled = enabled;
    if (!runsHandlers())
        return;
    const double now = PetTime::now();
    m_state.sampledChangeAction.reset();
    m_state.comparisonBaselineReturn = m_sampledReturn;
    m_state.comparisonWindowStartedAt = now;
    if (!enabled)
        m_state.defaultSequenceStartedAt = now;
}

// This also takes down the bubble's current change, though the bubble's own baseline and window
// keep running.
void AnimatedTallypup::setReturnAnimationIntervalSeconds(int seconds)
{
    if (seconds == m_inputs.returnAnimationIntervalSeconds)
        return;
    m_inputs.returnAnimationIntervalSeconds = seconds;
    if (!runsHandlers())
        return;
    const double now = PetTime::now();
    m_state.sampledChangeAction.reset();
    m_state.latestWindowChange.reset();
    m_state.comparisonBaselineReturn = m_sampledReturn;
    m_state.comparisonWindowStartedAt = now;
    m_state.defaultSequenceStartedAt = now;
}

double AnimatedTallypup::comparisonWindow() const
{
    return m_inputs.returnAnimationIntervalSeconds == 60 ? 60.0 : 30.0;
}

// Six frames at 8 per second last 0.75 s; four would give 0.5 s and are raised to 0.55 s. An
// action without frames counts as one frame.
double AnimatedTallypup::actionDuration(PetAnimationAction action) const
{
    const double frames = std::max(1, m_profile.frameCount(action));
    const double speed = PetAnimationActions::effectiveSpeed(action);
    // A factor of 0, below 0 or not a number plays at the floor speed.
    const double effective = speed > minimumSpeed ? speed : minimumSpeed;
    return std::max(minimumActionSeconds, frames / effective);
}

// Walks the six slots, subtracting each duration until the remainder falls inside one. With six
// slots of 0.55 s the cycle is 3.3 s, so elapsed 4.0 leaves 0.7 and lands 0.15 s into the second
// slot.
PlaybackStep AnimatedTallypup::neutralPlayback(double elapsed) const
{
    const A primary = m_inputs.animationSettings.primaryAction;
    const A fallback = m_profile.canPlay(primary) ? primary : A::idle;
    std::array<A, 6> sequence{};
    std::array<double, 6> durations{};
    double cycle = 0;
    for (size_t i = 0; i < sequence.size(); ++i) {
        // The default sequence must hold at least six entries, as at() does not tolerate a missing
        // index.
        const A entry = idleSequence().at(qsizetype(i));
        sequence[i] = m_profile.canPlay(entry) ? entry : fallback;
        durations[i] = actionDuration(sequence[i]);
        cycle += durations[i];
    }
    cycle = std::max(minimumActionSeconds, cycle);
    double local = std::fmod(elapsed, cycle);
    for (size_t i = 0; i < sequence.size(); ++i) {
        if (durations[i] > local)
            return {sequence[i], local};
        local -= durations[i];
    }
    // Rounding in the subtractions can leave local just past the last slot; the cycle then starts
    // over.
    return {sequence[0], 0};
}

// Precedence is preview, unfinished reaction, hover or alert, then carousel. A finished reaction
// stays stored and is skipped by its age.
PlaybackStep AnimatedTallypup::displayedPlayback(double now) const
{
    const double elapsed = std::max(0.0, now - m_state.actionStartedAt);
    if (m_inputs.previewAction)
        return {*m_inputs.previewAction, elapsed};
    if (m_inputs.returnAnimationEnabled && m_state.sampledChangeAction) {
        const double c = std::max(0.0, now - m_state.sampledChangeStartedAt);
        if (c < actionDuration(*m_state.sampledChangeAction))
            return {*m_state.sampledChangeAction, c};
    }
    if (m_inputs.isHovered || m_inputs.isAlerting)
        return {m_inputs.animationSettings.hoverAction, elapsed};
    // A reaction schedules the carousel for its own end, so the start may lie ahead of now; the
    // clamp then gives time 0.
    return neutralPlayback(std::max(0.0, now - m_state.defaultSequenceStartedAt));
}

void AnimatedTallypup::sampleReturnChange(double tick)
{
    sampleReturnBubble(tick);
    sampleReturnAnimation(tick);
}

// The baseline moves at each window's end even with the bubble off, so turning it on cannot report
// movement from earlier windows.
void AnimatedTallypup::sampleReturnBubble(double tick)
{
    if (!m_state.bubbleBaselineReturn) {
        m_state.bubbleBaselineReturn = m_sampledReturn;
        m_state.bubbleWindowStartedAt = tick;
        return;
    }
    if (tick - m_state.bubbleWindowStartedAt < PetReturnBubble::comparisonWindow)
        return;
    const double change = m_sampledReturn - *m_state.bubbleBaselineReturn;
    m_state.bubbleBaselineReturn = m_sampledReturn;
    m_state.bubbleWindowStartedAt = tick;
    if (m_inputs.showsReturnChangeBubble) {
        m_state.latestWindowChange = change;
        m_state.bubbleShownAt = tick;
    } else {
        m_state.latestWindowChange.reset();
    }
}

void AnimatedTallypup::sampleReturnAnimation(double tick)
{
    if (!m_state.comparisonBaselineReturn) {
        m_state.comparisonBaselineReturn = m_sampledReturn;
        m_state.comparisonWindowStartedAt = tick;
        return;
    }
    // The window closes on the first tick at or after its length, and the next one counts from
    // that tick.
    if (tick - m_state.comparisonWindowStartedAt < comparisonWindow())
        return;
    const double change = m_sampledReturn - *m_state.comparisonBaselineReturn;
    m_state.comparisonBaselineReturn = m_sampledReturn;
    m_state.comparisonWindowStartedAt = tick;
    m_state.sampledChangeAction.reset();
    // The negated comparison also refuses a change that is not a number.
    if (!m_inputs.returnAnimationEnabled || !(std::abs(change) > reactionThreshold))
        return;
    const PetAnimationSettings &settings = m_inputs.animationSettings;
    // From 1.20 to 1.50 the change is +0.30, so positiveAction is tried first, then jump, then
    // primaryAction. If the pet can play none of them, idle is used.
    const std::array<A, 3> candidates = change > 0
        ? std::array<A, 3>{settings.positiveAction, A::jump, settings.primaryAction}
        : std::array<A, 3>{settings.negativeAction, A::failed, settings.primaryAction};
    A chosen = A::idle;
    for (A candidate : candidates) {
        if (m_profile.canPlay(candidate)) {
            chosen = candidate;
            break;
        }
    }
    m_state.sampledChangeAction = chosen;
    m_state.sampledChangeStartedAt = tick;
    m_state.defaultSequenceStartedAt = tick + actionDuration(chosen);
}

std::optional<double> AnimatedTallypup::latestWindowChange(double now) const
{
    if (!m_state.latestWindowChange || now - m_state.bubbleShownAt >= PetReturnBubble::visibleSeconds)
        return std::nullopt;
    return m_state.latestWindowChange;
}

// Unlike latestWindowChange, this does not stop at visibleSeconds, which leaves the bubble time to
// animate its leaving.
std::optional<PetReturnBubble::Transition> AnimatedTallypup::bubbleTransition(double now) const
{
    if (!m_inputs.showsReturnChangeBubble || !m_state.latestWindowChange)
        return std::nullopt;
    return PetReturnBubble::transition(now - m_state.bubbleShownAt);
}
