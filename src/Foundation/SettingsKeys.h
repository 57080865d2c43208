/*
 * Describes settings as compile-time constants: each key pairs a stored name with a kind and a
 * default, and code passes the constant itself to the typed readers and writers of Settings. The
 * name is what ties a key to the user's file, while the C++ identifier can change freely. Nothing
 * here checks a value or a default against the declared kind, so the two have to be kept in step
 * by hand. A key added below also needs an entry in the table behind all() and find().
 */
#pragma once

#include <QLatin1StringView>

#include <span>
#include <variant>

// Every "tallypup.…" settings key, declared once with its stored type and the
// value a missing key stands for. Features reach keys only through these.
enum class SettingType {
    Bool,
    // Settings reads and writes these as qint64, but a default declared here is held as an int and
    // has to fit in one.
    Integer,
    Double,
    String,     // plain text, an enumeration's raw value, a day or a UUID
    // Kept apart from JsonData: Settings has a separate reader and writer for each,
    // readStringList() and readData(), so changing a key's kind also changes how its stored value
    // must be read.
    StringList,
    JsonData,   // UTF-8 JSON bytes
};

// No default: the feature decides (usually "absent" has a meaning of its own).
struct NoDefault {
    // Any two NoDefaults are equal, which lets whole SettingDefaults be compared. Two string
    // defaults compare as pointers, though, so equal text in different places may still compare
    // unequal.
    constexpr bool operator==(const NoDefault &) const = default;
};

using SettingDefault = std::variant<NoDefault, bool, int, double, const char *>;

// An aggregate of views and plain values, so a key can be constexpr and copied cheaply. It owns no
// text.
struct SettingKey {
    // The exact text looked up in the file, version suffix included. Changing it leaves the user's
    // stored value behind under the old name, and the key then reads as absent. The view does not
    // own its characters, so it must point at something lasting, such as a literal.
    QLatin1StringView name;
    // Has to agree with the default by hand: a Bool key given the default 0 would compile and
    // carry an int.
    SettingType type;
    // The literal's own type picks the alternative: 0 is held as an int, 0.0 as a double and
    // "robot" as a const char pointer. A Double key therefore needs the decimal point in its
    // default.
    SettingDefault defaultValue;
};

