#pragma once

#include "Market/USExtendedSession.h"
#include "Models/News.h"
#include "Models/PriceColorStyle.h"
#include "Store/Preference.h"

#include <QObject>
#include <QUuid>

#include <initializer_list>
#include <optional>
#include <set>

class StoreStorage;

// Every market, news, return and broadcast preference, each declared once
// below (Store/Preference.h). A new preference is one declaration here and
// the view that shows it: it is then read at start, validated, announced and
// saved with the others. The order below is the order of reading.
class Preferences final : public QObject {
    Q_OBJECT
public:
    // Reads every preference from the storage's settings; a value that does
    // not read or is not accepted comes from the last good copy, or else
    // leaves the default.
    explicit Preferences(StoreStorage &storage, QObject *parent = nullptr);

    // Stages every preference saved with the others and commits.
    void save();
    // Stages just these preferences and commits (a repair of two keys, say).
    void saveOnly(std::initializer_list<const SettingKey *> keys);
    // Every declared preference, in declaration order.
    const QList<PreferenceBase *> &all() const { return m_registry.all; }

private:
    static std::optional<std::set<NewsProvider>> readNewsProviders(const Settings &settings);
    static std::optional<bool> readLiveBroadcastEnabled(const Settings &settings);
    void stageAndCommit(const QList<const PreferenceBase *> &preferences);

    StoreStorage &m_storage;
    PreferenceRegistry m_registry;

    // Written on its own whenever it changes.
    TALLYPUP_PREFERENCE(bool, notificationsEnabled, setNotificationsEnabled, SettingsKeys::notificationsEnabled,
                        .save = PreferenceSave::whenChanged);
    TALLYPUP_PREFERENCE(bool, includeUSInReturn, setIncludeUSInReturn, SettingsKeys::includeUSInReturn);
    // Falls back to the single provider of older versions, whose key goes at the next save.
    TALLYPUP_PREFERENCE(std::set<NewsProvider>, newsProviders, setNewsProviders, SettingsKeys::newsProviders,
                        .defaultValue = std::set{NewsProvider::clsTelegraph, NewsProvider::jin10Flash},
                        .read = &Preferences::readNewsProviders, .replaces = &SettingsKeys::legacyNewsProvider);
    TALLYPUP_PREFERENCE(bool, newsHoldingsOnly, setNewsHoldingsOnly, SettingsKeys::newsHoldingsOnly);
    TALLYPUP_PREFERENCE(int, newsPushIntervalMinutes, setNewsPushIntervalMinutes, SettingsKeys::newsPushInterval,
                        .accepts = PreferenceRules::oneOf({0, 1, 5, 10, 15, 30, 60}));
    TALLYPUP_PREFERENCE(bool, returnAnimationEnabled, setReturnAnimationEnabled, SettingsKeys::returnAnimationEnabled);
    TALLYPUP_PREFERENCE(int, returnAnimationIntervalSeconds, setReturnAnimationIntervalSeconds,
                        SettingsKeys::returnAnimationInterval, .accepts = PreferenceRules::oneOf({30, 60}));
    TALLYPUP_PREFERENCE(bool, returnChangeBubbleEnabled, setReturnChangeBubbleEnabled,
                        SettingsKeys::returnChangeBubbleEnabled);
    TALLYPUP_PREFERENCE(ReturnBubbleMarket, returnBubbleMarket, setReturnBubbleMarket, SettingsKeys::returnBubbleMarket);
    // Assigned, not set: setReturnDisplayMode() is the store's operation that also saves.
    TALLYPUP_PREFERENCE(ReturnDisplayMode, returnDisplayMode, assignReturnDisplayMode, SettingsKeys::returnDisplayMode);
    TALLYPUP_PREFERENCE(std::optional<QUuid>, returnDisplayPositionID, setReturnDisplayPositionID,
                        SettingsKeys::returnDisplayPositionID);
    TALLYPUP_PREFERENCE(PriceColorStyle, priceColorStyle, setPriceColorStyle, SettingsKeys::priceColorStyle);
    // Settings from before the returns switch existed speak the broadcast regardless.
    TALLYPUP_PREFERENCE(bool, liveBroadcastEnabled, assignLiveBroadcastEnabled, SettingsKeys::liveBroadcastEnabled,
                        .read = &Preferences::readLiveBroadcastEnabled);
    TALLYPUP_PREFERENCE(bool, broadcastReturnsEnabled, setBroadcastReturnsEnabled,
                        SettingsKeys::broadcastReturnsEnabled);
    TALLYPUP_PREFERENCE(bool, broadcastHeadphonesOnly, setBroadcastHeadphonesOnly,
                        SettingsKeys::broadcastHeadphonesOnly);
    TALLYPUP_PREFERENCE(BroadcastNewsScope, broadcastNewsScope, assignBroadcastNewsScope,
                        SettingsKeys::broadcastNewsScope);
    // The extended session the charts show; none follows the clock. Written on its own.
    TALLYPUP_PREFERENCE(std::optional<USExtendedSession>, selectedIntradaySession, setSelectedIntradaySession,
                        SettingsKeys::intradaySession, .save = PreferenceSave::whenChanged);
};
