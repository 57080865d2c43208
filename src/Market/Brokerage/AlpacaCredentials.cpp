/*
 * Sorts a key pair into usable, incomplete or unsafe, and sorts status lines into working or
 * needing attention.
 */
#include "Market/Brokerage/AlpacaCredentials.h"

#include "Market/Brokerage/AlpacaClient.h"

namespace AlpacaCredentials {

Check check(const QString &apiKey, const QString &apiSecret)
{
    // Blankness is tested first, so a pair with one blank half is incomplete even if the other
    // holds a control character.
    if (apiKey.isEmpty() || apiSecret.isEmpty())
        return Check::incomplete;
    if (AlpacaClient::hasUnsafeCharacters(apiKey) || AlpacaClient::hasUnsafeCharacters(apiSecret))
        return Check::unsafe;
    return Check::usable;
}

QString incompleteStatus(const QString &apiKey, const QString &apiSecret)
{
    if (apiKey.isEmpty() && !apiSecret.isEmpty())
        return kMissingKey;
    if (apiSecret.isEmpty() && !apiKey.isEmpty())
        return kMissingSecret;
    return kIncomplete;
}

StatusOutcome outcome(const QString &status)
{
    // Whole lines are compared, so a status not listed here, such as a failure prefix with its
    // reason appended, counts as attention.
    for (const QString &working :
         {kConfigured, kBundledEnabled, kSavedRefreshing, kRestoredBundled, kOvernightConnected, kConnectedWithoutQuotes}) {
        if (status == working)
            return StatusOutcome::working;
    }
    return StatusOutcome::attention;
}

} // namespace AlpacaCredentials
