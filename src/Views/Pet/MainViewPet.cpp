#include "Views/Pet/MainViewPet.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "Store/PetStore.h"
#include "Views/Pet/AnimatedTallypupView.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace MainViewPet {

namespace {

// The pet view restarts whenever its identity text changes; it takes the
// identity as a token derived from that text.
const QUuid identityNamespace(u"6f1c5a52-3c1e-4b8e-9d0a-5b1f2e7c9a41"_s);

} // namespace

void apply(AnimatedTallypupView &pet, const MainViewModel &model, bool hovered, int walkDirection)
{
    const PetStore &store = model.store();
    const Preferences &preferences = store.preferences();
    const AppSession &session = store.session();
    pet.setAppearance(model.selectedAppearance());
    pet.setAnimationSettings(model.selectedAnimationSettings());
    pet.setPriceColorStyle(preferences.priceColorStyle());
    pet.setMood(model.mood());
    // Without a value the pet stands as on a flat day and its accessible text says "--".
    pet.setReturnRate(model.displayReturnValue().value_or(std::nan("")));
    pet.setReturnLabel(store.returnDisplayLabel());
    pet.setAlerting(model.alertPulse());
    pet.setHovered(hovered);
    pet.setReturnAnimationEnabled(preferences.returnAnimationEnabled());
    pet.setReturnAnimationIntervalSeconds(preferences.returnAnimationIntervalSeconds());
    pet.setShowsReturnChangeBubble(model.shouldShowReturnChangeBubble());
    pet.setPreviewAction(model.activePetPreviewAction());
    pet.setWalkDirection(walkDirection);
    pet.setThrottled(session.isAppThrottled());
    // While the system or the screens sleep nobody sees the pet: no timer runs.
    pet.setOnScreen(!(session.isSystemAsleep() || session.areScreensAsleep()));
    pet.setAnimationToken(QUuid::createUuidV5(identityNamespace, model.activePetViewID()));
    pet.setReturnSource(model.returnSource());
}

} // namespace MainViewPet
