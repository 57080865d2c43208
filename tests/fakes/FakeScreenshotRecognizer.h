#pragma once

#include "Store/Services/ScreenshotTextRecognizer.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <chrono>
#include <functional>
#include <deque>

// Reads whatever it was told to, each answer after its delay on the test's
// clock, or at once when its call is cancelled (then as cancelled); without a
// scripted answer it fails. Files are read as they are (a file that is no
// picture gives none), each after readDelay.
class FakeScreenshotRecognizer final : public ScreenshotTextRecognizer {
public:
    struct Answer {
        ScreenshotRecognition result;
        std::chrono::milliseconds delay{0};
    };
    std::deque<Answer> answers;
    std::chrono::milliseconds readDelay{0};
    // When set, files are read by it instead (say, the platform's own reader).
    std::function<QCoro::Task<ScreenshotPicture>(QString, CancellationToken)> reader;
    // Read as if the file's data ended early, halfway down the picture.
    bool readsIncomplete = false;
    // Every file and picture it was given, in order.
    QStringList files;
    QList<QImage> images;
    // The context each picture came with.
    QList<PositionScreenshotOCR::PageContext> contexts;
    // Calls cancelled before they answered.
    int cancelledReads = 0;
    int cancelledRecognitions = 0;
    // How often it was told to let go of what it keeps.
    int releases = 0;

    QCoro::Task<ScreenshotPicture> readScreenshot(QString path, CancellationToken cancellation) override;
    QCoro::Task<ScreenshotRecognition> recognizePositions(QImage image, CancellationToken cancellation,
                                                          PositionScreenshotOCR::PageContext context = {}) override;
    void release() override { ++releases; }
};
