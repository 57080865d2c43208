#include "Foundation/Http.h"

#include "Foundation/Clock.h"

#include <QCoreApplication>
#include <QSslSocket>

#include <coroutine>
#include <utility>

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return {};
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

// The body is taken off the connection in pieces of at most this much, and
// nothing reads further ahead: a body that never ends cannot pile up in
// memory or flood the event loop faster than the limits are checked.
constexpr qint64 kReadAhead = 64 * 1024;
// Longest status line and headers an answer may have.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

int schemePort(const QUrl &url)
{
    return url.scheme() == u"https" ? 443 : 80;
}

// The port a URL names, or its scheme's own.
int portOf(const QUrl &url)
{
    return url.port(schemePort(url));
}


// Why an exchange was ended on our side.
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

// Holds a plain pointer: the awaiting frame keeps the completion alive, and
// an awaiter that owns anything is destroyed twice by GCC 12.
struct Completed {
    Completion *completion;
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
    if (portOf(url) != schemePort(url))
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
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
    co_return co_await sendOverSocket(std::move(request), std::move(token));
}

namespace {

constexpr int kMaxRedirects = 5;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A body as it comes off the wire: by its length, in chunks, or until the
// connection closes. Holds at most the decoded body and one unparsed piece.
class BodyReader {
public:
    enum class Mode { None, Length, Chunked, UntilClose };
    enum class Step { More, Done, TooLarge, Malformed };

    BodyReader() = default;
    BodyReader(Mode mode, qint64 length, qint64 maxBytes) : m_mode(mode), m_left(length), m_max(maxBytes) { }

    Mode mode() const { return m_mode; }
    bool isDone() const { return m_done; }
    QByteArray take() { return std::move(m_body); }

    Step start()
    {
        if (m_mode == Mode::None || (m_mode == Mode::Length && m_left == 0))
            m_done = true;
        if (m_mode == Mode::Length && m_left > m_max)
            return Step::TooLarge;
        return m_done ? Step::Done : Step::More;
    }

    Step feed(const QByteArray &data)
    {
        if (m_done)
            return Step::Done;
        switch (m_mode) {
        case Mode::None:
            return Step::Done;
        case Mode::Length: {
            const qint64 used = std::min<qint64>(m_left, data.size());
            m_body.append(data.constData(), used);
            m_left -= used;
            m_done = m_left == 0;
            return m_done ? Step::Done : Step::More;
        }
        case Mode::UntilClose:
            if (m_body.size() + data.size() > m_max)
                return Step::TooLarge;
            m_body.append(data);
            return Step::More;
        case Mode::Chunked:
            m_pending.append(data);
            return chunks();
        }
        return Step::Malformed;
    }

private:
    enum class Chunk { Size, Data, DataEnd, Trailer };

    Step chunks()
    {
        qsizetype at = 0;
        Step step = Step::More;
        while (step == Step::More) {
            if (m_chunk == Chunk::Data) {
                const qint64 used = std::min<qint64>(m_left, m_pending.size() - at);
                if (used == 0)
                    break;
                if (m_body.size() + used > m_max)
                    return Step::TooLarge;
                m_body.append(m_pending.constData() + at, used);
                at += used;
                m_left -= used;
                if (m_left == 0)
                    m_chunk = Chunk::DataEnd;
                continue;
            }
            if (m_chunk == Chunk::DataEnd) {
                if (m_pending.size() - at < 2)
                    break;
                if (m_pending[at] != '\r' || m_pending[at + 1] != '\n')
                    return Step::Malformed;
                at += 2;
                m_chunk = Chunk::Size;
                continue;
            }
            const qsizetype end = m_pending.indexOf("\r\n", at);
            if (end < 0) {
                // A size or trailer line longer than any real one.
                if (m_pending.size() - at > 4096)
                    return Step::Malformed;
                break;
            }
            const QByteArray line = m_pending.mid(at, end - at);
            at = end + 2;
            if (m_chunk == Chunk::Trailer) {
                if (line.isEmpty()) {
                    m_done = true;
                    step = Step::Done;
                }
                continue;
            }
            bool ok = false;
            const qint64 size = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return Step::Malformed;
            if (size > m_max)
                return Step::TooLarge;
            m_left = size;
            m_chunk = size == 0 ? Chunk::Trailer : Chunk::Data;
        }
        m_pending.remove(0, at);
        return step;
    }

