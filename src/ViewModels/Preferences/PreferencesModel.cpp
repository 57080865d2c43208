/*
 * Turns the user's choices into writes to the store or the view settings, and builds page data
 * afresh from them whenever a page is asked for. Nothing shown on a page is cached here, so a
 * write comes back to the view through the sources' own signals, which are merged into changed().
 * The only state kept is the category, whether the window is shown, and whether an audio route
 * request is held. Both the store and the view settings are held by reference and must outlive the
 * model.
 */
#include "ViewModels/Preferences/PreferencesModel.h"

#include "ViewModels/Shared/ViewSettings.h"
#include "Store/PetStore.h"

#include <QMetaMethod>

PreferencesModel::PreferencesModel(PetStore &store, ViewSettings &viewSettings, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_viewSettings(viewSettings)
{
    const auto announce = [this] { emit changed(); };
    // Each signal of the preferences part announces one preference; a new
    // preference is covered without a line here.
    const QMetaMethod changedSignal = QMetaMethod::fromSignal(&PreferencesModel::changed);
    // Starting at methodOffset() leaves out inherited methods, so QObject's destroyed() does not
    // raise changed().
    const QMetaObject *meta = store.preferences().metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Slots and signals that carry arguments are skipped, so a preference signal must have no
        // parameters to be forwarded. This form of connect() takes a method of the receiver, not a
        // lambda, hence the direct link to the changed() signal.
        if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 0)
            connect(&store.preferences(), method, this, changedSignal);
    }
    // These values live outside the preferences object, so the loop above cannot find them; a page
    // that shows another such value needs its own connection here.
    connect(&store.holdings(), &Holdings::positionsChanged, this, announce);
    connect(&store.market(), &MarketFeed::alpacaStatusChanged, this, announce);
    connect(&store.market(), &MarketFeed::marketUpdatedAtChanged, this, announce);
    connect(&store.news(), &NewsAndAlerts::broadcastOutputNameChanged, this, announce);
    connect(&store.news(), &NewsAndAlerts::isBroadcastHeadphoneOutputChanged, this, announce);
    connect(&store.news(), &NewsAndAlerts::isSpeechMissingChanged, this, announce);
    connect(&viewSettings, &ViewSettings::compactToolbarAlwaysVisibleChanged, this, announce);
}

PreferencesModel::~PreferencesModel()
{
    // Gives back a request still held when the model goes away with the news page showing, so that
    // requests and releases stay paired.
    if (m_requestsAudioRoute)
        m_store.news().releaseAudioRoute();
}

void PreferencesModel::selectCategory(PreferencesCategory category)
{
    if (category == m_selectedCategory)
        return;
    m_selectedCategory = category;
    // Runs before the signal, so listeners find the audio route request already matching the new
    // category.
    updateAudioRouteRequest();
    emit selectedCategoryChanged();
}

void PreferencesModel::setShown(bool shown)
{
    // An unchanged value needs no check here, because the update below acts only when the need for
    // the route changes.
    m_shown = shown;
    updateAudioRouteRequest();
}

void PreferencesModel::updateAudioRouteRequest()
{
    // Opening the window on the news page requests the route once; moving to the pet page releases
    // it; hiding the window after that finds false equal to false and does nothing. The flag is
    // what keeps repeated calls from requesting or releasing twice.
    const bool wanted = m_shown && m_selectedCategory == PreferencesCategory::news;
    if (wanted == m_requestsAudioRoute)
        return;
    m_requestsAudioRoute = wanted;
    if (wanted)
        m_store.news().requestAudioRoute();
    else
        m_store.news().releaseAudioRoute();
}

QColor PreferencesModel::gain() const
{
    return PriceColors::gainColor(m_store.preferences().priceColorStyle());
}

QColor PreferencesModel::loss() const
{
    return PriceColors::lossColor(m_store.preferences().priceColorStyle());
}

PreferencesPages::MarketPage PreferencesModel::marketPage() const
{
    return PreferencesPages::marketPage(m_store);
}

PreferencesPages::NewsPage PreferencesModel::newsPage() const
{
    return PreferencesPages::newsPage(m_store);
}

PreferencesPages::PetPage PreferencesModel::petPage() const
{
    return PreferencesPages::petPage(m_store, m_viewSettings);
}

// The getter and setter are member pointers and must name the same preference, or the comparison
// would guard the wrong value. The template is defined in this source file, so only code here can
// use it.
template<typename T, typename Getter, typename Setter>
void PreferencesModel::writePreference(const T &value, Getter getter, Setter setter)
{
    Preferences &preferences = m_store.preferences();
    if ((preferences.*getter)() == value)
        return;
    (preferences.*setter)(value);
    m_store.savePreferences();
}

