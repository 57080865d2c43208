#include "Foundation/Http.h"

#include "Foundation/Clock.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslSocket>

#include <coroutine>
#include <utility>

namespace {

// Waits for a reply's finished signal once. Qt 6.4 can emit finished a second
// time for a reply aborted while its connection error is still queued; the
// stock awaiter would then resume a coroutine that has already ended.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply *reply) : m_reply(reply) { }

    bool await_ready() const { return !m_reply->isRunning(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        m_connection = QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this, handle] {
            QObject::disconnect(m_connection);
            handle.resume();
        });
    }

    void await_resume() const { }

private:
    QNetworkReply *m_reply;
    QMetaObject::Connection m_connection;
};

} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return {};
}

HttpClient::HttpClient(QNetworkAccessManager *manager)
    : m_manager(manager ? manager : sharedManager())
{
}

namespace {
QPointer<QNetworkAccessManager> &sharedManagerSlot()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}
} // namespace

void HttpClient::shutDownSharedManager()
{
    QPointer<QNetworkAccessManager> &manager = sharedManagerSlot();
    if (!manager)
        return;
    manager->clearConnectionCache();
    delete manager.data();
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QNetworkAccessManager *HttpClient::sharedManager()
{
    QPointer<QNetworkAccessManager> &manager = sharedManagerSlot();
    if (!manager) {
        // Owned by the application object, so its transfer thread is stopped
        // while the application goes away, never raced by the exit handlers.
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        manager->setAutoDeleteReplies(false);
    }
    return manager;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, QList<QPair<QByteArray, QByteArray>> headers,
                                          std::chrono::milliseconds transferTimeout, CancellationToken token)
{
    HttpRequest request;
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.transferTimeout = transferTimeout;
    request.deadline = std::max(request.deadline, transferTimeout);
    return send(std::move(request), std::move(token));
}

namespace {

// The body is taken off the reply in pieces of at most this much, and the
// transfer thread reads no further ahead: a body that never ends cannot pile
// up in memory or flood the event loop faster than the limits are checked.
constexpr qint64 kReadAhead = 64 * 1024;
// Longest status line and headers a bare exchange accepts.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultPort = a.scheme() == u"https" ? 443 : 80;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}

// Why an exchange was ended on our side: Qt reports every abort the same way.
enum class AbortReason { None, Cancelled, Silence, Deadline, TooLarge, Redirected };

void describeAbort(HttpResponse &response, AbortReason reason)
{
    switch (reason) {
    case AbortReason::None:
        break;
    case AbortReason::Cancelled:
        response.error = HttpResponse::Error::Cancelled;
        response.errorText = QStringLiteral("cancelled");
        break;
    case AbortReason::Silence:
        response.error = HttpResponse::Error::Timeout;
        response.errorText = QStringLiteral("transfer timeout");
        break;
    case AbortReason::Deadline:
        response.error = HttpResponse::Error::Timeout;
        response.errorText = QStringLiteral("deadline exceeded");
        break;
    case AbortReason::TooLarge:
        response.error = HttpResponse::Error::TooLarge;
        response.errorText = QStringLiteral("response too large");
        break;
    case AbortReason::Redirected:
        response.error = HttpResponse::Error::Redirected;
        response.errorText = QStringLiteral("redirect to another origin refused");
        break;
    }
}

// Resumes a coroutine once, when an exchange of our own making is over.
struct Completion {
    std::coroutine_handle<> waiting;
    bool done = false;

    void complete()
    {
        if (done)
            return;
        done = true;
        if (const std::coroutine_handle<> handle = std::exchange(waiting, {}))
            handle.resume();
    }
};

struct Completed {
    std::shared_ptr<Completion> completion;
    bool await_ready() const { return completion->done; }
    void await_suspend(std::coroutine_handle<> handle) { completion->waiting = handle; }
    void await_resume() const { }
};

QByteArray requestTarget(const QUrl &url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

QByteArray hostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == u"https" ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request, CancellationToken token)
{
    HttpResponse response;
    if (!request.url.isValid() || request.url.host().isEmpty()
        || (request.url.scheme() != u"https" && request.url.scheme() != u"http")) {
        response.error = HttpResponse::Error::InvalidUrl;
        response.errorText = QStringLiteral("invalid URL");
        co_return response;
    }
    if (token.isCancelled()) {
        response.error = HttpResponse::Error::Cancelled;
        co_return response;
    }
    if (request.onlyListedHeaders)
        co_return co_await sendBare(std::move(request), std::move(token));

    QNetworkRequest networkRequest(request.url);
    // Each redirect is judged below; Qt alone would follow one to any host.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    networkRequest.setMaximumRedirectsAllowed(5);
    for (const auto &header : request.headers)
        networkRequest.setRawHeader(header.first, header.second);

    // A custom request always announces its body, even an empty one; a GET has none to announce.
    QNetworkReply *reply = request.method == "GET" && request.body.isEmpty()
        ? m_manager->get(networkRequest)
        : m_manager->sendCustomRequest(networkRequest, request.method, request.body);
    reply->setReadBufferSize(kReadAhead);
    QPointer<QNetworkReply> guard(reply);

    auto reason = std::make_shared<AbortReason>(AbortReason::None);
    auto abortFor = [guard, reason](AbortReason why) {
        if (*reason == AbortReason::None)
            *reason = why;
        if (guard && guard->isRunning())
            guard->abort();
    };

    // Both limits run on the injected clock, so a test can pass them without waiting.
    auto deadline = Clock::current().scheduleTimeout(request.deadline, [abortFor] { abortFor(AbortReason::Deadline); });
    auto silence = std::make_shared<std::unique_ptr<Clock::Timer>>();
    auto restartSilence = [silence, guard, abortFor, limit = request.transferTimeout] {
        if (guard && guard->isRunning())
            *silence = Clock::current().scheduleTimeout(limit, [abortFor] { abortFor(AbortReason::Silence); });
    };
    restartSilence();
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, restartSilence);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, restartSilence);
    auto registration = token.onCancel([abortFor] { abortFor(AbortReason::Cancelled); });

    const QUrl origin = request.url;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [guard, origin, abortFor](const QUrl &target) {
        if (!guard)
            return;
        if (sameOrigin(origin, guard->url().resolved(target)))
            emit guard->redirectAllowed();
        else
            abortFor(AbortReason::Redirected);
    });

    // The body is moved out of the reply as it arrives and measured here, so
    // the limit holds while it is still coming, whatever the headers said.
    auto body = std::make_shared<QByteArray>();
    const qint64 maxBytes = request.maxBodyBytes;
    auto take = [guard, body, maxBytes, abortFor] {
        if (!guard || guard->bytesAvailable() == 0)
            return;
        if (body->size() + guard->bytesAvailable() > maxBytes) {
            abortFor(AbortReason::TooLarge);
            return;
        }
        body->append(guard->readAll());
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [take, restartSilence] {
        take();
        restartSilence();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [abortFor, maxBytes](qint64, qint64 total) {
        if (total > maxBytes)
            abortFor(AbortReason::TooLarge);
    });

    co_await ReplyFinished(reply);
    if (*reason == AbortReason::None)
        take();

    deadline.reset();
    silence->reset();
    registration.reset();

    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    describeAbort(response, *reason);
    if (*reason == AbortReason::None) {
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
            // Not our abort: Qt gave up on its own, which is a time-out too.
            response.error = HttpResponse::Error::Timeout;
            response.errorText = QStringLiteral("transfer timeout");
        } else if (reply->error() == QNetworkReply::TooManyRedirectsError) {
            response.error = HttpResponse::Error::Redirected;
            response.errorText = reply->errorString();
        } else if (reply->error() != QNetworkReply::NoError
                   && (response.status == 0 || reply->error() <= QNetworkReply::UnknownNetworkError)) {
            // A connection lost after the status line (a body cut short) is no answer either.
            response.error = HttpResponse::Error::Network;
            response.errorText = reply->errorString();
        }
    }
    if (response.error == HttpResponse::Error::None)
        response.body = std::move(*body);
    reply->deleteLater();
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::sendBare(HttpRequest request, CancellationToken token)
{
    HttpResponse response;
    const bool secure = request.url.scheme() == u"https";
    auto socket = std::make_unique<QSslSocket>();
    QSslSocket *raw = socket.get();
    auto completion = std::make_shared<Completion>();
    auto reason = std::make_shared<AbortReason>(AbortReason::None);
    // The coroutine closes the socket once it has resumed.
    auto endFor = [completion, reason](AbortReason why) {
        if (completion->done)
            return;
        *reason = why;
        completion->complete();
    };

    auto deadline = Clock::current().scheduleTimeout(request.deadline, [endFor] { endFor(AbortReason::Deadline); });
    auto silence = std::make_shared<std::unique_ptr<Clock::Timer>>();
    auto restartSilence = [silence, endFor, limit = request.transferTimeout] {
        *silence = Clock::current().scheduleTimeout(limit, [endFor] { endFor(AbortReason::Silence); });
    };
    restartSilence();
    auto registration = token.onCancel([endFor] { endFor(AbortReason::Cancelled); });

    QByteArray message = request.method + ' ' + requestTarget(request.url) + " HTTP/1.1\r\nHost: "
        + hostHeader(request.url) + "\r\n";
    for (const auto &header : request.headers)
        message += header.first + ": " + header.second + "\r\n";
    if (!request.body.isEmpty() || request.method != "GET")
        message += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    message += "\r\n" + request.body;

    auto received = std::make_shared<QByteArray>();
    auto failure = std::make_shared<QString>();
    QObject::connect(raw, secure ? &QSslSocket::encrypted : &QSslSocket::connected, raw, [raw, message, restartSilence] {
        raw->write(message);
        restartSilence();
    });
    QObject::connect(raw, &QSslSocket::bytesWritten, raw, [restartSilence](qint64) { restartSilence(); });
    QObject::connect(raw, &QSslSocket::readyRead, raw, [raw, received, completion, endFor, restartSilence] {
        *received += raw->readAll();
        if (received->contains("\r\n\r\n")) {
            completion->complete();
        } else if (received->size() > kMaxHeadBytes) {
            endFor(AbortReason::TooLarge);
        } else {
            restartSilence();
        }
    });
    QObject::connect(raw, &QSslSocket::errorOccurred, raw, [raw, completion, failure](QAbstractSocket::SocketError) {
        if (failure->isEmpty())
            *failure = raw->errorString();
        completion->complete();
    });
    QObject::connect(raw, &QSslSocket::disconnected, raw, [completion] { completion->complete(); });

    const quint16 port = quint16(request.url.port(secure ? 443 : 80));
    if (secure)
        raw->connectToHostEncrypted(request.url.host(), port);
    else
        raw->connectToHost(request.url.host(), port);

    co_await Completed{completion};
    deadline.reset();
    silence->reset();
    registration.reset();
    raw->disconnect();
    raw->abort();
    // Not inside the socket's own signal, which may be the one that resumed us.
    socket.release()->deleteLater();

    describeAbort(response, *reason);
    if (*reason != AbortReason::None)
        co_return response;
    const qsizetype headEnd = received->indexOf("\r\n\r\n");
    const QList<QByteArray> lines = headEnd < 0 ? QList<QByteArray>() : received->left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.isEmpty() ? QList<QByteArray>() : lines.first().trimmed().split(' ');
    bool numeric = false;
    const int status = statusLine.size() >= 2 && statusLine.first().startsWith("HTTP/") ? statusLine[1].toInt(&numeric) : 0;
    if (!numeric || status < 100 || status > 999) {
        response.error = HttpResponse::Error::Network;
        response.errorText = failure->isEmpty() ? QStringLiteral("no answer") : *failure;
        co_return response;
    }
    response.status = status;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            response.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    co_return response;
}