    Mode m_mode = Mode::None;
    qint64 m_left = 0;
    qint64 m_max = 0;
    bool m_done = false;
    Chunk m_chunk = Chunk::Size;
    QByteArray m_pending;
    QByteArray m_body;
};

// One request and its answer on a connection of its own. The socket reads no
// more than kReadAhead ahead of us, so a peer that sends faster than we take
// waits in TCP, not in our memory; every byte is counted as it arrives.
class SocketExchange : public std::enable_shared_from_this<SocketExchange> {
public:
    SocketExchange(const HttpRequest &request, const QUrl &url, const QByteArray &method, const QByteArray &body)
        : m_url(url)
        , m_headOnly(method == "HEAD")
        , m_silenceLimit(request.transferTimeout)
        , m_maxBody(request.maxBodyBytes)
        , m_socket(new QSslSocket)
    {
        m_message = method + ' ' + requestTarget(url) + " HTTP/1.1\r\nHost: " + hostHeader(url) + "\r\n";
        for (const auto &header : request.headers)
            m_message += header.first + ": " + header.second + "\r\n";
        if (!body.isEmpty() || (method != "GET" && method != "HEAD"))
            m_message += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        m_message += "\r\n" + body;
    }

    ~SocketExchange()
    {
        // Gone with the frame that awaited it: a resumption still queued must not reach that frame.
        completion->waiting = {};
        completion->done = true;
        close();
    }

    std::shared_ptr<Completion> completion = std::make_shared<Completion>();

    void start()
    {
        const bool secure = m_url.scheme() == u"https";
        m_socket->setReadBufferSize(kReadAhead);
        QObject::connect(m_socket, secure ? &QSslSocket::encrypted : &QSslSocket::connected, m_socket, [this] {
            m_socket->write(m_message);
            restartSilence();
        });
        QObject::connect(m_socket, &QSslSocket::bytesWritten, m_socket, [this](qint64) { restartSilence(); });
        QObject::connect(m_socket, &QSslSocket::readyRead, m_socket, [this] { read(); });
        QObject::connect(m_socket, &QSslSocket::errorOccurred, m_socket, [this](QAbstractSocket::SocketError error) {
            // The peer's TLS closing alert, which the socket tells apart from a
            // connection that merely went down only by its message.
            if (error == QAbstractSocket::RemoteHostClosedError
                && m_socket->errorString() == QCoreApplication::translate("QSslSocket", "The TLS/SSL connection has been closed"))
                m_closeNotified = true;
            closed();
        });
        QObject::connect(m_socket, &QSslSocket::disconnected, m_socket, [this] { closed(); });
        restartSilence();
        const quint16 port = quint16(portOf(m_url));
        if (secure)
            m_socket->connectToHostEncrypted(m_url.host(), port);
        else
            m_socket->connectToHost(m_url.host(), port);
    }

    void end(AbortReason reason)
    {
        if (m_over)
            return;
        m_reason = reason;
        finish();
    }

    HttpResponse result()
    {
        close();
        HttpResponse response;
        describeAbort(response, m_reason);
        if (m_reason != AbortReason::None)
            return response;
        if (!m_failure.isEmpty()) {
            response.error = HttpResponse::Error::Network;
            response.errorText = m_failure;
            return response;
        }
        response.status = m_status;
        response.headers = m_headers;
        response.body = m_reader.take();
        return response;
    }

private:
    void finish()
    {
        // The awaiting frame may let go of this exchange as it resumes; nothing
        // here is touched after that but through this hold.
        const std::shared_ptr<SocketExchange> hold = shared_from_this();
        m_over = true;
        m_silence.reset();
        close();
        completion->complete();
    }

