#include "fakes/FakeScreenshotRecognizer.h"

using namespace std::chrono_literals;

QCoro::Task<ScreenshotRecognition> FakeScreenshotRecognizer::recognizePositions(QImage image, CancellationToken)
{
    images.append(image);
    Answer answer = answers.empty() ? Answer{ScreenshotRecognition::failed(QStringLiteral("nothing scripted"))}
                                    : answers.front();
    if (!answers.empty())
        answers.pop_front();
    if (answer.delay > 0ms)
        co_await sleepFor(answer.delay);
    co_return answer.result;
}
