/*
 * Checks the recogniser that reads screenshots on a worker thread, with a fake engine supplied
 * through its factory. A test starts a call on the GUI thread, the worker runs FakeEngine, and
 * await() keeps the event loop going until the coroutine resumes. The shared EngineLog works both
 * ways: tests set its flags to choose the engine's answer, and read its counters to see what the
 * engine was asked. While holding is set the engine stays busy until it is told to stop, which
 * lets tests cancel, supersede, release or destroy in the middle of work.
 */
#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// An engine that reads one holding, and waits to be let go first when asked
// to, so a test decides from the GUI thread when the work ends.
struct EngineLog {
    // Atomic because the worker uses these while the GUI thread reads or changes them.
    std::atomic_int enginesMade{0};
    std::atomic_int calls{0};
    std::atomic_int releases{0};
    std::atomic_int prepares{0};
    std::atomic_bool aborting{false};
    std::atomic_bool holding{false};
    std::atomic<Qt::HANDLE> thread{nullptr};
    // Not atomic, so it has to be set before the call whose engine run reads it.
    std::optional<QString> error;
};

class FakeEngine final : public TextRecognitionEngine {
public:
    explicit FakeEngine(EngineLog &log) : m_log(log) { ++m_log.enginesMade; }

    RecognizedText recognize(const QImage &prepared, const std::function<bool()> &stop) override
    {
        ++m_log.calls;
        m_log.thread = QThread::currentThreadId();
        // The tests hand in RGB32 pictures, so this holds only if the recogniser converts them
        // before the engine sees them.
        EXPECT_EQ(prepared.format(), QImage::Format_Grayscale8);
        // Asking stop() on every round lets a held engine end when its call is cancelled or
        // released. Without it the worker would stay here until the test cleared holding.
        while (m_log.holding && !stop())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        RecognizedText text;
        // A stop outranks the other outcomes, even if holding was cleared in the meantime. Then
        // come a set error, an abort and, by default, one row.
        if (stop())
            text.stopped = true;
        else if (m_log.error)
            text.error = m_log.error;
        else if (m_log.aborting)
            text = {{}, u"ended by signal 11"_s, false, false, false, true};
        else
            text.fragments = {{u"招商银行 12,345.60 +1.23%"_s, QRectF(0.05, 0.8, 0.9, 0.02)}};
        return text;
    }

    void prepare() override { ++m_log.prepares; }
    void release() override { ++m_log.releases; }

private:
    EngineLog &m_log;
};

// The fake engine does not look at the pixels, so a small black picture will do.
QImage screenshot()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

class BackgroundScreenshotRecognizerTest : public ::testing::Test {
protected:
    // Declared before the recogniser and therefore destroyed after it: the engine keeps a
    // reference to this log and may still write to it while the recogniser goes away.
    EngineLog log;
    // Long enough that no test sees the engine let go while it works with it.
    static constexpr std::chrono::milliseconds kIdle{1500};
    // Held by pointer so that a test can destroy it while a call is pending.
    std::unique_ptr<BackgroundScreenshotRecognizer> recognizer = std::make_unique<BackgroundScreenshotRecognizer>(
        [this] { return std::make_unique<FakeEngine>(log); }, kIdle);

    // Awaits a recognition the way the store does, noting where it resumed.
    ScreenshotRecognition await(QCoro::Task<ScreenshotRecognition> task)
    {
        ScreenshotRecognition result;
        // The closure is a temporary that lives to the end of this statement. waitFor returns only
        // when the coroutine is done, so the captured references stay valid across the co_await.
        QCoro::waitFor([&]() -> QCoro::Task<> {
            result = co_await std::move(task);
            resumedOn = QThread::currentThread();
        }());
        return result;
    }

    QThread *resumedOn = nullptr;
};

TEST_F(BackgroundScreenshotRecognizerTest, theGuiThreadRunsOnWhileTheWorkerReads)
{
    log.holding = true;
    int ticks = 0;
    // The engine lets go only when the GUI thread's timer fires: recognising on
    // the GUI thread would never end.
    QTimer::singleShot(0, [&] {
        ++ticks;
        log.holding = false;
    });
    const ScreenshotRecognition result = await(recognizer->recognizePositions(screenshot(), {}));

    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(resumedOn, QThread::currentThread());
    EXPECT_NE(log.thread.load(), QThread::currentThreadId());
    ASSERT_EQ(result.positions.size(), 1);
    // The engine's one fragment reads "招商银行 12,345.60 +1.23%": the text before the figures becomes
    // the name, and 12,345.60 without its grouping becomes the value 12345.6.
    EXPECT_EQ(result.positions.at(0).name, u"招商银行"_s);
    EXPECT_EQ(result.positions.at(0).value, 12345.6);
    EXPECT_FALSE(result.error || result.cancelled);
}

