// The text recognition module: Tesseract and everything it links.
#include "Platform/Plugins/PluginEntryPoints.h"
#include "Platform/TextRecognition/TesseractEngine.h"

extern "C" Q_DECL_EXPORT TextRecognitionEngine *tallypup_make_text_recognition_engine(const QString &dataPath)
{
    static_assert(std::is_same_v<decltype(&tallypup_make_text_recognition_engine),
                                 PluginEntryPoints::MakeTextRecognitionEngine>);
    return new TesseractEngine(dataPath);
}
