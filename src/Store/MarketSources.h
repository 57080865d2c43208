#pragma once

#include "Foundation/Http.h"
#include "Market/Brokerage/AlpacaClient.h"
#include "Market/Quotes/QuoteService.h"

// The network clients of the market feed. Shared with every coroutine in
// flight, so a client outlives a feed that goes while it waits.
struct MarketSources {
    HttpClient http;
    QuoteService quotes{http};
    AlpacaClient brokerage{http};
};
