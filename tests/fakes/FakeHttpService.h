#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <deque>
#include <functional>

class QTcpSocket;

// A scripted HTTP service on 127.0.0.1 for tests. Each path answers with a
// fixed or computed reply (status, body, headers, delay, or a broken
// connection); queued replies are used first, in order. Every request is
// recorded with its path, raw query and headers.
class FakeHttpService : public QAbstractHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds delay{0};
        enum class Failure { None, CloseWithoutAnswer, TruncateBody, NeverAnswer } failure = Failure::None;

        static Reply text(QByteArray body, int status = 200);
        static Reply json(QByteArray body, int status = 200);
    };

    struct Request {
        QByteArray method;
        QString path;     // percent-decoded; replies are chosen by it
        QString rawPath;  // as sent, percent-encoding intact
        QString rawQuery; // as sent, percent-encoding intact
        QUrlQuery query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };

    using Handler = std::function<Reply(const Request &)>;

    FakeHttpService();
    ~FakeHttpService() override;

    // http://127.0.0.1:<port>
    QUrl baseUrl() const;

    void on(const QString &path, Reply reply);
    void on(const QString &path, Handler handler);
    void enqueue(const QString &path, Reply reply);

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requests(const QString &path) const;
    int count(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void respond(QTcpSocket *socket, const Reply &reply);

    quint16 m_port = 0;
    QHash<QString, Handler> m_handlers;
    QHash<QString, std::deque<Reply>> m_queued;
    QList<Request> m_requests;
};