namespace SettingsKeys {

// Portfolio and market.
inline constexpr SettingKey positions{QLatin1StringView("tallypup.positions.v1"), SettingType::JsonData, NoDefault{}};
inline constexpr SettingKey tradeRecords{QLatin1StringView("tallypup.tradeRecords.v1"), SettingType::JsonData, NoDefault{}};
// With no default, a list that was never stored stays distinct from one stored empty as "[]".
inline constexpr SettingKey watchIndices{QLatin1StringView("tallypup.watchIndices.v1"), SettingType::JsonData, NoDefault{}};
inline constexpr SettingKey currencyRates{QLatin1StringView("tallypup.currencyRates.v1"), SettingType::JsonData, NoDefault{}};
// Starts out true, so Settings::boolOrDefault() answers true for an unreadable value as well as
// for a missing one.
inline constexpr SettingKey includeUSInReturn{QLatin1StringView("tallypup.includeUSInReturn.v1"), SettingType::Bool, true};
inline constexpr SettingKey priceAlerts{QLatin1StringView("tallypup.priceAlerts.v1"), SettingType::JsonData, NoDefault{}};
inline constexpr SettingKey intradaySession{QLatin1StringView("tallypup.intradaySession.v1"), SettingType::String, NoDefault{}};
// The suffix is part of the name, so anything stored under the same name ending in v1 is not seen
// through this key.
inline constexpr SettingKey intradayTicks{QLatin1StringView("tallypup.intradayTicks.v2"), SettingType::JsonData, NoDefault{}};
// A string default is handed out as written. A misspelt one compiles, so it must match a raw value
// that the feature recognises.
inline constexpr SettingKey priceColorStyle{QLatin1StringView("tallypup.priceColorStyle.v1"), SettingType::String, "redUpGreenDown"};

// News and notifications.
inline constexpr SettingKey notificationsEnabled{QLatin1StringView("tallypup.notifications.enabled.v1"), SettingType::Bool, true};
inline constexpr SettingKey newsProviders{QLatin1StringView("tallypup.news.providers.v1"), SettingType::StringList, NoDefault{}};
// Its name differs from that of newsProviders by a single letter, "provider" against "providers",
// and it holds one string where the other holds a list. Mixing them up reads the wrong kind.
inline constexpr SettingKey legacyNewsProvider{QLatin1StringView("tallypup.news.provider.v1"), SettingType::String, NoDefault{}};
inline constexpr SettingKey newsHoldingsOnly{QLatin1StringView("tallypup.newsHoldingsOnly.v1"), SettingType::Bool, false};
inline constexpr SettingKey newsPushInterval{QLatin1StringView("tallypup.newsPushInterval.v1"), SettingType::Integer, 0};
inline constexpr SettingKey hiddenNews{QLatin1StringView("tallypup.hiddenNews.v1"), SettingType::StringList, NoDefault{}};
inline constexpr SettingKey notifiedNews{QLatin1StringView("tallypup.news.notifiedIDs.v1"), SettingType::StringList, NoDefault{}};
inline constexpr SettingKey newsBaselineEstablished{QLatin1StringView("tallypup.news.baselineEstablished.v1"), SettingType::Bool, false};

// Return display and the pet's return animation.
inline constexpr SettingKey returnAnimationEnabled{QLatin1StringView("tallypup.returnAnimation.enabled.v1"), SettingType::Bool, true};
inline constexpr SettingKey returnAnimationInterval{QLatin1StringView("tallypup.returnAnimation.interval.v1"), SettingType::Integer, 30};
// Stored under the returnAnimation prefix although the identifier does not say so. Search a
// settings file by the quoted name, not by the identifier.
inline constexpr SettingKey returnChangeBubbleEnabled{QLatin1StringView("tallypup.returnAnimation.bubbleEnabled.v1"), SettingType::Bool, true};
inline constexpr SettingKey returnBubbleMarket{QLatin1StringView("tallypup.returnAnimation.bubbleMarket.v1"), SettingType::String, "mainlandChina"};
inline constexpr SettingKey returnDisplayMode{QLatin1StringView("tallypup.returnDisplay.mode.v1"), SettingType::String, "totalPortfolio"};
inline constexpr SettingKey returnDisplayPositionID{QLatin1StringView("tallypup.returnDisplay.positionID.v1"), SettingType::String, NoDefault{}};

// Spoken broadcast.
inline constexpr SettingKey liveBroadcastEnabled{QLatin1StringView("tallypup.broadcast.enabled.v1"), SettingType::Bool, true};
inline constexpr SettingKey broadcastReturnsEnabled{QLatin1StringView("tallypup.broadcast.returnsEnabled.v1"), SettingType::Bool, false};
inline constexpr SettingKey broadcastHeadphonesOnly{QLatin1StringView("tallypup.broadcast.headphonesOnly.v1"), SettingType::Bool, true};
inline constexpr SettingKey broadcastNewsScope{QLatin1StringView("tallypup.broadcast.newsScope.v1"), SettingType::String, "importantEvents"};
// A list of its own beside notifiedNews: adding an entry to one leaves the other unchanged.
inline constexpr SettingKey broadcastedNews{QLatin1StringView("tallypup.broadcast.newsIDs.v1"), SettingType::StringList, NoDefault{}};

// Window and compact pet.
inline constexpr SettingKey windowIsExpanded{QLatin1StringView("tallypup.window.isExpanded.current.v1"), SettingType::Bool, false};
inline constexpr SettingKey expandedWindowStaysOnTop{QLatin1StringView("tallypup.expandedWindow.staysOnTop.v1"), SettingType::Bool, false};
inline constexpr SettingKey expandedWindowWidth{QLatin1StringView("tallypup.expandedWindow.width.v1"), SettingType::Double, 0.0};
inline constexpr SettingKey expandedWindowHeight{QLatin1StringView("tallypup.expandedWindow.height.v1"), SettingType::Double, 0.0};
inline constexpr SettingKey compactToolbarAlwaysVisible{QLatin1StringView("tallypup.compactToolbar.alwaysVisible.v1"), SettingType::Bool, false};
inline constexpr SettingKey compactInteractionGuideShown{QLatin1StringView("tallypup.compactInteractionGuideShown.v1"), SettingType::Bool, false};

// Pet appearance and debug state.
inline constexpr SettingKey appearance{QLatin1StringView("tallypup.appearance.v1"), SettingType::String, "robot"};
inline constexpr SettingKey appearanceAnimationSettings{QLatin1StringView("tallypup.appearanceAnimationSettings.v1"), SettingType::JsonData, NoDefault{}};
// Has no version suffix, unlike the other keys. Adding one for consistency would hide the stored
// number and make the key read as its default, 0.
inline constexpr SettingKey animationRulesVersion{QLatin1StringView("tallypup.animationRulesVersion"), SettingType::Integer, 0};
inline constexpr SettingKey animationSpeed{QLatin1StringView("tallypup.animSpeed.v1"), SettingType::Double, 1.0};
inline constexpr SettingKey mockOverrideEnabled{QLatin1StringView("tallypup.mockOverride.enabled.v1"), SettingType::Bool, false};
// Settings::doubleOrDefault() gives 0.0 both for a missing value and for a stored zero. Code that
// must tell them apart needs contains() or readDouble().
inline constexpr SettingKey mockOverrideValue{QLatin1StringView("tallypup.mockOverride.value.v1"), SettingType::Double, 0.0};

// Anonymous usage events.
inline constexpr SettingKey analyticsInstallationID{QLatin1StringView("tallypup.analytics.installationID.v1"), SettingType::String, NoDefault{}};
inline constexpr SettingKey analyticsLastReportedDay{QLatin1StringView("tallypup.analytics.lastReportedDay.v1"), SettingType::String, NoDefault{}};

// Storage bookkeeping: what the user changed and removed since the last good
// copy of this file was taken; absent while the copy is current.
inline constexpr SettingKey lastGoodPending{QLatin1StringView("tallypup.lastGood.pending.v1"), SettingType::JsonData, NoDefault{}};

// All keys, for checks over the whole table.
std::span<const SettingKey> all();

// The key with this name, or nullptr.
const SettingKey *find(QLatin1StringView name);

} // namespace SettingsKeys