    void fail(const QString &why)
    {
        if (m_over)
            return;
        m_failure = why;
        finish();
    }

    void close()
    {
        if (!m_socket)
            return;
        m_socket->disconnect();
        m_socket->abort();
        // Not inside the socket's own signal, which may be the caller.
        m_socket->deleteLater();
        m_socket = nullptr;
    }

    void restartSilence()
    {
        if (!m_over)
            m_silence = Clock::current().scheduleTimeout(m_silenceLimit, [this] { end(AbortReason::Silence); });
    }

    void read()
    {
        while (!m_over && m_socket && m_socket->bytesAvailable() > 0) {
            QByteArray data = m_socket->read(kReadAhead);
            // Any byte is traffic, a head's too: the silence starts again.
            if (!data.isEmpty())
                restartSilence();
            if (!m_headDone && !readHead(data))
                return;
            if (data.isEmpty())
                continue;
            switch (m_reader.feed(data)) {
            case BodyReader::Step::More:
                break;
            case BodyReader::Step::Done:
                finish();
                return;
            case BodyReader::Step::TooLarge:
                end(AbortReason::TooLarge);
                return;
            case BodyReader::Step::Malformed:
                fail(QStringLiteral("malformed chunked body"));
                return;
            }
        }
    }

    // Takes the status line and headers off the front of data; false when
    // the exchange is over or the head is still incomplete. Interim heads
    // ("100 Continue" and its kind) are skipped where they lie: each byte is
    // scanned once and copied at most once more, however many heads a piece
    // holds. All heads of one answer together stay within kMaxHeadBytes.
    bool readHead(QByteArray &data)
    {
        m_head += data;
        data.clear();
        QList<QByteArray> lines;
        int status = 0;
        for (;;) {
            const qsizetype headEnd = m_head.indexOf("\r\n\r\n", m_headScan);
            const qsizetype headSize = (headEnd < 0 ? m_head.size() : headEnd + 4) - m_headStart;
            if (m_headBytes + headSize > kMaxHeadBytes) {
                end(AbortReason::TooLarge);
                return false;
            }
            if (headEnd < 0) {
                // Keep only the head still arriving; its terminator may straddle the next piece.
                m_head.remove(0, m_headStart);
                m_headStart = 0;
                m_headScan = std::max<qsizetype>(0, m_head.size() - 3);
                return false;
            }
            lines = QByteArrayView(m_head).sliced(m_headStart, headEnd - m_headStart).toByteArray().split('\n');
            m_headBytes += headSize;
            m_headStart = m_headScan = headEnd + 4;
            const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
            bool numeric = false;
            status = statusLine.size() >= 2 && statusLine.first().startsWith("HTTP/1.") ? statusLine[1].toInt(&numeric) : 0;
            if (!numeric || status < 100 || status > 999) {
                fail(QStringLiteral("no HTTP answer"));
                return false;
            }
            // "100 Continue" and its kind: the answer proper follows.
            if (status >= 200)
                break;
        }
        data = m_head.mid(m_headStart);
        m_head.clear();
        m_status = status;
        m_headers.clear();
        QByteArray transferEncoding;
        std::optional<qint64> length;
        bool lengthOk = true;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            m_headers.append({name, value});
            if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
                transferEncoding = value.toLower();
            else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint64 value64 = value.toLongLong(&ok);
                lengthOk = lengthOk && ok && value64 >= 0 && (!length || *length == value64);
                length = value64;
            }
        }
        m_headDone = true;
        BodyReader::Mode mode = BodyReader::Mode::UntilClose;
        if (m_headOnly || status == 204 || status == 304)
            mode = BodyReader::Mode::None;
        else if (transferEncoding.endsWith("chunked"))
            mode = BodyReader::Mode::Chunked;
        else if (length)
            mode = BodyReader::Mode::Length;
        if (mode == BodyReader::Mode::Length && !lengthOk) {
            fail(QStringLiteral("unreadable Content-Length"));
            return false;
        }
        m_reader = BodyReader(mode, length.value_or(0), m_maxBody);
        switch (m_reader.start()) {
        case BodyReader::Step::Done:
            finish();
            return false;
        case BodyReader::Step::TooLarge:
            end(AbortReason::TooLarge);
            return false;
        default:
            return true;
        }
    }

    void closed()
    {
        if (m_over || !m_socket)
            return;
        // What the socket still holds comes before the close.
        read();
        if (m_over)
            return;
        if (m_headDone && m_reader.mode() == BodyReader::Mode::UntilClose) {
            // Over TLS only the closing alert says such a body is all there: a
            // connection that merely went down may have been cut on the way.
            if (m_url.scheme() != u"https" || m_closeNotified)
                finish();
            else
                fail(QStringLiteral("TLS connection closed without its closing alert"));
            return;
        }
        // Connection lost before the answer ended: a body cut short is no answer either.
        fail(m_socket->error() == QAbstractSocket::RemoteHostClosedError || m_socket->errorString().isEmpty()
                 ? QStringLiteral("connection closed before the answer ended")
                 : m_socket->errorString());
    }

    QUrl m_url;
    bool m_over = false;
    bool m_headOnly;
    std::chrono::milliseconds m_silenceLimit;
    qint64 m_maxBody;
    QSslSocket *m_socket;
    QByteArray m_message;
    std::unique_ptr<Clock::Timer> m_silence;
    AbortReason m_reason = AbortReason::None;
    QString m_failure;
    bool m_closeNotified = false;
    QByteArray m_head;
    qsizetype m_headStart = 0; // where the head not yet read begins in m_head
    qsizetype m_headScan = 0;  // where the search for its end goes on
    qsizetype m_headBytes = 0; // of the heads read so far
    bool m_headDone = false;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    BodyReader m_reader;
};

} // namespace

