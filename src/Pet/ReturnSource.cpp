/*
 * Decides which source a shown return has and maps each source to its padlock, label and spoken
 * suffix. The functions keep no state, and the live return gets an empty answer from each mapping.
 */
#include "Pet/ReturnSource.h"

using namespace Qt::Literals::StringLiterals;

namespace ReturnSources {

ReturnSource of(bool showsMock, bool locked)
{
    if (showsMock)
        return ReturnSource::mocked;
    return locked ? ReturnSource::locked : ReturnSource::live;
}

bool isStandIn(ReturnSource source)
{
    return source != ReturnSource::live;
}

std::optional<PetDrawing::Glyph> glyph(ReturnSource source)
{
    switch (source) {
    case ReturnSource::live: return std::nullopt;
    case ReturnSource::mocked: return PetDrawing::Glyph::lockOpenFill;
    case ReturnSource::locked: return PetDrawing::Glyph::lockFill;
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new source is left out of the switch.
    return std::nullopt;
}

QString shortLabel(ReturnSource source)
{
    switch (source) {
    case ReturnSource::live: return {};
    case ReturnSource::mocked: return u"模拟"_s;
    case ReturnSource::locked: return u"锁定"_s;
    }
    return {};
}

QString accessibleSuffix(ReturnSource source)
{
    switch (source) {
    case ReturnSource::live: return {};
    case ReturnSource::mocked: return u"（调试模拟收益）"_s;
    case ReturnSource::locked: return u"（已锁定演示收益）"_s;
    }
    return {};
}

} // namespace ReturnSources
