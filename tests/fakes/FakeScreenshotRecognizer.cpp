/*
 * Both calls note their input before the first co_await, so a test sees it while the answer is
 * still pending. A wait that is cut short adds to a counter and gives a cancelled result.
 */
#include "fakes/FakeScreenshotRecognizer.h"

using namespace std::chrono_literals;

// No co_await inside a condition: GCC 12 miscompiles one there.
QCoro::Task<ScreenshotPicture> FakeScreenshotRecognizer::readScreenshot(QString path, CancellationToken cancellation)
{
    files.append(path);
    // A set reader answers alone: readDelay, readsIncomplete and cancelledReads play no part.
    if (reader) {
        ScreenshotPicture read = co_await reader(path, cancellation);
        co_return read;
    }
    if (readDelay > 0ms) {
        const bool waited = co_await sleepFor(readDelay, cancellation);
        if (!waited) {
            ++cancelledReads;
            co_return ScreenshotPicture{QImage(), false, false, true};
        }
    }
    const QImage image(path);
    std::optional<int> decodedRows;
    // Half the height, rounded down: 101 rows report 50 as decoded.
    if (readsIncomplete)
        decodedRows = image.height() / 2;
    co_return ScreenshotPicture{image, false, readsIncomplete, false, false, decodedRows};
}

QCoro::Task<ScreenshotRecognition> FakeScreenshotRecognizer::recognizePositions(QImage image,
                                                                               CancellationToken cancellation,
                                                                               PositionScreenshotOCR::PageContext context)
{
    images.append(image);
    contexts.append(std::move(context));
    // Copied and taken off the queue before the wait, so a call made meanwhile gets the next
    // answer, and a cancelled call still uses its own up.
    Answer answer = answers.empty() ? Answer{ScreenshotRecognition::failed(QStringLiteral("nothing scripted"))}
                                    : answers.front();
    if (!answers.empty())
        answers.pop_front();
    if (answer.delay > 0ms) {
        const bool waited = co_await sleepFor(answer.delay, cancellation);
        if (!waited) {
            ++cancelledRecognitions;
            ScreenshotRecognition cancelled;
            cancelled.cancelled = true;
            co_return cancelled;
        }
    }
    co_return answer.result;
}
