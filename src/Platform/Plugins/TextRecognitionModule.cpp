// The text recognition module: the PP-OCR engine and OpenCV's DNN module it runs on.
#include "Platform/Plugins/PluginEntryPoints.h"
#include "Platform/TextRecognition/PpOcrEngine.h"

extern "C" Q_DECL_EXPORT TextRecognitionEngine *tallypup_make_text_recognition_engine(const QString &modelDirectory)
{
    static_assert(std::is_same_v<decltype(&tallypup_make_text_recognition_engine),
                                 PluginEntryPoints::MakeTextRecognitionEngine>);
    return new PpOcrEngine(modelDirectory);
}
