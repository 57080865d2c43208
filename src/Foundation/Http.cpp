#include "Foundation/Http.h"

#include "Foundation/Clock.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <coroutine>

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
    request.deadline = std::max(request.deadline, transferTimeout * 2);
    return send(std::move(request), std::move(token));
}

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

    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto &header : request.headers)
        networkRequest.setRawHeader(header.first, header.second);

    // A custom request always announces its body, even an empty one; a GET has none to announce.
    QNetworkReply *reply = request.method == "GET" && request.body.isEmpty()
        ? m_manager->get(networkRequest)
        : m_manager->sendCustomRequest(networkRequest, request.method, request.body);
    QPointer<QNetworkReply> guard(reply);

    // Why the reply was aborted, if we did it: Qt reports every abort the same way.
    enum class AbortReason { None, Cancelled, Silence, Deadline, TooLarge };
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
    const qint64 maxBytes = request.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [abortFor, restartSilence, maxBytes](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes)
                             abortFor(AbortReason::TooLarge);
                         else
                             restartSilence();
                     });

    co_await ReplyFinished(reply);

    deadline.reset();
    silence->reset();
    registration.reset();

    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    switch (*reason) {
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
    case AbortReason::None:
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
            // Not our abort: Qt gave up on its own, which is a time-out too.
            response.error = HttpResponse::Error::Timeout;
            response.errorText = QStringLiteral("transfer timeout");
        } else if (reply->error() != QNetworkReply::NoError
                   && (response.status == 0 || reply->error() <= QNetworkReply::UnknownNetworkError)) {
            // A connection lost after the status line (a body cut short) is no answer either.
            response.error = HttpResponse::Error::Network;
            response.errorText = reply->errorString();
        }
        break;
    }
    if (response.error == HttpResponse::Error::None)
        response.body = reply->readAll();
    reply->deleteLater();
    co_return response;
}
