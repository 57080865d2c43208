// Tesseract linked in, for the tests and tools; the program loads it as a module.
#include "Platform/TextRecognition/BackgroundScreenshotRecognizer.h"
#include "Platform/TextRecognition/TesseractEngine.h"

std::unique_ptr<BackgroundScreenshotRecognizer> makeTesseractScreenshotRecognizer(const QString &dataPath)
{
    TesseractEngine::limitThreads();
    return std::make_unique<BackgroundScreenshotRecognizer>(
        [dataPath] { return std::make_unique<TesseractEngine>(dataPath); });
}
