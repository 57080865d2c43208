#pragma once

class AnimatedTallypupView;
class MainViewModel;

// What every pet of a main view shows (the compact pet, the large stage):
// the chosen pet and its settings, the shown return with its mood and source,
// the alert pulse, the store's animation preferences and throttling, and the
// identity whose change restarts the animation.
namespace MainViewPet {

void apply(AnimatedTallypupView &pet, const MainViewModel &model, bool hovered, int walkDirection = 0);

} // namespace MainViewPet
