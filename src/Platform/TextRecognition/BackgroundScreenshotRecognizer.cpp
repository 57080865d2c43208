#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"

#include "Platform/PlatformLog.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "Store/Import/PositionScreenshotOCR.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <malloc.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

struct Outcome {
    RecognizedText text;
    PositionScreenshotOCR::Table table;
};

struct Job {
    quint64 generation = 0;
    QImage image;
    bool parse = false;
    PositionScreenshotOCR::PageContext context;
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    QPromise<Outcome> promise;
};

struct ReadJob {
    QString path;
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    QPromise<ScreenshotPicture> promise;
};

} // namespace

struct BackgroundScreenshotRecognizer::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::unique_ptr<Job>> queue;
    std::atomic<quint64> latestGeneration{0};
    std::atomic_bool stopping{false};
    // Under the mutex: the engine is to let go of what it keeps, or to set
    // it up ahead of a picture being read.
    bool releaseWanted = false;
    bool prepareWanted = false;
    // Files wait for the reader, never behind a recognition.
    std::condition_variable readerWake;
    std::deque<std::unique_ptr<ReadJob>> reads;
};

namespace {

using Shared = BackgroundScreenshotRecognizer::Shared;

// The next job of a queue, or none once the recogniser is stopping and the queue is empty.
template <typename Queued>
std::unique_ptr<Queued> nextJob(Shared &shared, std::condition_variable &wake,
                                std::deque<std::unique_ptr<Queued>> &queue)
{
    std::unique_lock lock(shared.mutex);
    wake.wait(lock, [&] { return shared.stopping || !queue.empty(); });
    if (queue.empty())
        return nullptr;
    std::unique_ptr<Queued> job = std::move(queue.front());
    queue.pop_front();
    return job;
}

template <typename Queued>
auto post(Shared &shared, std::condition_variable &wake, std::deque<std::unique_ptr<Queued>> &queue,
          std::unique_ptr<Queued> job)
{
    auto future = job->promise.future();
    job->promise.start();
    {
        const std::lock_guard lock(shared.mutex);
        queue.push_back(std::move(job));
    }
    wake.notify_one();
    return future;
}

Outcome work(TextRecognitionEngine &engine, const Job &job, const std::function<bool()> &stop)
{
    Outcome outcome;
    const QImage page = ScreenshotImage::prepared(job.image);
    outcome.text = engine.recognize(page, stop);
    if (outcome.text.error) {
        qCDebug(lcPlatform) << "screenshot not recognised:" << *outcome.text.error;
    } else if (job.parse && !outcome.text.stopped) {
        PositionScreenshotOCR::PageContext context = job.context;
        context.ink = ScreenshotImage::inkProfile(page);
        context.endGlyph = [page](const QRectF &box, bool fromLeft) { return ScreenshotImage::endGlyph(page, box, fromLeft); };
        outcome.table = PositionScreenshotOCR::table(outcome.text.fragments, context);
    }
    return outcome;
}

// Buffers this large (a decoded page, its grey copy) are mapped apart from
// the heap, so freeing one hands it back to the system at once. The C
// library would otherwise raise its own threshold to the size of the first
// such buffer freed and keep every later one in the heap.
constexpr int kLargeBuffer = 4 << 20;
// After a picture the program builds its review: what that frees is handed
// back this long after the picture was read.
constexpr std::chrono::milliseconds kSettling{2000};

// What was freed in the middle of the heap (a page's smaller copies and
// whatever reading it needed) goes back to the system too.
void returnFreedMemory()
{
    malloc_trim(0);
}

// What the worker does next.
struct Next {
    std::unique_ptr<Job> job;
    bool prepare = false; // set the engine up ahead of a picture
    bool release = false; // let the engine go: asked to, or `idle` passed while it held anything
};

Next nextWork(Shared &shared, bool holds, std::chrono::milliseconds idle)
{
    std::unique_lock lock(shared.mutex);
    const auto ready = [&] {
        return shared.stopping || !shared.queue.empty() || shared.releaseWanted || shared.prepareWanted;
    };
    if (!holds)
        shared.wake.wait(lock, ready);
    else if (!shared.wake.wait_for(lock, idle, ready))
        return {nullptr, false, true};
    Next next;
    if (!shared.queue.empty()) {
        next.job = std::move(shared.queue.front());
        shared.queue.pop_front();
    } else if (shared.releaseWanted) {
        next.release = true;
    } else {
        next.prepare = shared.prepareWanted;
    }
    shared.releaseWanted = false;
    shared.prepareWanted = false;
    return next;
}

void runWorker(const std::shared_ptr<Shared> &shared, const BackgroundScreenshotRecognizer::EngineFactory &factory,
               std::chrono::milliseconds idle)
{
    std::unique_ptr<TextRecognitionEngine> engine;
    bool holds = false;
    for (;;) {
        Next next = nextWork(*shared, holds, idle);
        // Going away: the calls still queued end cancelled, nothing is set up.
        if (shared->stopping && !next.job)
            return;
        if (shared->stopping)
            next.prepare = false;
        if (next.release) {
            if (engine)
                engine->release();
            holds = false;
            returnFreedMemory();
            continue;
        }
        if (next.prepare) {
            if (!engine)
                engine = factory();
            engine->prepare();
            holds = true;
            continue;
        }
        const std::unique_ptr<Job> job = std::move(next.job);
        const std::function<bool()> stop = [&] {
            return shared->stopping || *job->cancelled || job->generation != shared->latestGeneration;
        };
        Outcome outcome;
        if (stop()) {
            outcome.text.stopped = true;
        } else if (job->image.isNull()) {
            // No picture, no text: nothing found, which is no failure.
        } else {
            if (!engine)
                engine = factory();
            outcome = work(*engine, *job, stop);
            holds = true;
        }
        job->promise.addResult(std::move(outcome));
        job->promise.finish();
        job->image = QImage();
        returnFreedMemory();
    }
}

void runReader(const std::shared_ptr<Shared> &shared)
{
    for (;;) {
        const std::unique_ptr<ReadJob> job = nextJob(*shared, shared->readerWake, shared->reads);
        if (!job)
            return;
        const std::function<bool()> stop = [&] { return shared->stopping || *job->cancelled; };
        ScreenshotPicture picture;
        if (stop()) {
            picture.cancelled = true;
        } else {
            // The engine is set up while a page is decoded: it is usually recognised next.
            const auto prepare = [&](QSize) {
                {
                    const std::lock_guard lock(shared->mutex);
                    shared->prepareWanted = true;
                }
                shared->wake.notify_one();
            };
            ScreenshotImage::Read read = ScreenshotImage::read(job->path, stop, prepare);
            if (read.image.isNull() && !read.stopped)
                qCDebug(lcPlatform) << "screenshot file not read:" << read.error;
            picture = {std::move(read.image), read.tooLarge, read.incomplete, read.stopped, read.tooThin, read.decodedRows};
        }
        job->promise.addResult(std::move(picture));
        job->promise.finish();
    }
}

// Runs until the first co_await at once, so the job is queued (and its
// generation taken) before the caller goes on.
QCoro::Task<Outcome> submit(std::shared_ptr<Shared> shared, QImage image, bool parse, CancellationToken cancellation,
                            PositionScreenshotOCR::PageContext context = {})
{
    auto job = std::make_unique<Job>();
    job->generation = ++shared->latestGeneration;
    job->image = std::move(image);
    job->parse = parse;
    {
        const std::lock_guard lock(shared->mutex);
        shared->releaseWanted = false;
    }
    job->context = std::move(context);
    const CancellationToken::Registration registration =
        cancellation.onCancel([flag = job->cancelled] { *flag = true; });
    QFuture<Outcome> future = post(*shared, shared->wake, shared->queue, std::move(job));
    Outcome outcome = co_await future;
    if (cancellation.isCancelled()) {
        outcome = {};
        outcome.text.stopped = true;
    }
    co_return outcome;
}

} // namespace

