#pragma once

#include "Foundation/Cancellation.h"

#include <QCoroTask>

// The news loop: a pass over the chosen sources every interval, with the
// notifications and the spoken broadcast it raises. The news sources are not
// built yet; until they are, the loop ends at once.
namespace NewsPolling {

// Runs until the token is cancelled.
QCoro::Task<> run(CancellationToken token);

} // namespace NewsPolling
