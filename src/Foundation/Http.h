#pragma once

#include "Foundation/Cancellation.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Longest silence on the connection before giving up.
    std::chrono::milliseconds transferTimeout{8000};
    // Longest time for the whole exchange, whatever the traffic.
    std::chrono::milliseconds deadline{15000};
    // Bodies larger than this are refused, as soon as they pass it.
    qint64 maxBodyBytes = 8 * 1024 * 1024;
};

struct HttpResponse {
    enum class Error {
        None,
        InvalidUrl,
        Timeout,    // transfer timeout or overall deadline
        Cancelled,  // our own token, never a timeout
        TooLarge,
        Network,    // connection refused, reset, TLS, …
        Redirected, // sent elsewhere than the origin asked; not followed
    };

    Error error = Error::None;
    int status = 0; // HTTP status when a response arrived
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString errorText;

    // Transport succeeded (any status).
    bool arrived() const { return error == Error::None; }
    bool ok() const { return error == Error::None && status == 200; }
    QByteArray header(const QByteArray &name) const;
};

// The same scheme, host and port (a missing port is the scheme's own).
bool sameOrigin(const QUrl &a, const QUrl &b);

// Sends requests on the GUI thread. Never throws; every way out is a response.
// A request carries its own headers and no others besides Host and, with a
// body, Content-Length. Redirects are followed only within the request's own
// origin (scheme, host and port), so headers such as credentials never reach
// another server. Bodies are read as they arrive, within the size limit and
// the deadline; the heads of one answer, interim ones ("100 Continue")
// included, within 64 KB together. Every byte received, a head's too, starts
// the silence again. Over TLS a body that runs until the connection closes is
// whole only when the server's closing alert ends it.
class HttpClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken token = {});
    QCoro::Task<HttpResponse> get(QUrl url, QList<QPair<QByteArray, QByteArray>> headers = {},
                                  std::chrono::milliseconds transferTimeout = std::chrono::milliseconds(8000),
                                  CancellationToken token = {});

private:
    QCoro::Task<HttpResponse> sendOverSocket(HttpRequest request, CancellationToken token);
};