BackgroundScreenshotRecognizer::BackgroundScreenshotRecognizer(EngineFactory engineFactory,
                                                               std::chrono::milliseconds idleRelease)
    : m_shared(std::make_shared<Shared>())
    , m_worker([shared = m_shared, factory = std::move(engineFactory), idleRelease] {
        runWorker(shared, factory, idleRelease);
    })
    , m_reader([shared = m_shared] { runReader(shared); })
{
    mallopt(M_MMAP_THRESHOLD, kLargeBuffer);
}

BackgroundScreenshotRecognizer::~BackgroundScreenshotRecognizer()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->wake.notify_all();
    m_shared->readerWake.notify_all();
    m_worker.join();
    m_reader.join();
}

QCoro::Task<ScreenshotPicture> BackgroundScreenshotRecognizer::readScreenshot(QString path,
                                                                              CancellationToken cancellation)
{

    auto job = std::make_unique<ReadJob>();
    job->path = std::move(path);
    const CancellationToken::Registration registration =
        cancellation.onCancel([flag = job->cancelled] { *flag = true; });
    QFuture<ScreenshotPicture> future = post(*m_shared, m_shared->readerWake, m_shared->reads, std::move(job));
    ScreenshotPicture picture = co_await future;
    if (cancellation.isCancelled())
        picture = {QImage(), false, false, true};
    co_return picture;
}

QCoro::Task<ScreenshotRecognition> BackgroundScreenshotRecognizer::recognizePositions(QImage image,
                                                                                     CancellationToken cancellation,
                                                                                     PositionScreenshotOCR::PageContext context)
{
    const Outcome outcome = co_await submit(m_shared, std::move(image), true, std::move(cancellation), std::move(context));
    ScreenshotRecognition recognition;
    recognition.positions = outcome.table.positions;
    recognition.unreadRows = outcome.table.unreadRows;
    recognition.listContinues = outcome.table.listContinues;
    recognition.error = outcome.text.error;
    recognition.recognizerMissing = outcome.text.engineMissing;
    recognition.recognizerDamaged = outcome.text.engineDamaged;
    recognition.recognizerAborted = outcome.text.engineAborted;
    recognition.cancelled = outcome.text.stopped;
    QTimer::singleShot(kSettling, [] { returnFreedMemory(); });
    co_return recognition;
}

void BackgroundScreenshotRecognizer::release()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        ++m_shared->latestGeneration; // a recognition still running stops
        m_shared->releaseWanted = true;
    }
    m_shared->wake.notify_one();
    // The editor or review that asked is torn down after this returns: what
    // its widgets held goes back once they are gone too.
    QTimer::singleShot(kSettling, [] { returnFreedMemory(); });
}

QCoro::Task<RecognizedText> BackgroundScreenshotRecognizer::recognizeText(QImage image, CancellationToken cancellation)
{
    const Outcome outcome = co_await submit(m_shared, std::move(image), false, std::move(cancellation));
    co_return outcome.text;
}
