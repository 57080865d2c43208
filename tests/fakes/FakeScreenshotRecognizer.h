#pragma once

#include "Store/Services/ScreenshotTextRecognizer.h"

#include <QImage>
#include <QList>

#include <chrono>
#include <deque>

// Reads whatever it was told to, each answer after its delay on the test's
// clock; without a scripted answer it fails.
class FakeScreenshotRecognizer final : public ScreenshotTextRecognizer {
public:
    struct Answer {
        ScreenshotRecognition result;
        std::chrono::milliseconds delay{0};
    };
    std::deque<Answer> answers;
    // Every picture it was given, in order.
    QList<QImage> images;

    QCoro::Task<ScreenshotRecognition> recognizePositions(QImage image, CancellationToken cancellation) override;
};
