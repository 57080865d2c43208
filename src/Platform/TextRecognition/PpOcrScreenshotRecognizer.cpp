// The PP-OCR engine linked in, for the tests and tools; the program runs it in a process of its own.
#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"
#include "Platform/TextRecognition/PpOcrEngine.h"

std::unique_ptr<BackgroundScreenshotRecognizer> makePpOcrScreenshotRecognizer(const QString &modelDirectory)
{
    const QString directory = modelDirectory.isEmpty() ? QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR) : modelDirectory;
    return std::make_unique<BackgroundScreenshotRecognizer>(
        [directory] { return std::make_unique<PpOcrEngine>(directory); });
}
