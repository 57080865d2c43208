/*
 * Reads raw bytes from each socket until one whole request is in, records it, picks a reply and
 * writes that reply out by hand. Control runs from accept() to read(), handle() and respond(),
 * with stream() taking over for endless bodies. Delayed answers and timed chunks capture the
 * socket and look it up in m_connections when they run, so once drop() has removed the entry they
 * find nothing. Queued replies go before handlers, and a path with neither gets a 404.
 */
#include "fakes/FakeHttpService.h"

#include <QTcpSocket>

// The server reads the bytes itself: a ready-made HTTP server hands over a
// target it has already decoded, and a test must see what the client sent.
struct FakeHttpService::Connection {
    QTcpSocket *socket = nullptr;
    // Everything received so far; a request may arrive in several reads and is parsed from the
    // start of this buffer each time.
    QByteArray buffer;
    bool handled = false;     // one request per connection: every answer closes it
    bool held = false;        // the answer waits on the clock or never comes
    bool streaming = false;   // an endless body is on its way
    qsizetype sequence = 0;   // m_received when its request arrived
    std::unique_ptr<Clock::Timer> delayed;
    std::shared_ptr<std::function<void()>> pump; // the next chunk of a timed endless body
};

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

FakeHttpService::Reply FakeHttpService::Reply::redirect(const QUrl &to, int status)
{
    // Built on text() so the redirect also has a small body; Location is appended and leaves
    // Content-Type in place.
    Reply reply = text("moved", status);
    reply.headers.append({"Location", to.toEncoded()});
    return reply;
}

FakeHttpService::Reply FakeHttpService::Reply::endlessBody(QByteArray chunk, std::chrono::milliseconds interval)
{
    // The chunk is kept as the reply's body; respond() adds the chunk framing when it sends.
    Reply reply = text(std::move(chunk));
    reply.endless = true;
    reply.chunkInterval = interval;
    return reply;
}

QByteArray FakeHttpService::Request::header(const QByteArray &name) const
{
    // The first match wins when a header was sent more than once, and a missing header gives an
    // empty array.
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return {};
}

FakeHttpService::FakeHttpService()
{
    // Port 0 lets the system pick a free port, so several services can run at once; authority()
    // reads back the port chosen.
    const bool listening = m_server.listen(QHostAddress::LocalHost, 0);
    Q_ASSERT(listening);
    Q_UNUSED(listening);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpService::accept);
}

FakeHttpService::~FakeHttpService()
{
    // The sockets are the server's children and go with it.
    for (const auto &connection : std::as_const(m_connections)) {
        // Cut the signals first: abort() emits disconnected, which would otherwise queue a drop()
        // on a service that is being destroyed.
        connection->socket->disconnect(this);
        connection->socket->abort();
    }
}

QUrl FakeHttpService::baseUrl() const
{
    return QUrl(QStringLiteral("http://") + QString::fromLatin1(authority()));
}

QByteArray FakeHttpService::authority() const
{
    return "127.0.0.1:" + QByteArray::number(m_server.serverPort());
}

void FakeHttpService::on(const QString &path, Reply reply)
{
    // A fixed reply is stored as a handler that ignores the request, so handle() has one kind to
    // call. Registering a path again replaces its earlier handler.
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

bool FakeHttpService::isHolding(qsizetype since) const
{
    // Sequences count from 0, so a value of received() taken beforehand marks the next request. If
    // received() was 3, the next request gets sequence 3: isHolding(3) sees it and skips 0 to 2. A
    // held connection whose client has gone does not count, even before drop() has run.
    for (const auto &connection : m_connections)
        if (connection->held && connection->sequence >= since
            && connection->socket->state() == QAbstractSocket::ConnectedState)
            return true;
    return false;
}

bool FakeHttpService::isStreaming() const
{
    // The flag is not cleared when the peer leaves; the connection stops counting once drop()
    // removes its entry.
    for (const auto &connection : m_connections)
        if (connection->streaming)
            return true;
    return false;
}

void FakeHttpService::accept()
{
    // Several clients may be waiting behind one signal, so take them until none is left.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        m_connections.insert(socket, connection);
        // The lambda's own shared pointer keeps the connection alive for the length of read(),
        // even if its entry is removed meanwhile.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (const std::shared_ptr<Connection> kept = m_connections.value(socket))
                read(kept.get());
        });
        // Later, not inside the answer (or timer) that closed the connection.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); }, Qt::QueuedConnection);
        // Bytes that came in before readyRead was connected would raise no signal here, so read
        // them now.
        if (socket->bytesAvailable() > 0)
            read(connection.get());
    }
}

