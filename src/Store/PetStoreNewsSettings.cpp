// The news page's operations on the store: the source switches, the
// broadcast switch and scope, the preview and the output line.
#include "Store/PetStore.h"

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
    savePreferences();
}

void PetStore::setLiveBroadcastEnabled(bool enabled)
{
    if (enabled == m_preferences->liveBroadcastEnabled())
        return;
    // Switching off stops speech through the news part's own observer.
    m_preferences->assignLiveBroadcastEnabled(enabled);
    savePreferences();
}

void PetStore::previewLiveBroadcast()
{
    // Nothing speaks until the spoken broadcast is built; the button is there
    // so the page is complete.
}

QString PetStore::broadcastOutputStatusText() const
{
    return NewsSettings::broadcastOutputStatusText(m_news->broadcastOutputName(),
                                                   m_preferences->broadcastHeadphonesOnly(),
                                                   m_news->isBroadcastHeadphoneOutput());
}
