#pragma once

#include "Foundation/Http.h"
#include "Market/Quotes/FetchResult.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <utility>

// Request conventions shared by the quote, trend and search services.
namespace QuoteHttp {

inline constexpr std::chrono::milliseconds kTimeout{8000};
inline constexpr QByteArrayView kQuotesUserAgent{"Tallypup/0.4"};
inline constexpr QByteArrayView kSearchUserAgent{"Tallypup/0.5"};
// The US fallback services refuse unknown agents; they get a browser's.
inline constexpr QByteArrayView kBrowserUserAgent{
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 15_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15"};
inline constexpr QByteArrayView kJsonAccept{"application/json,text/plain,*/*"};

// A GET whose silence limit is `timeout` and whose whole exchange is bounded too.
HttpRequest get(QUrl url, QList<QPair<QByteArray, QByteArray>> headers, std::chrono::milliseconds timeout = kTimeout);

// Transport failure, else any status but 200, as an error; nullopt for a 200.
std::optional<FetchError> failureOf(const HttpResponse &response);

// The text strictly between the first and the last '"', or nullopt when the
// text has no such pair.
std::optional<QStringView> quotedPayload(QStringView text);

} // namespace QuoteHttp