// Only the call that really removes the entry deletes the socket, so a second call for the same
// socket does nothing.
void FakeHttpService::drop(QTcpSocket *socket)
{
    // Destroying the connection cancels a delayed answer nobody waits for any more.
    if (m_connections.remove(socket))
        socket->deleteLater();
}

void FakeHttpService::read(Connection *connection)
{
    // Anything the client sends after its first complete request is left unread.
    if (connection->handled)
        return;
    connection->buffer += connection->socket->readAll();
    const qsizetype headEnd = connection->buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;

    Request request;
    // Splitting on the line feed and chopping one carriage return from each line accepts both line
    // endings within the head.
    const QList<QByteArray> lines = connection->buffer.left(headEnd).split('\n');
    request.requestLine = lines.first().chopped(lines.first().endsWith('\r') ? 1 : 0);
    const QList<QByteArray> parts = request.requestLine.split(' ');
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // Skips lines with no colon or with nothing before it; they are not recorded as headers.
        if (colon <= 0)
            continue;
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        if (request.headers.last().first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = request.headers.last().second.toLongLong();
    }
    const qsizetype bodyStart = headEnd + 4;
    // Only Content-Length tells how much body to wait for; without it the length stays 0 and the
    // body is taken as empty.
    if (connection->buffer.size() - bodyStart < contentLength)
        return; // the rest of the body is still on its way
    request.body = connection->buffer.mid(bodyStart, contentLength);
    connection->handled = true;

    // A request line must have exactly three parts. A bad one is answered at once and never
    // reaches handle(), so it is neither recorded nor counted by received().
    if (parts.size() != 3) {
        respond(connection, Reply::text("bad request line", 400));
        return;
    }
    request.method = parts[0];
    request.target = parts[1];
    const qsizetype question = request.target.indexOf('?');
    // For "/a%3Db?x=1" the raw path is "/a%3Db", the raw query is "x=1" and the decoded path is
    // "/a=b". The split comes before decoding, so an encoded question mark stays part of the path.
    const QByteArray rawPath = question < 0 ? request.target : request.target.left(question);
    request.rawPath = QString::fromLatin1(rawPath);
    request.rawQuery = question < 0 ? QString() : QString::fromLatin1(request.target.mid(question + 1));
    request.path = QUrl::fromPercentEncoding(rawPath);
    request.query = QUrlQuery(request.rawQuery);
    handle(connection, std::move(request));
}

void FakeHttpService::handle(Connection *connection, Request request)
{
    // Recorded before a reply is picked, so requests that are delayed, refused or never answered
    // still show up.
    m_requests.append(request);
    connection->sequence = m_received++;

    Reply reply;
    // An emptied queue stays in the hash, so it must be checked for being empty before the handler
    // gets its turn.
    if (auto queued = m_queued.find(request.path); queued != m_queued.end() && !queued->empty()) {
        reply = queued->front();
        queued->pop_front();
    } else if (auto handler = m_handlers.constFind(request.path); handler != m_handlers.cend()) {
        reply = (*handler)(request);
    } else {
        reply = Reply::text("not found", 404);
    }

    // Tested before the delay, so a reply that never comes needs no timer.
    if (reply.failure == Reply::Failure::NeverAnswer) {
        connection->held = true;
        return;
    }
    if (reply.delay.count() > 0) {
        connection->held = true;
        QTcpSocket *socket = connection->socket;
        // The reply is copied into the callback because the local one is gone when the timer
        // fires. The timer belongs to the connection and goes with it.
        connection->delayed = Clock::current().schedule(reply.delay, [this, socket, reply] {
            if (const std::shared_ptr<Connection> kept = m_connections.value(socket))
                respond(kept.get(), reply);
        });
        return;
    }
    respond(connection, reply);
}