QCoro::Task<HttpResponse> HttpClient::sendOverSocket(HttpRequest request, CancellationToken token)
{
    // The deadline and our own cancellation end whichever exchange is under way.
    auto current = std::make_shared<std::shared_ptr<SocketExchange>>();
    auto deadline = Clock::current().scheduleTimeout(request.deadline, [current] {
        if (*current)
            (*current)->end(AbortReason::Deadline);
    });
    auto registration = token.onCancel([current] {
        if (*current)
            (*current)->end(AbortReason::Cancelled);
    });

    QUrl url = request.url;
    QByteArray method = request.method;
    QByteArray body = request.body;
    for (int redirects = 0;; ++redirects) {
        auto exchange = std::make_shared<SocketExchange>(request, url, method, body);
        *current = exchange;
        exchange->start();
        co_await Completed{exchange->completion.get()};
        current->reset();
        HttpResponse response = exchange->result();
        if (!response.arrived() || !isRedirect(response.status) || response.header("Location").isEmpty())
            co_return response;

        // Followed only within the origin asked for, so headers such as
        // credentials never reach another server.
        const QUrl next = url.resolved(QUrl::fromEncoded(response.header("Location")));
        if (!sameOrigin(request.url, next) || redirects == kMaxRedirects) {
            HttpResponse refused;
            refused.status = response.status;
            refused.headers = response.headers;
            describeAbort(refused, AbortReason::Redirected);
            co_return refused;
        }
        if (response.status == 303 || ((response.status == 301 || response.status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
        }
        url = next;
        if (token.isCancelled()) {
            HttpResponse cancelled;
            describeAbort(cancelled, AbortReason::Cancelled);
            co_return cancelled;
        }
    }
}
