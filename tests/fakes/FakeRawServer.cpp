/*
 * Plays scripted bytes to clients over plain TCP or TLS, so a test controls exactly what is sent
 * and how the connection ends. accept() waits for the end of a request head, records the head and
 * gives the connection the next answer. pump() then writes one piece per call and is called again
 * as the socket reports bytes written. After the pieces come the stream's bytes, then the ending;
 * with StayOpen the test goes on with write().
 */
#include "fakes/FakeRawServer.h"

#include "support/TestEnvironment.h"

#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

struct FakeRawServer::Connection {
    QTcpSocket *socket = nullptr;
    QByteArray received;
    // Set by the first complete head; later requests on the same connection are buffered but get
    // no answer of their own.
    bool answering = false;
    bool byHand = false; // the script is done; the test writes what follows
    // Stops pump() from writing once the ending has begun or the peer has gone.
    bool ended = false;
    Answer answer;
    qsizetype next = 0;
};

namespace {

QSslCertificate testCertificate()
{
    return QSslCertificate(TestEnvironment::dataFile(QStringLiteral("tls/cert.pem")), QSsl::Pem);
}

// A TLS socket has two buffers, plain and encrypted, and both must be empty before the data has
// left the socket.
bool drained(QTcpSocket *socket)
{
    if (socket->bytesToWrite() > 0)
        return false;
    const auto *secure = qobject_cast<QSslSocket *>(socket);
    return !secure || secure->encryptedBytesToWrite() == 0;
}

} // namespace

FakeRawServer::FakeRawServer(Transport transport)
    : m_transport(transport)
{
    if (transport == Transport::Tls) {
        auto *server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(testCertificate());
        configuration.setPrivateKey(QSslKey(TestEnvironment::dataFile(QStringLiteral("tls/key.pem")), QSsl::Ec, QSsl::Pem));
        server->setSslConfiguration(configuration);
        // Handed over once the handshake is done.
        connect(server, &QSslServer::pendingConnectionAvailable, this, [this, server] {
            while (QTcpSocket *socket = server->nextPendingConnection())
                accept(socket);
        });
        m_server = server;
        // The client of this process trusts the test certificate while the server lives.
        m_trustBefore = QSslConfiguration::defaultConfiguration();
        // The old default is kept untouched in m_trustBefore for the destructor; the certificate
        // is added to a copy. This default is shared by the whole process, so servers whose
        // lifetimes overlap must be destroyed in reverse order.
        QSslConfiguration trusting = m_trustBefore;
        trusting.addCaCertificate(testCertificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
    } else {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                accept(socket);
        });
    }
    // With no port given the system picks a free one, which baseUrl() reads back.
    m_server->listen(QHostAddress::LocalHost);
}

FakeRawServer::~FakeRawServer()
{
    for (const auto &connection : std::as_const(m_connections))
        if (connection->socket) {
            // Disconnected first so that abort() does not call back into the server while it is
            // being destroyed.
            connection->socket->disconnect(this);
            connection->socket->abort();
        }
    if (m_transport == Transport::Tls)
        QSslConfiguration::setDefaultConfiguration(m_trustBefore);
}

QUrl FakeRawServer::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(m_transport == Transport::Tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_server->serverPort()));
}

void FakeRawServer::answer(Answer answer)
{
    m_answers.push_back(std::move(answer));
}

bool FakeRawServer::isOpen() const
{
    // Looks only at the connection accepted last; an older one that is still open does not count.
    return m_latest && m_latest->socket && m_latest->socket->state() == QAbstractSocket::ConnectedState;
}

void FakeRawServer::write(const QByteArray &bytes)
{
    if (!isOpen())
        return;
    m_latest->socket->write(bytes);
    m_written += bytes.size();
}

bool FakeRawServer::isDrained() const
{
    // With no open connection nothing is left to wait for, so that counts as drained.
    return !isOpen() || drained(m_latest->socket);
}

void FakeRawServer::accept(QTcpSocket *socket)
{
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    m_connections.append(connection);
    m_latest = connection;
    // The handlers hold the connection weakly and lock it for each call, so the signal connections
    // do not keep it alive.
    const std::weak_ptr<Connection> weak = connection;
    connect(socket, &QTcpSocket::readyRead, this, [this, weak] {
        const auto connection = weak.lock();
        if (!connection || !connection->socket)
            return;
        connection->received += connection->socket->readAll();
        const qsizetype headEnd = connection->received.indexOf("\r\n\r\n");
        if (connection->answering || headEnd < 0)
            return;
        connection->answering = true;
        // Keeps the head with its closing blank line; body bytes after it are not recorded.
        m_requests.append(connection->received.left(headEnd + 4));
        if (!m_answers.empty()) {
            connection->answer = m_answers.front();
            // The last answer stays and serves every later request. With answers A and B queued,
            // four connections get A, B, B and B.
            if (m_answers.size() > 1)
                m_answers.pop_front();
        } else {
            // With nothing scripted there are no pieces, so pump() goes straight to letting the
            // test write by hand.
            connection->answer.ending = Ending::StayOpen;
        }
        pump(connection);
    });
    const auto next = [this, weak] {
        if (const auto connection = weak.lock())
            pump(connection);
    };
    // For TLS the plain signal can come while encrypted bytes are still waiting. pump() would then
    // return at its drained check and might not be called again, so the encrypted signal is used.
    if (auto *secure = qobject_cast<QSslSocket *>(socket))
        connect(secure, &QSslSocket::encryptedBytesWritten, this, next);
    else
        connect(socket, &QTcpSocket::bytesWritten, this, next);
    connect(socket, &QTcpSocket::disconnected, this, [weak] {
        if (const auto connection = weak.lock()) {
            connection->ended = true;
            if (connection->socket)
                connection->socket->deleteLater();
            // deleteLater() frees the socket later, so the pointer is cleared now to keep isOpen()
            // and pump() away from it.
            connection->socket = nullptr;
        }
    });
}

void FakeRawServer::pump(const std::shared_ptr<Connection> &connection)
{
    QTcpSocket *socket = connection->socket;
    // Each piece waits until the one before has left the socket, so pieces are not merged in its
    // buffer.
    if (!socket || connection->ended || connection->byHand || !connection->answering || !drained(socket))
        return;
    const Answer &answer = connection->answer;
    if (connection->next < answer.pieces.size()) {
        const QByteArray &piece = answer.pieces[connection->next++];
        socket->write(piece);
        m_written += piece.size();
        return;
    }
    if (answer.stream) {
        // Called once per drained write until it returns nothing, which ends the body.
        const QByteArray more = answer.stream();
        if (!more.isEmpty()) {
            socket->write(more);
            m_written += more.size();
            return;
        }
    }
    // Set before closing, because closing can emit signals that lead back into pump().
    connection->ended = true;
    switch (answer.ending) {
    case Ending::StayOpen:
        connection->ended = false;
        connection->byHand = true;
        break;
    case Ending::Close:
        // Lets pending data go out and ends a TLS session in the orderly way, where abort() below
        // just cuts the connection.
        socket->disconnectFromHost();
        break;
    case Ending::DropWithoutAlert:
        socket->abort();
        break;
    }
}
