/*
 * Runs the recogniser as a child process and turns what becomes of it into a RecognizedText.
 * recognize() takes a page through the whole path: it starts a process if none is running, sends
 * the header and then the pixels, and collects bytes up to a newline, which RecognizerProtocol
 * parses. One socket carries both directions, and m_pid and m_socket describe the running process
 * for all methods. Both waits use short polls so that stop and the patience check get their turn.
 * A page that fails on the way reaps the process and closes the socket, so the next one can start
 * another.
 */
#include "Platform/TextRecognition/RecognizerProcess.h"

#include "Platform/PlatformLog.h"
#include "Platform/TextRecognition/RecognizerProtocol.h"

#include <QFile>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char **environ;

using namespace Qt::Literals::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

// How often a wait looks at `stop` and at the recogniser's progress.
constexpr int kPollMilliseconds = 50;
// How long a process that was asked to end may take before it is killed.
constexpr auto kEndingGrace = std::chrono::seconds(1);
// The dynamic loader's status when a library the program links is missing.
constexpr int kLibraryMissingStatus = 127;
// Pixels are sent in pieces of about this many bytes.
constexpr qsizetype kPiece = qsizetype(1) << 20;

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Sends everything, waiting for room while `stop` and `patient` allow; 0
// once sent, else the errno of the failure (ETIMEDOUT when out of patience,
// ECANCELED on stop).
int sendAll(int socket, const char *data, qsizetype size, const std::function<bool()> &stop,
            const std::function<bool()> &patient)
{
    while (size > 0) {
        if (stop())
            return ECANCELED;
        if (!patient())
            return ETIMEDOUT;
        pollfd room{socket, POLLOUT, 0};
        if (::poll(&room, 1, kPollMilliseconds) < 0 && errno != EINTR)
            return errno;
        if (!(room.revents & (POLLOUT | POLLERR | POLLHUP)))
            continue;
        // MSG_NOSIGNAL turns a vanished reader into EPIPE instead of a SIGPIPE that could end the
        // program. MSG_DONTWAIT makes send take what fits and return, where a blocking one could
        // sit out of reach of stop.
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return errno;
        }
        data += sent;
        size -= sent;
    }
    return 0;
}

} // namespace

RecognizerProcess::RecognizerProcess(QString program, QString modelDirectory, Patience patience)
    : m_program(std::move(program))
    , m_modelDirectory(std::move(modelDirectory))
    , m_patience(std::move(patience))
{
}

RecognizerProcess::~RecognizerProcess()
{
    end(true);
}

double RecognizerPatience::pageCpuSeconds(QSize page)
{
    // The cast to double comes before the multiplication, so large pages don't overflow an int. A
    // page of 1080 by 2400 is 2.592 million pixels and gets 60 + 25.92, about 86 seconds.
    return 60 + 10 * double(page.width()) * page.height() / 1e6;
}

bool RecognizerProcess::start(RecognizedText &failure)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        failure.error = u"text recognition not started: "_s + errorText(errno);
        failure.engineAborted = true;
        return false;
    }
    const QByteArray program = QFile::encodeName(m_program);
    const QByteArray models = QFile::encodeName(m_modelDirectory);
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    char *arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>("--models"),
                         const_cast<char *>(models.constData()), const_cast<char *>("--parent"),
                         const_cast<char *>(parent.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // File actions run in the order added: the copies onto standard input and output come first,
    // then this closes the rest, including the original ends. The copies don't inherit
    // close-on-exec, so they survive.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Signals as a fresh process has them, whatever this thread blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        failure.error = u"text recognition program not started: "_s + m_program + u": "_s + errorText(spawned);
        failure.engineMissing = true;
        return false;
    }
    m_pid = pid;
    m_socket = ends[0];
    qCDebug(lcPlatform) << "text recognition process" << pid << "started";
    return true;
}

