/*
 * Sorts a transport outcome into the kinds of FetchError, with any outcome that has no kind of its
 * own reported as a network error.
 */
#include "Market/Quotes/FetchResult.h"

#include "Foundation/Http.h"

std::optional<FetchError> FetchError::fromTransport(const HttpResponse &response)
{
    using E = HttpResponse::Error;
    switch (response.error) {
    case E::None:
        return std::nullopt;
    case E::InvalidUrl:
        return FetchError{Kind::invalidRequest, response.errorText};
    case E::Timeout:
        return FetchError{Kind::timeout, response.errorText};
    case E::Cancelled:
        return FetchError{Kind::cancelled, response.errorText};
    case E::TooLarge:
        return FetchError{Kind::tooLarge, response.errorText};
    // With these named and no default branch, a compiler can warn when a new enumerator is left
    // unhandled.
    case E::Network:
    case E::Redirected:
        break;
    }
    return FetchError{Kind::network, response.errorText};
}
