#pragma once

#include "Pet/Drawing/Glyphs.h"

#include <QString>

#include <optional>

// Where the return a view shows comes from. A locked demonstration value
// looks exactly like a real one, so every place that shows a return marks
// the ones that are not live (the pet's bubble, the badge, the debug window,
// the dashboard).
enum class ReturnSource {
    live,
    // The debug window's own mock; only that window shows it.
    mocked,
    // The locked demonstration value: every window shows it until unlocked.
    locked,
};

namespace ReturnSources {

// The debug window's mock first, then the lock, else the live return.
ReturnSource of(bool showsMock, bool locked);

bool isStandIn(ReturnSource source);

// The padlock that marks a stand-in; none for the live return.
std::optional<PetDrawing::Glyph> glyph(ReturnSource source);

// "锁定", "模拟"; empty for the live return.
QString shortLabel(ReturnSource source);

// What a screen reader hears after the return: "（已锁定演示收益）",
// "（调试模拟收益）"; empty for the live return.
QString accessibleSuffix(ReturnSource source);

} // namespace ReturnSources
