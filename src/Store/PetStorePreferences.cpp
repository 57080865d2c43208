/*
 * Edits the watched indices and writes the preferences to the settings. An index is known by its
 * symbol alone; each edit builds a new list, passes it to setWatchIndices and calls
 * persistWatchIndices, which stores it and asks for a market refresh. savePreferences writes its
 * fields together whichever of them changed, resets the news baseline if the news selection
 * differs from the last saved one, and restarts news polling at the end.
 */
#include "Store/PetStore.h"

#include "Foundation/Identifiers.h"

#include <algorithm>

namespace Keys = SettingsKeys;

bool PetStore::isWatchingIndex(const QString &symbol) const
{
    return std::any_of(m_watchIndices.cbegin(), m_watchIndices.cend(),
                       [&](const WatchIndex &index) { return index.symbol == symbol; });
}

void PetStore::toggleWatchIndex(const WatchIndex &index)
{
    QList<WatchIndex> indices = m_watchIndices;
    // Searches the copy, because erase needs an iterator into the very list it changes.
    const auto it = std::find_if(indices.begin(), indices.end(),
                                 [&](const WatchIndex &watched) { return watched.symbol == index.symbol; });
    if (it == indices.end())
        indices.append(index);
    else
        indices.erase(it);
    setWatchIndices(std::move(indices));
    persistWatchIndices();
}

void PetStore::addWatchIndex(const QString &symbol, const QString &name)
{
    const QString trimmed = symbol.trimmed();
    // The trimmed text is what gets compared and stored, so a symbol with blanks around it is not
    // added beside the same one without.
    if (trimmed.isEmpty() || isWatchingIndex(trimmed))
        return;
    QList<WatchIndex> indices = m_watchIndices;
    indices.append(WatchIndex{trimmed, name});
    setWatchIndices(std::move(indices));
    persistWatchIndices();
}

void PetStore::removeWatchIndex(const WatchIndex &index)
{
    QList<WatchIndex> indices = m_watchIndices;
    indices.removeIf([&](const WatchIndex &watched) { return watched.symbol == index.symbol; });
    setWatchIndices(std::move(indices));
    persistWatchIndices();
}

void PetStore::resetWatchIndices()
{
    setWatchIndices(IndexCatalog::defaults());
    persistWatchIndices();
}

void PetStore::persistWatchIndices()
{
    m_settings.setData(Keys::watchIndices, WatchIndices::encode(m_watchIndices));
    commitSettings();
    // Trends are included, so a newly watched index does not wait for the loop's next pass.
    startMarketRefresh(true);
}

void PetStore::savePreferences()
{
    // Both comparisons must come before the last saved values are overwritten below, or no change
    // would ever be seen.
    const bool holdingsOnlyChanged = m_newsHoldingsOnly != m_lastSavedNewsHoldingsOnly;
    const bool providersChanged = m_newsProviders != m_lastSavedNewsProviders;
    m_lastSavedNewsHoldingsOnly = m_newsHoldingsOnly;
    m_lastSavedNewsProviders = m_newsProviders;

    if (holdingsOnlyChanged || providersChanged) {
        // The first refresh of the new selection is a silent baseline.
        m_hasEstablishedNewsBaseline = false;
        // Stored as well as cleared in memory, so the silent first refresh is still due after a
        // restart.
        m_settings.setBool(Keys::newsBaselineEstablished, false);
        if (providersChanged) {
            // Only a change of sources empties the list; switching the holdings filter leaves the
            // items in place.
            setNewsItems({});
            // While this source stays selected, its received items and broadcast baseline survive
            // a change of the others.
            if (!m_newsProviders.contains(NewsProvider::jin10Flash)) {
                m_latestJin10News.clear();
                m_hasEstablishedJin10BroadcastBaseline = false;
            }
        }
    }

    m_settings.setBool(Keys::includeUSInReturn, m_includeUSInReturn);
    QStringList providers;
    // Walking the enum's own order makes the stored list independent of the order of selection.
    for (NewsProvider provider : Enum::allCases<NewsProvider>()) {
        if (m_newsProviders.contains(provider))
            providers.append(Enum::rawValue(provider));
    }
    m_settings.setStringList(Keys::newsProviders, providers);
    // Removed in the same commit that stores the list, so the old key cannot compete with it
    // later.
    m_settings.remove(Keys::legacyNewsProvider);
    m_settings.setBool(Keys::newsHoldingsOnly, m_newsHoldingsOnly);
    m_settings.setInteger(Keys::newsPushInterval, m_newsPushIntervalMinutes);
    m_settings.setBool(Keys::returnAnimationEnabled, m_returnAnimationEnabled);
    m_settings.setInteger(Keys::returnAnimationInterval, m_returnAnimationIntervalSeconds);
    m_settings.setBool(Keys::returnChangeBubbleEnabled, m_returnChangeBubbleEnabled);
    m_settings.setString(Keys::returnBubbleMarket, Enum::rawValue(m_returnBubbleMarket));
    m_settings.setString(Keys::returnDisplayMode, Enum::rawValue(m_returnDisplayMode));
    // Without a chosen position the key is removed, so an earlier id does not come back at the
    // next load.
    if (m_returnDisplayPositionID)
        m_settings.setString(Keys::returnDisplayPositionID, Identifiers::uuidText(*m_returnDisplayPositionID));
    else
        m_settings.remove(Keys::returnDisplayPositionID);
    m_settings.setString(Keys::priceColorStyle, Enum::rawValue(m_priceColorStyle));
    m_settings.setBool(Keys::liveBroadcastEnabled, m_liveBroadcastEnabled);
    m_settings.setBool(Keys::broadcastReturnsEnabled, m_broadcastReturnsEnabled);
    m_settings.setBool(Keys::broadcastHeadphonesOnly, m_broadcastHeadphonesOnly);
    m_settings.setString(Keys::broadcastNewsScope, Enum::rawValue(m_broadcastNewsScope));
    commitSettings();

    // The task is cancelled and reset before the start, because startNewsPolling returns at once
    // while one is set.
    if (m_newsPollingTask)
        m_newsPollingTask->cancel();
    m_newsPollingTask.reset();
    startNewsPolling();
}
