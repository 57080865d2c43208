/*
 * Builds the shop's cards and the shared preview state afresh from the main view on each call, so
 * a caller must ask again after the chosen pet, mood or return changes.
 */
#include "ViewModels/Shop/PetShop.h"

#include "ViewModels/Debug/DebugPanel.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"

using namespace Qt::Literals::StringLiterals;

namespace PetShop {

QString title()
{
    return u"宠物商城"_s;
}

QString subtitle()
{
    return u"挑一只喜欢的伙伴陪你看盘 · 当前全部免费"_s;
}

QList<Card> cards(const MainViewModel &view)
{
    const PetAppearance chosen = view.selectedAppearance();
    const QColor accent = view.moodColor();
    QColor selectedOutline = accent;
    selectedOutline.setAlphaF(0.8f);
    QList<Card> out;
    for (const PetAppearance &pet : PetAppearance::availableCases()) {
        const bool inUse = pet == chosen;
        // The values fill Card by position and must follow the order of its fields.
        out.append({pet, pet.name(), pet.tagline(), inUse, inUse ? u"使用中"_s : u"免费使用"_s, !inUse,
                    inUse ? DebugPanel::gray() : accent, inUse ? selectedOutline : QColor::fromRgbF(1, 1, 1, 0.08f),
                    view.debugState().settings(pet)});
    }
    return out;
}

Preview preview(const MainViewModel &view)
{
    // The return animation and the change bubble keep their false defaults, which leaves the
    // previews idle.
    Preview p;
    p.mood = view.mood();
    p.returnRate = view.displayReturn();
    p.throttled = view.store().session().isAppThrottled();
    return p;
}

} // namespace PetShop