// ---- Market page ----

void PreferencesModel::chooseReturnDisplayMode(ReturnDisplayMode mode)
{
    // The mode goes through the store's own setter instead of writePreference(), so this method
    // adds only the check that it differs.
    if (mode != m_store.preferences().returnDisplayMode())
        m_store.setReturnDisplayMode(mode);
}

void PreferencesModel::chooseReturnDisplayPosition(const QUuid &id)
{
    if (id != m_store.preferences().returnDisplayPositionID())
        m_store.setReturnDisplayPosition(id);
}

void PreferencesModel::choosePriceColorStyle(PriceColorStyle style)
{
    writePreference(style, &Preferences::priceColorStyle, &Preferences::setPriceColorStyle);
}

void PreferencesModel::setIncludeUSInReturn(bool include)
{
    writePreference(include, &Preferences::includeUSInReturn, &Preferences::setIncludeUSInReturn);
}

// ---- News page ----

void PreferencesModel::toggleNewsProvider(NewsProvider provider)
{
    m_store.toggleNewsProvider(provider);
}

void PreferencesModel::setNewsHoldingsOnly(bool holdingsOnly)
{
    writePreference(holdingsOnly, &Preferences::newsHoldingsOnly, &Preferences::setNewsHoldingsOnly);
}

void PreferencesModel::chooseNotificationInterval(int index)
{
    const QList<int> &minutes = PreferencesPages::notificationIntervals();
    // An index outside the list is ignored, including the -1 that a Qt combo box reports for no
    // selection. Index 2 writes 5 minutes.
    if (index < 0 || index >= minutes.size())
        return;
    writePreference(minutes[index], &Preferences::newsPushIntervalMinutes, &Preferences::setNewsPushIntervalMinutes);
}

void PreferencesModel::setLiveBroadcastEnabled(bool enabled)
{
    m_store.setLiveBroadcastEnabled(enabled);
}

void PreferencesModel::setBroadcastReturnsEnabled(bool enabled)
{
    writePreference(enabled, &Preferences::broadcastReturnsEnabled, &Preferences::setBroadcastReturnsEnabled);
}

void PreferencesModel::chooseBroadcastNewsScope(BroadcastNewsScope scope)
{
    m_store.setBroadcastNewsScope(scope);
}

void PreferencesModel::setBroadcastHeadphonesOnly(bool headphonesOnly)
{
    writePreference(headphonesOnly, &Preferences::broadcastHeadphonesOnly, &Preferences::setBroadcastHeadphonesOnly);
}

void PreferencesModel::previewLiveBroadcast()
{
    // Uses the same rule as the page's broadcastBlocked flag, but with the output as it is now,
    // since the page may have been built before headphones were unplugged.
    if (PreferencesPages::isBroadcastBlocked(m_store.preferences().broadcastHeadphonesOnly(),
                                             m_store.news().isBroadcastHeadphoneOutput()))
        return;
    m_store.previewLiveBroadcast();
}

// ---- Pet page ----

void PreferencesModel::setCompactToolbarAlwaysVisible(bool alwaysVisible)
{
    // This value belongs to the view settings, so savePreferences() is not involved.
    if (alwaysVisible != m_viewSettings.compactToolbarAlwaysVisible())
        m_viewSettings.setCompactToolbarAlwaysVisible(alwaysVisible);
}

void PreferencesModel::setReturnAnimationEnabled(bool enabled)
{
    writePreference(enabled, &Preferences::returnAnimationEnabled, &Preferences::setReturnAnimationEnabled);
}

void PreferencesModel::chooseReturnAnimationInterval(int index)
{
    const QList<int> &seconds = PreferencesPages::returnAnimationIntervals();
    // The same bounds rule as for the notification interval: index 1 writes 60 seconds, and -1 or
    // 2 writes nothing.
    if (index < 0 || index >= seconds.size())
        return;
    writePreference(seconds[index], &Preferences::returnAnimationIntervalSeconds,
                    &Preferences::setReturnAnimationIntervalSeconds);
}

void PreferencesModel::setReturnChangeBubbleEnabled(bool enabled)
{
    writePreference(enabled, &Preferences::returnChangeBubbleEnabled, &Preferences::setReturnChangeBubbleEnabled);
}

void PreferencesModel::chooseReturnBubbleMarket(ReturnBubbleMarket market)
{
    writePreference(market, &Preferences::returnBubbleMarket, &Preferences::setReturnBubbleMarket);
}
