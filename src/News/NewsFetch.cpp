/*
 * Provides the request, status check, text decoding and error names shared by the news sources.
 * fetch() calls failureOf() before it parses, so a parser sees only the body of a 2xx answer.
 */
#include "News/NewsFetch.h"

#include "Market/Quotes/QuoteHttp.h"

#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

// NewsItemJson writes these names into its output, so renaming one changes that JSON.
QString NewsFetchError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::invalidURL:
        return u"invalidURL"_s;
    case Kind::invalidResponse:
        return u"invalidResponse"_s;
    case Kind::invalidPayload:
        return u"invalidPayload"_s;
    case Kind::transport:
        return u"transport"_s;
    case Kind::undecodable:
        return u"undecodable"_s;
    }
    return {};
}

namespace NewsFetch {

HttpRequest get(QUrl url, Headers headers, std::chrono::milliseconds timeout)
{
    // The quote services' rule: silent for at most `timeout`, over within twice that.
    return QuoteHttp::get(std::move(url), std::move(headers), timeout);
}

std::optional<NewsFetchError> failureOf(const HttpResponse &response)
{
    if (!response.arrived()) {
        NewsFetchError error{NewsFetchError::Kind::transport, response.errorText, response.error};
        // Only the kind changes; the detail text and transport error are kept.
        if (response.error == HttpResponse::Error::InvalidUrl)
            error.kind = NewsFetchError::Kind::invalidURL;
        return error;
    }
    // Redirect and not-modified statuses count as failures here too.
    if (response.status < 200 || response.status >= 300)
        return NewsFetchError{NewsFetchError::Kind::invalidResponse, u"HTTP "_s + QString::number(response.status)};
    return std::nullopt;
}

std::optional<QString> utf8Text(const QByteArray &body)
{
    // Stateless makes a sequence cut off at the end of the body an error, instead of being held
    // back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace NewsFetch