TEST_F(BackgroundScreenshotRecognizerTest, thePagesContextGoesToTheTableReading)
{
    // The file's data ended above the engine's one row: the row is named as cut, not read whole.
    PositionScreenshotOCR::PageContext context;
    // The fake row's rectangle starts at y = 0.80 and is 0.02 high, so it ends at 0.82 and 0.81
    // falls within it. With the default context of the other tests the same row is read whole.
    context.decodedDown = 0.81;
    const ScreenshotRecognition result = await(recognizer->recognizePositions(screenshot(), {}, context));
    EXPECT_TRUE(result.positions.isEmpty());
    ASSERT_EQ(result.unreadRows.size(), 1);
    EXPECT_EQ(result.unreadRows.first().name, u"招商银行"_s);
    EXPECT_EQ(result.unreadRows.first().cause, PositionScreenshotOCR::UnreadCause::cutByEdge);
    EXPECT_TRUE(result.listContinues.below);
}

TEST_F(BackgroundScreenshotRecognizerTest, oneEngineOnOneWorkerServesEveryCall)
{
    await(recognizer->recognizePositions(screenshot(), {}));
    // Copied now, because the second call writes the field again.
    const Qt::HANDLE first = log.thread;
    await(recognizer->recognizePositions(screenshot(), {}));
    EXPECT_EQ(log.enginesMade, 1);
    EXPECT_EQ(log.calls, 2);
    EXPECT_EQ(log.thread.load(), first);
}

TEST_F(BackgroundScreenshotRecognizerTest, aNewerCallSupersedesTheOneRunning)
{
    log.holding = true;
    // A QCoro task starts running when it is called, not when it is awaited, so the second call is
    // made while the first is pending. Holding keeps the first from finishing with a row before
    // that.
    QCoro::Task<ScreenshotRecognition> older = recognizer->recognizePositions(screenshot(), {});
    QCoro::Task<ScreenshotRecognition> newer = recognizer->recognizePositions(screenshot(), {});
    const ScreenshotRecognition first = await(std::move(older));
    EXPECT_TRUE(first.cancelled);
    EXPECT_TRUE(first.positions.isEmpty());

    log.holding = false;
    const ScreenshotRecognition second = await(std::move(newer));
    EXPECT_FALSE(second.cancelled);
    EXPECT_EQ(second.positions.size(), 1);
}

TEST_F(BackgroundScreenshotRecognizerTest, cancellingEndsTheCallCancelled)
{
    log.holding = true;
    CancellationSource source;
    // The timer fires once await() runs the event loop, which is after the call has been made.
    QTimer::singleShot(0, [&] { source.cancel(); });
    const ScreenshotRecognition result = await(recognizer->recognizePositions(screenshot(), source.token()));
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.positions.isEmpty());

    // Cancelled before it starts: the engine is not even asked.
    CancellationSource early;
    early.cancel();
    log.holding = false;
    // The cancelled call above may have been counted itself, so the check compares with a snapshot
    // instead of a fixed number.
    const int calls = log.calls;
    EXPECT_TRUE(await(recognizer->recognizePositions(screenshot(), early.token())).cancelled);
    EXPECT_EQ(log.calls, calls);
}

TEST_F(BackgroundScreenshotRecognizerTest, goingAwayEndsPendingCallsCancelled)
{
    log.holding = true;
    // Destroys the recogniser while its call is awaited. The coroutine still has to resume, with a
    // cancelled result, or await() would not return.
    QTimer::singleShot(0, [&] { recognizer.reset(); });
    const ScreenshotRecognition result = await(recognizer->recognizePositions(screenshot(), {}));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(recognizer, nullptr);
}

TEST_F(BackgroundScreenshotRecognizerTest, aFileIsReadOffTheGuiThreadNeverBehindARecognition)
{
    log.holding = true;
    QCoro::Task<ScreenshotRecognition> recognising = recognizer->recognizePositions(screenshot(), {});
    // Makes sure the engine is inside recognize() before the file is read; otherwise the read
    // might simply get in ahead of it and prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.calls == 1; }, 5000));
    // The process id keeps test processes that run side by side from sharing a file.
    const QString path =
        QDir(QDir::tempPath()).filePath(u"tallypup-read-%1.png"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(screenshot().save(path));
    // The guard removes the file even when a failing ASSERT leaves the test early.
    const auto removed = qScopeGuard([&] { QFile::remove(path); });

    ScreenshotPicture picture;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        picture = co_await recognizer->readScreenshot(path, {});
        resumedOn = QThread::currentThread();
    }());
    EXPECT_EQ(picture.image.size(), screenshot().size()) << "read while the engine still holds";
    EXPECT_FALSE(picture.cancelled || picture.incomplete || picture.tooLarge);
    EXPECT_EQ(resumedOn, QThread::currentThread());

    CancellationSource early;
    early.cancel();
    const ScreenshotPicture cancelled = QCoro::waitFor(recognizer->readScreenshot(path, early.token()));
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_TRUE(cancelled.image.isNull());

    // The recognition begun at the top must still deliver its row: neither the file read nor the
    // cancelled one may supersede it.
    log.holding = false;
    EXPECT_EQ(await(std::move(recognising)).positions.size(), 1);
}

