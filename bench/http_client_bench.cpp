// The HTTP client against a local server: the CPU time of the client's thread
// for an ordinary answer, and for the same answer behind a megabyte of
// "100 Continue" heads (which the client refuses once its heads pass 64 KB).
// The server runs on a thread of its own, so its work is not counted.
#include "Foundation/Http.h"

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// Answers every connection with the same bytes (over and over while the
// client listens, when `endless`), then closes it.
class BlockingServer {
public:
    explicit BlockingServer(std::string answer, bool endless = false)
        : m_answer(std::move(answer))
        , m_endless(endless)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~BlockingServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

    int port() const { return m_port; }

private:
    void serve()
    {
        while (!m_stop) {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, size_t(got));
            }
            bool open = true;
            do {
                for (size_t sent = 0; open && sent < m_answer.size();) {
                    const ssize_t put = ::send(connection, m_answer.data() + sent, m_answer.size() - sent, MSG_NOSIGNAL);
                    open = put > 0; // or the client went away
                    sent += open ? size_t(put) : 0;
                }
            } while (open && m_endless && !m_stop);
            ::close(connection);
        }
    }

    std::string m_answer;
    bool m_endless;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

constexpr size_t kBodyBytes = 1024 * 1024;

std::string ordinaryAnswer()
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodyBytes) + "\r\n\r\n" + std::string(kBodyBytes, 'x');
}

// With the client's own limits: 8 s of silence, 15 s for the whole exchange.
void fetch(benchmark::State &state, const std::string &answer, bool endless = false)
{
    BlockingServer server(answer, endless);
    HttpClient client;
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/q").arg(server.port()));
    int refused = 0;
    for (auto _ : state) {
        const HttpResponse response = QCoro::waitFor(client.send(request));
        refused += response.error == HttpResponse::Error::TooLarge ? 1 : 0;
        benchmark::DoNotOptimize(response.body.size());
    }
    state.counters["refused"] = benchmark::Counter(refused, benchmark::Counter::kAvgIterations);
}

void BM_OrdinaryAnswer(benchmark::State &state)
{
    fetch(state, ordinaryAnswer());
}
BENCHMARK(BM_OrdinaryAnswer)->Unit(benchmark::kMillisecond);

void BM_AnswerBehindAMegabyteOfContinueHeads(benchmark::State &state)
{
    std::string heads;
    while (heads.size() < kBodyBytes)
        heads += "HTTP/1.1 100 Continue\r\n\r\n";
    fetch(state, heads + ordinaryAnswer());
}
BENCHMARK(BM_AnswerBehindAMegabyteOfContinueHeads)->Unit(benchmark::kMillisecond);

// A server that sends nothing but "100 Continue", as fast as the client takes it.
void BM_EndlessContinueHeads(benchmark::State &state)
{
    std::string heads;
    while (heads.size() < 64 * 1024)
        heads += "HTTP/1.1 100 Continue\r\n\r\n";
    fetch(state, heads, true);
}
BENCHMARK(BM_EndlessContinueHeads)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
