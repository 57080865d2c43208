// The news page's operations on the store: the source switches, the
// broadcast switch and scope, the preview and the output line.
#include "Store/PetStore.h"

#include "News/LiveBroadcast.h"
#include "Store/NewsSettings.h"

void PetStore::toggleNewsProvider(NewsProvider provider)
{
    const auto next = NewsSettings::toggledProviders(m_preferences->newsProviders(), provider);
    if (!next)
        return;
    m_preferences->setNewsProviders(*next);
    savePreferences();
}

void PetStore::setBroadcastNewsScope(BroadcastNewsScope scope)
{
    if (scope == m_preferences->broadcastNewsScope())
        return;
    m_preferences->assignBroadcastNewsScope(scope);
    // Flash items already received are not read out under the new scope.
    m_news->markLatestJin10NewsAsBroadcasted();
    savePreferences();
}

void PetStore::setLiveBroadcastEnabled(bool enabled)
{
    if (enabled == m_preferences->liveBroadcastEnabled())
        return;
    // Switched on, only what arrives from now on is read out.
    if (enabled)
        m_news->markLatestJin10NewsAsBroadcasted();
    // Switching off stops speech through the news part's own observer.
    m_preferences->assignLiveBroadcastEnabled(enabled);
    savePreferences();
}

void PetStore::previewLiveBroadcast()
{
    m_news->previewLiveBroadcast();
}

QString PetStore::broadcastOutputStatusText() const
{
    return NewsSettings::broadcastOutputStatusText(m_news->broadcastOutputName(),
                                                   m_preferences->broadcastHeadphonesOnly(),
                                                   m_news->isBroadcastHeadphoneOutput());
}

QString PetStore::spokenMoney(double amount)
{
    return LiveBroadcast::spokenMoney(amount);
}
