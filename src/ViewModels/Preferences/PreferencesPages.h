#pragma once

#include "Models/News.h"
#include "Models/PriceColorStyle.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <set>

class PetStore;
class ViewSettings;

// What the settings window's four pages show, from the store and the view
// settings, and the texts that follow their choices. No widget here.
namespace PreferencesPages {

// ---- News page ----

// The notification-interval menu's choices in minutes; the store accepts
// exactly these.
const QList<int> &notificationIntervals();
// "不限制（发现即通知）" for 0, else "每 m 分钟最多发 1 条".
QString notificationIntervalLabel(int minutes);
QString notificationIntervalDetail(int minutes);
// What the chosen sources are read for, under the source chips.
QString newsProviderDescription(const std::set<NewsProvider> &selected);
QString newsScopeDetail(bool holdingsOnly, const std::set<NewsProvider> &selected);
// A chip's tooltip: what pressing it does.
QString newsProviderTooltip(const std::set<NewsProvider> &selected, NewsProvider provider);
// Headphones only, and not on headphones: nothing may play, not even the preview.
bool isBroadcastBlocked(bool headphonesOnly, bool isHeadphoneOutput);

struct NewsProviderChip {
    NewsProvider provider;
    QString label;
    bool selected = false;
    QString tooltip;
};

struct NewsPage {
    QList<NewsProviderChip> chips;
    QString providerDescription;
    bool holdingsOnly = false;
    QString scopeDetail;
    // Index into notificationIntervals().
    int intervalIndex = 0;
    QString intervalDetail;
    bool liveBroadcastEnabled = true;
    bool broadcastReturnsEnabled = false;
    BroadcastNewsScope broadcastScope = BroadcastNewsScope::importantEvents;
    QString broadcastScopeDetail;
    // The broadcast speaks Jin10 items only.
    bool showsJin10Warning = false;
    bool headphonesOnly = true;
    bool isHeadphoneOutput = false;
    bool broadcastBlocked = true;
    QString outputStatusText;
    // Why nothing can be spoken on this system; empty when speech is there.
    QString speechMissingNote;
};
NewsPage newsPage(const PetStore &store);

// ---- Market page ----

QString returnDisplayExplanation(ReturnDisplayMode mode);

struct PositionOption {
    QUuid id;
    QString name;
};

struct MarketPage {
    ReturnDisplayMode displayMode = ReturnDisplayMode::totalPortfolio;
    // The position menu stands only while one position's return is shown.
    bool showsPositionPicker = false;
    bool showsNoPositionsNote = false;
    QList<PositionOption> positionOptions;
    // The chosen position, else the first.
    int selectedPositionIndex = 0;
    QString explanation;
    PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;
    bool includeUSInReturn = true;
    QString alpacaStatus;
};
MarketPage marketPage(const PetStore &store);

// ---- Pet page ----

// The return-animation window's choices, in seconds.
const QList<int> &returnAnimationIntervals();
QString returnAnimationIntervalLabel(int seconds);

struct PetPage {
    bool toolbarAlwaysVisible = false;
    bool returnAnimationEnabled = true;
    // Index into returnAnimationIntervals().
    int returnAnimationIntervalIndex = 0;
    bool returnChangeBubbleEnabled = true;
    ReturnBubbleMarket bubbleMarket = ReturnBubbleMarket::mainlandChina;
    // "A股 · 已开市"; in the accent colour only while the market is open.
    QString bubbleMarketStatusText;
    bool bubbleMarketOpen = false;
};
PetPage petPage(const PetStore &store, const ViewSettings &viewSettings);

// ---- Privacy page ----

struct PrivacyPage {
    QString localData;
    QString usageEvents;
    QUrl privacyPolicy;
    QUrl componentNotices;
};
// collector: where usage events would go; empty when nowhere. The folders are
// named as the user sees them (the home folder as "~").
PrivacyPage privacyPage(const QUrl &collector, const QString &configFolder, const QString &dataFolder,
                        const QString &homeFolder);
// The same for this run.
PrivacyPage privacyPage();

} // namespace PreferencesPages
