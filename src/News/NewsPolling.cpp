#include "News/NewsPolling.h"

namespace NewsPolling {

QCoro::Task<> run(CancellationToken token)
{
    Q_UNUSED(token);
    co_return;
}

} // namespace NewsPolling