// Closing the socket comes first because the recogniser sits in a read between pages and exits
// when that read finds the end. With kill true the deadline has already passed, so a process still
// running at the first check is killed at once.
void RecognizerProcess::end(bool kill)
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_pid <= 0)
        return;
    // Its end of the socket closed, an idle recogniser leaves by itself.
    const Clock::time_point until = Clock::now() + (kill ? Clock::duration::zero() : kEndingGrace);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= until) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    qCDebug(lcPlatform) << "text recognition process" << m_pid << "ended";
    m_pid = 0;
}

// Called when the socket fails or reports its end, which can come before the exit status is there,
// hence the wait. A process that outlasts the grace is killed here, and is then reported as ended
// by signal 9.
RecognizedText RecognizerProcess::ended(const QString &doing)
{
    ::close(m_socket);
    m_socket = -1;
    int status = 0;
    // It closed its end, so it is ending: a second to do so.
    const Clock::time_point until = Clock::now() + kEndingGrace;
    pid_t reaped = 0;
    while ((reaped = ::waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (reaped == 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    m_pid = 0;
    RecognizedText text;
    if (WIFEXITED(status) && WEXITSTATUS(status) == kLibraryMissingStatus) {
        text.error = u"text recognition program "_s + m_program + u" could not start: a library it needs is missing"_s;
        text.engineMissing = true;
    } else if (WIFSIGNALED(status)) {
        text.error = u"text recognition ended by signal "_s + QString::number(WTERMSIG(status)) + u" while "_s + doing;
        text.engineAborted = true;
    } else {
        text.error = u"text recognition ended with status "_s + QString::number(WEXITSTATUS(status)) + u" while "_s
            + doing;
        text.engineAborted = true;
    }
    qCWarning(lcPlatform) << *text.error;
    return text;
}

RecognizedText RecognizerProcess::hung(const QString &why)
{
    qCWarning(lcPlatform) << "text recognition process" << m_pid << why << ": ended";
    end(true);
    RecognizedText text;
    text.error = u"text recognition "_s + why;
    text.engineAborted = true;
    return text;
}

// A failed start is dropped here: m_pid stays 0, so recognize() tries again and returns that
// attempt's error.
void RecognizerProcess::prepare()
{
    RecognizedText failure;
    if (m_pid <= 0)
        start(failure);
}

// Can block for the length of the grace, about a second, when the process is still busy, and then
// kills it.
void RecognizerProcess::release()
{
    end(false);
}

double RecognizerProcess::processCpuSeconds() const
{
    if (m_pid <= 0)
        return 0;
    QFile stat(u"/proc/%1/stat"_s.arg(m_pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // After the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    if (fields.size() < 13)
        return 0;
    // What is left after the parenthesis starts at field 3, which puts utime (14) at index 11 and
    // stime (15) at index 12. With 100 ticks a second, 250 and 50 ticks make 3 seconds.
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

RecognizedText RecognizerProcess::recognize(const QImage &prepared, const std::function<bool()> &stop)
{
    RecognizedText result;
    if (prepared.isNull() || prepared.format() != QImage::Format_Grayscale8) {
        result.error = u"no grey image to read"_s;
        return result;
    }
    const QByteArray header = RecognizerProtocol::header(prepared.size());
    // Uses the reader's own check, so a page too large is refused here instead of making the
    // recogniser exit with an error.
    if (!RecognizerProtocol::pageSize(header)) {
        result.error = u"the picture is larger than any page the recogniser reads"_s;
        return result;
    }
    if (stop()) {
        result.stopped = true;
        return result;
    }
    // A process that ended while idle (say, killed from outside) is replaced.
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        // Already reaped, so m_pid is cleared first: end() then only closes the old socket and
        // can't signal a number the system may have given to another process.
        m_pid = 0;
        end(true);
    }
    if (m_pid <= 0 && !start(result))
        return result;

    // Patience: CPU time used against the page's allowance, and the last time it grew.
    const double allowed = m_patience.cpuSeconds(prepared.size());
    // CPU time spent before this point, on earlier pages or on model setup, isn't charged to the
    // page. After a start just above, setup still falls within this page's allowance.
    const double startedAt = processCpuSeconds();
    double used = 0;
    Clock::time_point moved = Clock::now();
    QString impatience;
    // Shared by sending and waiting, so one allowance covers the whole page. Each growth of the
    // CPU figure resets moved, and the reason for giving up stays in impatience for hung().
    const std::function<bool()> patient = [&] {
        const double now = processCpuSeconds() - startedAt;
        if (now > used) {
            used = now;
            moved = Clock::now();
        }
        if (used > allowed)
            impatience = u"used more than "_s + QString::number(allowed, 'f', 0) + u" CPU seconds on the page"_s;
        else if (Clock::now() - moved > m_patience.still)
            impatience = u"used no CPU time for "_s + QString::number(m_patience.still.count()) + u" ms"_s;
        return impatience.isEmpty();
    };
    // ECANCELED and ETIMEDOUT come from the checks in sendAll() and can leave a live process,
    // which is killed; other errors come from the socket, so ended() collects the exit status.
    const auto failedSending = [&](int error) {
        if (error == ECANCELED) {
            end(true);
            RecognizedText stopped;
            stopped.stopped = true;
            return stopped;
        }
        if (error == ETIMEDOUT)
            return hung(impatience);
        return ended(u"taking the page ("_s + errorText(error) + u")"_s);
    };
    if (const int error = sendAll(m_socket, header.constData(), header.size(), stop, patient))
        return failedSending(error);
    const qsizetype rowBytes = prepared.width();
    // The recogniser expects rows of exactly width bytes, while QImage normally pads rows to a
    // multiple of 4. A page 1001 wide then has 1004 bytes a row; the three extra would shift each
    // following row, so such rows are packed below.
    if (prepared.bytesPerLine() == rowBytes) {
        const char *bits = reinterpret_cast<const char *>(prepared.constBits());
        const qsizetype total = rowBytes * prepared.height();
        for (qsizetype at = 0; at < total; at += kPiece) {
            if (const int error = sendAll(m_socket, bits + at, std::min(kPiece, total - at), stop, patient))
                return failedSending(error);
        }
    } else {
        QByteArray piece;
        piece.reserve(kPiece + rowBytes);
        for (int y = 0; y < prepared.height(); ++y) {
            piece.append(reinterpret_cast<const char *>(prepared.constScanLine(y)), rowBytes);
            if (piece.size() >= kPiece || y + 1 == prepared.height()) {
                if (const int error = sendAll(m_socket, piece.constData(), piece.size(), stop, patient))
                    return failedSending(error);
                piece.clear();
            }
        }
    }

    QByteArray received;
    qsizetype newline = -1;
    while (newline < 0) {
        if (stop()) {
            end(true);
            result.stopped = true;
            return result;
        }
        if (!patient())
            return hung(impatience);
        pollfd ready{m_socket, POLLIN, 0};
        if (::poll(&ready, 1, kPollMilliseconds) <= 0 || !(ready.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[64 * 1024];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return ended(u"reading the page"_s);
        received.append(buffer, got);
        newline = received.indexOf('\n', received.size() - got);
        // Bounds the memory a stream without a newline can take; the answer is then rejected
        // below.
        if (newline < 0 && received.size() > RecognizerProtocol::kLongestAnswer)
            break;
    }
    std::optional<RecognizedText> answer =
        newline >= 0 ? RecognizerProtocol::readAnswer(received.left(newline)) : std::nullopt;
    // One page gets one line, so bytes after the newline mean the two sides are out of step, and
    // would be taken for the start of the next answer.
    if (!answer || newline + 1 != received.size()) {
        end(true);
        result.error = u"text recognition answered something other than a page's text"_s;
        result.engineAborted = true;
        return result;
    }
    return std::move(*answer);
}
