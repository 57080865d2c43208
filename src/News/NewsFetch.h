#pragma once

#include "Foundation/Cancellation.h"
#include "Foundation/Http.h"
#include "Models/News.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <optional>

// Why a news source delivered nothing. None of it is shown to the user: the
// refresh only notes that the source had nothing this time.
struct NewsFetchError {
    enum class Kind {
        invalidURL,      // no request address (the service has no endpoint)
        invalidResponse, // no answer, a status outside 200…299, or a page whose data cannot be found
        invalidPayload,  // an answer without a single news item to offer
        transport,       // connection, time-out, size or cancellation, as the client reported it
        undecodable,     // the data was found but does not decode
    };
    Kind kind = Kind::invalidResponse;
    QString detail;
    // Set for a transport failure.
    HttpResponse::Error transportError = HttpResponse::Error::None;

    bool operator==(const NewsFetchError &other) const { return kind == other.kind; }
    static QString kindName(Kind kind);
};

// The items of one fetch, or why there are none.
struct NewsFetchResult {
    QList<StockNews> items;
    std::optional<NewsFetchError> error;

    NewsFetchResult() = default;
    NewsFetchResult(QList<StockNews> list) : items(std::move(list)) { }
    NewsFetchResult(NewsFetchError failure) : error(std::move(failure)) { }
    static NewsFetchResult failure(NewsFetchError::Kind kind, QString detail = {})
    {
        return NewsFetchError{kind, std::move(detail)};
    }

    bool ok() const { return !error.has_value(); }
};

// The request and answer rules every news source follows.
namespace NewsFetch {

inline constexpr std::chrono::seconds kRequestTimeout{12};
inline constexpr QByteArrayView kUserAgent{"Tallypup/0.6"};
inline constexpr QByteArrayView kBrowserUserAgent{
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Tallypup/0.6"};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// A GET with these headers: silent for at most `timeout`, over within twice that.
HttpRequest get(QUrl url, Headers headers, std::chrono::milliseconds timeout = kRequestTimeout);

// The failure of an answer before its body is read: transport, then status.
std::optional<NewsFetchError> failureOf(const HttpResponse &response);

// Sends the request and hands a 2xx body to parse. A request without an
// address fails as invalidURL without being sent.
template<typename Parse>
QCoro::Task<NewsFetchResult> fetch(HttpClient http, HttpRequest request, Parse parse, CancellationToken token)
{
    if (!request.url.isValid() || request.url.isEmpty())
        co_return NewsFetchResult::failure(NewsFetchError::Kind::invalidURL, QStringLiteral("no endpoint"));
    const HttpResponse response = co_await http.send(std::move(request), std::move(token));
    if (auto failure = failureOf(response))
        co_return *failure;
    co_return parse(response.body);
}

// The body as text when it is valid UTF-8.
std::optional<QString> utf8Text(const QByteArray &body);

} // namespace NewsFetch
