/*
 * Gathers the settings keys into one constant table and serves it whole through all() or by stored
 * name through find(). The table is fixed at compile time, so both work from any thread and during
 * static initialisation.
 */
#include "Foundation/SettingsKeys.h"

namespace SettingsKeys {

namespace {
// Listed by hand: a key declared in the header but left out here still compiles, yet all() skips
// it and find() returns nullptr for its name.
constexpr SettingKey kAll[] = {
    positions, tradeRecords, watchIndices, currencyRates, includeUSInReturn, priceAlerts, intradaySession,
    intradayTicks, priceColorStyle, notificationsEnabled, newsProviders, legacyNewsProvider, newsHoldingsOnly,
    newsPushInterval, hiddenNews, notifiedNews, newsBaselineEstablished, returnAnimationEnabled,
    returnAnimationInterval, returnChangeBubbleEnabled, returnBubbleMarket, returnDisplayMode,
    returnDisplayPositionID, liveBroadcastEnabled, broadcastReturnsEnabled, broadcastHeadphonesOnly,
    broadcastNewsScope, broadcastedNews, windowIsExpanded, expandedWindowStaysOnTop, expandedWindowWidth,
    expandedWindowHeight, compactToolbarAlwaysVisible, compactInteractionGuideShown, appearance,
    appearanceAnimationSettings, animationRulesVersion, animationSpeed, mockOverrideEnabled, mockOverrideValue,
    analyticsInstallationID, analyticsLastReportedDay, lastGoodPending,
};
} // namespace

std::span<const SettingKey> all()
{
    return kAll;
}

const SettingKey *find(QLatin1StringView name)
{
    // Points at the table's copy, not the header's constant, so compare keys by name and not by
    // address.
    for (const SettingKey &key : kAll)
        if (key.name == name)
            return &key;
    return nullptr;
}

} // namespace SettingsKeys
