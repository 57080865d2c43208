#pragma once

#include "Foundation/Clock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;

// A scripted HTTP/1.1 service on 127.0.0.1 for tests. Each path answers with a
// fixed or computed reply (status, body, headers, delay, a broken
// connection, a redirect, or a body that never ends); queued replies are used
// first, in order. Every request is
// recorded exactly as it came over the wire: its request line and target
// before any decoding, and every header line in order. Delays run on
// Clock::current(), so under a FakeClock they pass only when the test says.
class FakeHttpService : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds delay{0};
        enum class Failure { None, CloseWithoutAnswer, TruncateBody, NeverAnswer } failure = Failure::None;
        // How the body is framed: by its Content-Length, in chunks (three, with
        // an extension on the first and a trailer after the last), or by
        // closing the connection after it.
        enum class Framing { Length, Chunked, UntilClose } framing = Framing::Length;
        // A chunked body that repeats `body` until the client goes away: as
        // fast as the socket takes it, or one chunk per interval of the clock.
        bool endless = false;
        std::chrono::milliseconds chunkInterval{0};

        static Reply text(QByteArray body, int status = 200);
        static Reply json(QByteArray body, int status = 200);
        static Reply redirect(const QUrl &to, int status = 302);
        static Reply endlessBody(QByteArray chunk, std::chrono::milliseconds interval = {});
    };

    struct Request {
        QByteArray requestLine; // e.g. "GET /a%3Db?x=1 HTTP/1.1", as received
        QByteArray method;
        QByteArray target;      // the request target, as received
        QString rawPath;        // the target before "?", as received
        QString rawQuery;       // the target after "?", as received
        QString path;           // rawPath percent-decoded once; replies are chosen by it
        QUrlQuery query;        // rawQuery, for reading values
        QList<QPair<QByteArray, QByteArray>> headers; // names as sent, values trimmed
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };

    using Handler = std::function<Reply(const Request &)>;

    FakeHttpService();
    ~FakeHttpService() override;

    // http://127.0.0.1:<port>
    QUrl baseUrl() const;
    // The Host header a client sends here: 127.0.0.1:<port>
    QByteArray authority() const;

    void on(const QString &path, Reply reply);
    void on(const QString &path, Handler handler);
    void enqueue(const QString &path, Reply reply);

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requests(const QString &path) const;
    int count(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // How many requests have arrived since the service started (clearing the
    // record does not reset it).
    qsizetype received() const { return m_received; }
    // Whether one of the requests that arrived after the first `since` is still
    // waiting for its answer (delayed, or never coming) on an open connection.
    bool isHolding(qsizetype since = 0) const;
    // Whether a connection with an endless body is still open on this side.
    bool isStreaming() const;
    // Body bytes of endless answers handed to the sockets so far.
    qint64 streamedBytes() const { return m_streamed; }

private:
    struct Connection;

    void accept();
    void read(Connection *connection);
    void handle(Connection *connection, Request request);
    void respond(Connection *connection, const Reply &reply);
    void stream(Connection *connection, const QByteArray &chunk, std::chrono::milliseconds interval);
    void drop(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Handler> m_handlers;
    QHash<QString, std::deque<Reply>> m_queued;
    QList<Request> m_requests;
    qsizetype m_received = 0;
    qint64 m_streamed = 0;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> m_connections;
};
