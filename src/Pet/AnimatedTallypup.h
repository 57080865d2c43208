#pragma once

#include "Models/PetMood.h"
#include "Models/PriceColorStyle.h"
#include "Pet/PetAnimationSettings.h"
#include "Pet/PetReturnBubble.h"
#include "Pet/PetReturnSampleTimer.h"
#include "Pet/PetSkinProfile.h"

#include <memory>
#include <optional>

// The action a pet shows and how far into it, in seconds.
struct PlaybackStep {
    PetAnimationAction action = PetAnimationAction::idle;
    double time = 0;
    bool operator==(const PlaybackStep &other) const = default;
};

// What the owner hands the pet. Every return that comes in is sanitised: a
// value that is not a sane number shows as a flat day (the calm look) and
// does not count as a change of the return.
struct AnimatedTallypupInputs {
    PetMood mood = PetMood::bull;
    double returnRate = 0;
    bool isAlerting = false;
    bool isHovered = false;
    PetAnimationSettings animationSettings;
    bool returnAnimationEnabled = true;
    // 60 selects the 60 s reaction window, anything else 30 s.
    int returnAnimationIntervalSeconds = 30;
    bool showsReturnChangeBubble = true;
    std::optional<PetAnimationAction> previewAction;
    int walkDirection = 0;
    bool isThrottled = false;
    PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;
    // The bubble marks a return that stands in for the live one.
    ReturnSource returnSource = ReturnSource::live;
};

// The animated pet without its drawing: inputs, the view's own memory and
// the scheduling of actions, reactions and the return bubble. Everything is
// a function of time read from Clock::current(); the queries take the
// instant explicitly (pet seconds, see PetTime). Main thread only.
class AnimatedTallypup {
public:
    // The view's memory, restarted with every new identity.
    struct State {
        double alertStartedAt = 0;
        double actionStartedAt = 0;
        double defaultSequenceStartedAt = 0;
        std::optional<double> comparisonBaselineReturn;
        double comparisonWindowStartedAt = 0;
        std::optional<double> bubbleBaselineReturn;
        double bubbleWindowStartedAt = 0;
        // The change the bubble shows, and when it was shown.
        std::optional<double> latestWindowChange;
        double bubbleShownAt = 0;
        std::optional<PetAnimationAction> sampledChangeAction;
        double sampledChangeStartedAt = 0;
    };

    explicit AnimatedTallypup(const PetAppearance &appearance = PetAppearance::robot());
    ~AnimatedTallypup();
    AnimatedTallypup(const AnimatedTallypup &) = delete;
    AnimatedTallypup &operator=(const AnimatedTallypup &) = delete;

    const AnimatedTallypupInputs &inputs() const { return m_inputs; }
    const PetSkinProfile &profile() const { return m_profile; }
    const PetAppearance &appearance() const { return m_profile.appearance; }
    const State &state() const { return m_state; }

    // Input changes. Before the pet has first been on screen they only store
    // the value; afterwards they run the pet's reset rules.
    void setMood(PetMood mood);
    void setReturnRate(double percent);
    void setAlerting(bool alerting);
    void setHovered(bool hovered);
    void setAnimationSettings(const PetAnimationSettings &settings);
    void setReturnAnimationEnabled(bool enabled);
    void setReturnAnimationIntervalSeconds(int seconds);
    void setShowsReturnChangeBubble(bool shows);
    void setPreviewAction(std::optional<PetAnimationAction> action);
    void setWalkDirection(int direction);
    void setThrottled(bool throttled);
    void setColorStyle(PriceColorStyle style);
    void setReturnSource(ReturnSource source);
    // A different pet starts everything over.
    void setAppearance(const PetAppearance &appearance);

    // Everything starts over, as for a newly created view.
    void restart();
    // On screen: the pet appears (sampling windows start now) and listens to
    // the shared 3 s tick; off screen it stops listening.
    void setOnScreen(bool onScreen);
    bool isOnScreen() const { return m_onScreen; }
    // Called after every sample of the shared tick, which may start a
    // reaction or a bubble.
    void setSampleListener(std::function<void()> listener) { m_sampleListener = std::move(listener); }

    // Scheduling.
    double comparisonWindow() const;
    double actionDuration(PetAnimationAction action) const;
    PlaybackStep neutralPlayback(double elapsed) const;
    PlaybackStep displayedPlayback(double now) const;

    // One tick of the shared timer: the bubble window, then the reaction.
    void sampleReturnChange(double tick);

    // The change the bubble shows at `now` (visible exactly while set).
    std::optional<double> latestWindowChange(double now) const;
    // The bubble layer at `now`, entering or leaving included; none when
    // the layer is absent.
    std::optional<PetReturnBubble::Transition> bubbleTransition(double now) const;

private:
    void resetState(double now);
    void appear(double now);
    void sampleReturnBubble(double tick);
    void sampleReturnAnimation(double tick);
    bool runsHandlers() const { return m_appeared; }

    AnimatedTallypupInputs m_inputs;
    // The last usable return: while the owner has none to give, the windows
    // compare against the last one instead of reading a flat day as a move.
    double m_sampledReturn = 0;
    PetSkinProfile m_profile;
    State m_state;
    bool m_onScreen = false;
    bool m_appeared = false;
    std::unique_ptr<PetReturnSampleTimer::Subscription> m_sampling;
    std::function<void()> m_sampleListener;
};