TEST_F(BackgroundScreenshotRecognizerTest, readingAFileSetsTheEngineUpAheadOfItsPicture)
{
    const QString path =
        QDir(QDir::tempPath()).filePath(u"tallypup-ahead-%1.png"_s.arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(screenshot().save(path));
    const auto removed = qScopeGuard([&] { QFile::remove(path); });
    QCoro::waitFor(recognizer->readScreenshot(path, {}));
    // Polled, since the finished read does not tell whether the engine has been set up yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.prepares == 1; }, 5000));
    EXPECT_EQ(log.enginesMade, 1);
    EXPECT_EQ(log.calls, 0);

    EXPECT_EQ(await(recognizer->recognizePositions(screenshot(), {})).positions.size(), 1);
    EXPECT_EQ(log.enginesMade, 1) << "the engine set up ahead reads the picture";
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.releases == 1; }, int(kIdle.count()) * 3))
        << "and lets go once idle, as after any picture";
}

TEST_F(BackgroundScreenshotRecognizerTest, noPictureFindsNothingWithoutError)
{
    const ScreenshotRecognition result = await(recognizer->recognizePositions(QImage(), {}));
    EXPECT_TRUE(result.positions.isEmpty());
    EXPECT_FALSE(result.error || result.cancelled);
    EXPECT_EQ(log.calls, 0);
}

TEST_F(BackgroundScreenshotRecognizerTest, theEngineLetsGoOnceIdleAndIsSetUpAgainForTheNextPicture)
{
    await(recognizer->recognizePositions(screenshot(), {}));
    EXPECT_EQ(log.releases, 0) << "kept for a second picture soon after";
    // Waits up to three idle times, 4500 ms, which leaves slack over the 1500 ms after which the
    // release is due.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.releases == 1; }, int(kIdle.count()) * 3));
    // Another two idle times, 3000 ms, would bring a repeated release to light.
    QTest::qWait(int(kIdle.count()) * 2);
    EXPECT_EQ(log.releases, 1) << "nothing more to let go of until it works again";

    EXPECT_EQ(await(recognizer->recognizePositions(screenshot(), {})).positions.size(), 1);
    // Letting go does not discard the engine object: the same one reads the second picture.
    EXPECT_EQ(log.enginesMade, 1);
    EXPECT_EQ(log.calls, 2);
}

TEST_F(BackgroundScreenshotRecognizerTest, releasingEndsTheRecognitionRunningAndLetsGoAtOnce)
{
    log.holding = true;
    QCoro::Task<ScreenshotRecognition> running = recognizer->recognizePositions(screenshot(), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.calls == 1; }, 5000));
    QElapsedTimer clock;
    clock.start();
    recognizer->release();
    EXPECT_TRUE(await(std::move(running)).cancelled);
    // The limit of 1000 ms lies below the idle time of 1500 ms, so a release left to the idle
    // timer would come too late to pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.releases == 1; }, 1000));
    EXPECT_LT(clock.elapsed(), kIdle.count()) << "not left to the idle time";

    log.holding = false;
    EXPECT_EQ(await(recognizer->recognizePositions(screenshot(), {})).positions.size(), 1)
        << "a release is no end: the next picture is read";
}

TEST_F(BackgroundScreenshotRecognizerTest, anEngineThatEndedBeforeItsAnswerIsAnAbortedRecogniser)
{
    log.aborting = true;
    const ScreenshotRecognition result = await(recognizer->recognizePositions(screenshot(), {}));
    // The fake gives an error text and sets just the last flag of RecognizedText. That must arrive
    // as an abort, kept apart from a missing or damaged recogniser.
    EXPECT_TRUE(result.recognizerAborted);
    EXPECT_FALSE(result.recognizerMissing || result.recognizerDamaged || result.cancelled);
    EXPECT_TRUE(result.error.has_value());
    EXPECT_TRUE(result.positions.isEmpty());
}

TEST_F(BackgroundScreenshotRecognizerTest, anEngineFailureIsAnErrorWithoutRows)
{
    log.error = u"models missing"_s;
    const ScreenshotRecognition result = await(recognizer->recognizePositions(screenshot(), {}));
    EXPECT_EQ(result.error, u"models missing"_s);
    EXPECT_TRUE(result.positions.isEmpty());
    EXPECT_FALSE(result.cancelled);
}

} // namespace