void FakeHttpService::respond(Connection *connection, const Reply &reply)
{
    // Cleared before the state check, so the connection stops counting as held even when there is
    // no one left to answer.
    connection->held = false;
    QTcpSocket *socket = connection->socket;
    if (socket->state() != QAbstractSocket::ConnectedState)
        return; // the client gave up waiting
    if (reply.failure == Reply::Failure::CloseWithoutAnswer) {
        // Drops the connection with no status line, which the client sees as a failed exchange and
        // not as an empty answer.
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto &header : reply.headers)
        head += header.first + ": " + header.second + "\r\n";
    if (reply.endless) {
        socket->write(head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        // The chunk is framed once and the same bytes are sent over and over. The size is in hex:
        // a body of 26 bytes goes out as "1a", a line break, the body and another line break.
        stream(connection, QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n",
               reply.chunkInterval);
        return;
    }
    if (reply.framing == Reply::Framing::Chunked) {
        head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        socket->write(head);
        // The last piece takes the remainder: a body of 10 bytes is cut into 3, 3 and 4.
        const qsizetype third = reply.body.size() / 3;
        const QList<QByteArray> pieces{reply.body.left(third), reply.body.mid(third, third), reply.body.mid(2 * third)};
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            socket->write(QByteArray::number(pieces[i].size(), 16) + (i == 0 ? ";name=value" : "") + "\r\n" + pieces[i]
                          + "\r\n");
            // Flushing after each piece pushes it towards the network on its own, so the client
            // may have to join the body from several reads.
            socket->flush();
        }
        socket->write("0\r\nX-Trailer: done\r\n\r\n");
        socket->flush();
        // Unlike abort(), this lets bytes still waiting go out before the socket closes.
        socket->disconnectFromHost();
        return;
    }
    if (reply.framing == Reply::Framing::Length) {
        // A truncated body of 20 bytes is announced as 120; the close that follows leaves the
        // client 100 bytes short. With UntilClose no length is sent, and the close itself marks
        // the end.
        const qint64 announced = reply.body.size() + (reply.failure == Reply::Failure::TruncateBody ? 100 : 0);
        head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head + reply.body);
    socket->flush();
    socket->disconnectFromHost();
}

void FakeHttpService::stream(Connection *connection, const QByteArray &chunk, std::chrono::milliseconds interval)
{
    connection->streaming = true;
    QTcpSocket *socket = connection->socket;
    if (interval.count() > 0) {
        // The function holds only a weak pointer to itself. A strong one would form a cycle and
        // keep it alive after the connection had gone.
        auto next = std::make_shared<std::function<void()>>();
        *next = [this, socket, chunk, interval, weak = std::weak_ptr<std::function<void()>>(next)] {
            const std::shared_ptr<Connection> kept = m_connections.value(socket);
            if (!kept || socket->state() != QAbstractSocket::ConnectedState)
                return;
            socket->write(chunk);
            m_streamed += chunk.size();
            if (const auto again = weak.lock())
                kept->delayed = Clock::current().schedule(interval, *again);
        };
        // The connection owns the loop through its timer; the loop ends with it.
        connection->delayed = Clock::current().schedule(interval, *next);
        // This is the lasting strong reference. Without it the function would be freed when
        // stream() returns, and the loop would stop after its first chunk.
        connection->pump = next;
        return;
    }
    // Keep a little ahead of the socket: as fast as the peer reads, no faster.
    constexpr qint64 kAhead = 256 * 1024;
    auto pump = [this, socket, chunk] {
        // Filling stops at 256 KiB unsent. Each bytesWritten signal tops it up again, so a peer
        // that stops reading also stops the writing, and memory stays bounded.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kAhead) {
            socket->write(chunk);
            m_streamed += chunk.size();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, pump);
    pump();
}
