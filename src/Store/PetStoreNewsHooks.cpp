// The store's side of news polling. The polling pass itself (sources,
// notifications, the spoken broadcast) is filled in with the news work;
// until then the loop ends at once.
#include "Store/PetStore.h"

void PetStore::startNewsPolling()
{
    if (m_newsPollingTask)
        return;
    m_newsPollingTask.emplace();
    runNewsPolling(m_newsPollingTask->token());
}

QCoro::Task<> PetStore::runNewsPolling(CancellationToken token)
{
    Q_UNUSED(token);
    co_return;
}
