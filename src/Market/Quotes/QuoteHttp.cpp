/*
 * Builds GET requests with their time limits, turns unusable responses into errors, and cuts the
 * quoted part out of a text.
 */
#include "Market/Quotes/QuoteHttp.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace QuoteHttp {

HttpRequest get(QUrl url, QList<QPair<QByteArray, QByteArray>> headers, std::chrono::milliseconds timeout)
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    // The deadline below is only ever raised: a timeout longer than the default deadline lifts it
    // to the same length.
    request.transferTimeout = timeout;
    // A server that trickles bytes never trips the silence limit; the whole
    // exchange keeps the common deadline.
    request.deadline = std::max(request.deadline, timeout);
    return request;
}

std::optional<FetchError> failureOf(const HttpResponse &response)
{
    if (auto error = FetchError::fromTransport(response))
        return error;
    if (response.status != 200)
        return FetchError{FetchError::Kind::badStatus, u"HTTP "_s + QString::number(response.status)};
    return std::nullopt;
}

std::optional<QStringView> quotedPayload(QStringView text)
{
    const qsizetype first = text.indexOf(u'"');
    const qsizetype last = text.lastIndexOf(u'"');
    // A lone quote mark makes first and last equal and gives nullopt, while two adjacent ones give
    // an empty payload.
    if (first < 0 || last <= first)
        return std::nullopt;
    return text.mid(first + 1, last - first - 1);
}

} // namespace QuoteHttp
