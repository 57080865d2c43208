#include "fakes/FakeHttpService.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

FakeHttpService::Reply FakeHttpService::Reply::text(QByteArray body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    return reply;
}

FakeHttpService::Reply FakeHttpService::Reply::json(QByteArray body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = {{"Content-Type", "application/json"}};
    return reply;
}

QByteArray FakeHttpService::Request::header(const QByteArray &name) const
{
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return {};
}

FakeHttpService::FakeHttpService()
{
    // The QHttpServer API of Qt 6.4 (a technology preview) returns the port here.
    m_port = listen(QHostAddress::LocalHost, 0);
    Q_ASSERT(m_port != 0);
}

FakeHttpService::~FakeHttpService() = default;

QUrl FakeHttpService::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(m_port));
}

void FakeHttpService::on(const QString &path, Reply reply)
{
    m_handlers.insert(path, [reply](const Request &) { return reply; });
}

void FakeHttpService::on(const QString &path, Handler handler)
{
    m_handlers.insert(path, std::move(handler));
}

void FakeHttpService::enqueue(const QString &path, Reply reply)
{
    m_queued[path].push_back(std::move(reply));
}

QList<FakeHttpService::Request> FakeHttpService::requests(const QString &path) const
{
    QList<Request> out;
    for (const Request &request : m_requests)
        if (request.path == path)
            out.append(request);
    return out;
}

int FakeHttpService::count(const QString &path) const
{
    return int(requests(path).size());
}

bool FakeHttpService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request recorded;
    static const QHash<QHttpServerRequest::Method, QByteArray> methods = {
        {QHttpServerRequest::Method::Get, "GET"},     {QHttpServerRequest::Method::Post, "POST"},
        {QHttpServerRequest::Method::Put, "PUT"},     {QHttpServerRequest::Method::Delete, "DELETE"},
        {QHttpServerRequest::Method::Head, "HEAD"},   {QHttpServerRequest::Method::Options, "OPTIONS"},
        {QHttpServerRequest::Method::Patch, "PATCH"},
    };
    recorded.method = methods.value(request.method(), "OTHER");
    // QHttpServerRequest keeps the path's wire text as if it were decoded.
    recorded.rawPath = request.url().path(QUrl::FullyDecoded);
    recorded.path = QUrl::fromPercentEncoding(recorded.rawPath.toUtf8());
    recorded.rawQuery = request.url().query(QUrl::FullyEncoded);
    recorded.query = request.query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    m_requests.append(recorded);

    Reply reply;
    if (auto queued = m_queued.find(recorded.path); queued != m_queued.end() && !queued->empty()) {
        reply = queued->front();
        queued->pop_front();
    } else if (auto handler = m_handlers.constFind(recorded.path); handler != m_handlers.cend()) {
        reply = (*handler)(recorded);
    } else {
        reply = Reply::text("not found", 404);
    }

    if (reply.failure == Reply::Failure::NeverAnswer)
        return true;
    QPointer<QTcpSocket> guard(socket);
    if (reply.delay.count() > 0) {
        QTimer::singleShot(reply.delay, this, [this, guard, reply] {
            if (guard)
                respond(guard, reply);
        });
    } else {
        respond(socket, reply);
    }
    return true;
}

void FakeHttpService::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    respond(socket, Reply::text("not found", 404));
}

void FakeHttpService::respond(QTcpSocket *socket, const Reply &reply)
{
    if (reply.failure == Reply::Failure::CloseWithoutAnswer) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    QByteArray body = reply.body;
    qint64 announced = body.size();
    if (reply.failure == Reply::Failure::TruncateBody) {
        announced = body.size() + 100;
    }
    head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + body);
    socket->flush();
    socket->disconnectFromHost();
}
