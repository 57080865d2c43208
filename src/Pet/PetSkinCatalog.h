#pragma once

#include "Foundation/Enumerations.h"

#include <QString>

#include <optional>
#include <span>

// Frames of the idle, happy and sad states and of the walking cycle that the
// sprite pet plays for a skin.
struct PetSkinSpec {
    int idleFrames = 0;
    int happyFrames = 0;
    int sadFrames = 0;
    int runFrames = 0;

    bool operator==(const PetSkinSpec &other) const = default;
};

// The pet picker's tabs sort built-in pets into these.
enum class PetSkinCategory { character, anime, cute };

template<>
struct EnumTraits<PetSkinCategory> {
    static constexpr std::array<EnumCase<PetSkinCategory>, 3> cases{{
        {PetSkinCategory::character, QLatin1StringView("character"), u"角色"},
        {PetSkinCategory::anime, QLatin1StringView("anime"), u"二次元"},
        {PetSkinCategory::cute, QLatin1StringView("cute"), u"萌宠"},
    }};
};

// The 48 built-in pets: the drawn mascot, two sprite pets with fixed frame
// tables and 45 characters of our own. Positions are 1-based, as the order of
// PetAppearance::allCases().
namespace PetSkinCatalog {

struct Entry {
    QLatin1StringView id;
    const char16_t *name;
    const char16_t *tagline;
    std::optional<PetSkinSpec> spec;
    PetSkinCategory category;
    bool selectable;
};

std::span<const Entry> entries();
const Entry *find(QStringView id);

// Positions of the featured entries, in featured order.
std::span<const int> featuredPositions();
// Positions of entries kept only for old settings; nothing offers them.
std::span<const int> removedPositions();

} // namespace PetSkinCatalog
