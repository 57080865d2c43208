#pragma once

#include "ViewModels/Preferences/PreferencesCategory.h"
#include "ViewModels/Preferences/PreferencesPages.h"

#include <QColor>
#include <QObject>
#include <QUuid>

class PetStore;
class ViewSettings;

// The settings window without its widgets: the chosen category, the accent
// colours, what each page shows, and what each control writes. Every control
// writes at once; there is no apply or cancel step. A store preference is set
// and then all preferences are saved; the quick-button switch is a view
// setting and is written on its own.
class PreferencesModel final : public QObject {
    Q_OBJECT
public:
    PreferencesModel(PetStore &store, ViewSettings &viewSettings, QObject *parent = nullptr);
    ~PreferencesModel() override;

    PetStore &store() const { return m_store; }

    // ---- The window ----
    PreferencesCategory selectedCategory() const { return m_selectedCategory; }
    // Choosing the category already shown changes nothing.
    void selectCategory(PreferencesCategory category);
    // The window is on screen or not. While it shows the news page, the store
    // watches the audio route for its status line.
    void setShown(bool shown);
    // The user's gain colour, the window's accent; and the loss colour.
    QColor gain() const;
    QColor loss() const;

    // ---- What the pages show ----
    PreferencesPages::MarketPage marketPage() const;
    PreferencesPages::NewsPage newsPage() const;
    PreferencesPages::PetPage petPage() const;

    // ---- Market page ----
    void chooseReturnDisplayMode(ReturnDisplayMode mode);
    void chooseReturnDisplayPosition(const QUuid &id);
    void choosePriceColorStyle(PriceColorStyle style);
    void setIncludeUSInReturn(bool include);

    // ---- News page ----
    void toggleNewsProvider(NewsProvider provider);
    void setNewsHoldingsOnly(bool holdingsOnly);
    // An index into PreferencesPages::notificationIntervals().
    void chooseNotificationInterval(int index);
    void setLiveBroadcastEnabled(bool enabled);
    void setBroadcastReturnsEnabled(bool enabled);
    void chooseBroadcastNewsScope(BroadcastNewsScope scope);
    void setBroadcastHeadphonesOnly(bool headphonesOnly);
    // Refused while the output may not play.
    void previewLiveBroadcast();

    // ---- Pet page ----
    void setCompactToolbarAlwaysVisible(bool alwaysVisible);
    void setReturnAnimationEnabled(bool enabled);
    // An index into PreferencesPages::returnAnimationIntervals().
    void chooseReturnAnimationInterval(int index);
    void setReturnChangeBubbleEnabled(bool enabled);
    void chooseReturnBubbleMarket(ReturnBubbleMarket market);

signals:
    void selectedCategoryChanged();
    // Something any page shows may differ: a preference, the holdings, the
    // brokerage status, the audio output, a refresh (the bubble market's
    // phase follows the clock), the quick-button setting.
    void changed();

private:
    // Sets a store preference and saves them all, when the value differs.
    template<typename T, typename Getter, typename Setter>
    void writePreference(const T &value, Getter getter, Setter setter);
    void updateAudioRouteRequest();

    PetStore &m_store;
    ViewSettings &m_viewSettings;
    PreferencesCategory m_selectedCategory = PreferencesCategory::market;
    bool m_shown = false;
    bool m_requestsAudioRoute = false;
};
