/*
 * Checks that one HttpClient request completes once although its reply emits finished twice in a
 * row. The manager hands out a fake reply instead of starting a transfer, a coroutine awaits it
 * through the client, and a counter records how often the code after the await runs.
 */
#include "Foundation/Http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A reply that reports finished twice, as Qt 6.4 does for a reply aborted
// while its connection error is still queued.
class TwiceFinishedReply final : public QNetworkReply {
public:
    explicit TwiceFinishedReply(const QNetworkRequest &request)
    {
        setRequest(request);
        setUrl(request.url());
        setOpenMode(QIODevice::ReadOnly);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        // Deferred to the event loop, so the client has the reply in hand before either signal
        // goes out.
        QTimer::singleShot(0, this, [this] {
            setFinished(true);
            emit finished();
            emit finished();
        });
    }
    void abort() override { }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class TwiceFinishedManager final : public QNetworkAccessManager {
protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        return new TwiceFinishedReply(request);
    }
};

} // namespace

TEST(HttpClient, aReplyReportedFinishedTwiceEndsTheRequestOnce)
{
    TwiceFinishedManager manager;
    HttpClient client(&manager);
    int completions = 0;
    auto request = [&]() -> QCoro::Task<> {
        const HttpResponse response = co_await client.get(QUrl(u"http://127.0.0.1:1/x"_s));
        EXPECT_EQ(response.status, 200);
        ++completions;
    };
    QCoro::waitFor(request());
    // Gives anything queued by the second signal a chance to run before the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 1);
}
