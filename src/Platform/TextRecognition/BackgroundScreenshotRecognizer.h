#pragma once

#include "Platform/TextRecognition/TextRecognitionEngine.h"
#include "Store/Services/ScreenshotTextRecognizer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Recognises screenshots on one worker thread of its own, which creates its
// engine on the first image and keeps it for the next; files are read on a
// second thread, so a file never waits behind a recognition. Callers await
// on the GUI thread and resume there. Each recognition is a new generation:
// starting one supersedes the recognitions still queued or running, which
// end cancelled (a running engine is stopped at its next check). The engine
// lets go of what it keeps (TextRecognitionEngine::release) once no picture
// came for a while, or on release(); freed memory goes back to the system
// after each picture.
class BackgroundScreenshotRecognizer final : public ScreenshotTextRecognizer {
public:
    using EngineFactory = std::function<std::unique_ptr<TextRecognitionEngine>()>;

    // How long the engine stays set up after its last picture.
    static constexpr std::chrono::milliseconds kIdleRelease{30'000};

    // The factory runs on the worker thread.
    explicit BackgroundScreenshotRecognizer(EngineFactory engineFactory,
                                            std::chrono::milliseconds idleRelease = kIdleRelease);
    // Ends every pending call as cancelled and waits for the worker to stop.
    ~BackgroundScreenshotRecognizer() override;

    QCoro::Task<ScreenshotPicture> readScreenshot(QString path, CancellationToken cancellation) override;
    QCoro::Task<ScreenshotRecognition> recognizePositions(QImage image, CancellationToken cancellation,
                                                          PositionScreenshotOCR::PageContext context = {}) override;
    void release() override;

    // The text alone, read the same way.
    QCoro::Task<RecognizedText> recognizeText(QImage image, CancellationToken cancellation);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    std::thread m_reader;
};

// The PP-OCR engine with the models of modelDirectory (empty: the sources'
// data/ocr-models), linked in (tests and tools; the program runs it in a
// process of its own, Platform/Plugins/PluginServices.h).
std::unique_ptr<BackgroundScreenshotRecognizer> makePpOcrScreenshotRecognizer(const QString &modelDirectory = {});
