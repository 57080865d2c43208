#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

class QSslSocket;

// A server on 127.0.0.1 that answers with exactly the bytes a test gives, for
// answers no well-behaved service sends: heads without end, heads in pieces,
// bodies cut short. Plain TCP, or TLS with the certificate under
// tests/data/tls, which the process trusts while the server lives. Every
// request is recorded as its bytes came in, up to the end of its head.
class FakeRawServer : public QObject {
public:
    enum class Transport { Plain, Tls };

    // How a connection ends after its answer: still open, closed (over TLS
    // with the closing alert first), or dropped without a closing alert.
    enum class Ending { StayOpen, Close, DropWithoutAlert };

    struct Answer {
        QList<QByteArray> pieces; // written in order, each once the one before has gone out
        // After the pieces: called each time the socket has sent everything,
        // written until it gives nothing or the client goes away.
        std::function<QByteArray()> stream;
        Ending ending = Ending::Close;
    };

    explicit FakeRawServer(Transport transport = Transport::Plain);
    ~FakeRawServer() override;

    // http(s)://127.0.0.1:<port>
    QUrl baseUrl() const;

    // The answer of the next connection; the last one given answers every later one.
    void answer(Answer answer);

    // The requests as received, one per connection, each up to the end of its head.
    const QList<QByteArray> &requests() const { return m_requests; }
    // Bytes handed to the sockets so far.
    qint64 written() const { return m_written; }
    // Whether the latest connection is still open on this side.
    bool isOpen() const;
    // Writes to the latest connection (after its scripted answer, or instead of StayOpen's end).
    void write(const QByteArray &bytes);
    // Whether everything written so far has left this side.
    bool isDrained() const;

private:
    struct Connection;

    void accept(QTcpSocket *socket);
    void pump(const std::shared_ptr<Connection> &connection);

    Transport m_transport;
    QTcpServer *m_server;
    QSslConfiguration m_trustBefore;
    std::deque<Answer> m_answers;
    QList<QByteArray> m_requests;
    qint64 m_written = 0;
    std::shared_ptr<Connection> m_latest;
    QList<std::shared_ptr<Connection>> m_connections;
};
