#pragma once

#include "Platform/TextRecognition/TextRecognitionEngine.h"

#include <QList>
#include <QString>

#include <memory>

struct RecognizedWord;

namespace tesseract {
class TessBaseAPI;
class ETEXT_DESC;
}

// Tesseract 5 with its LSTM models for simplified Chinese and English; English
// alone reads figures a second time, and the Han script's model the words the
// first reading took for Latin letters alone and, with the general models,
// every cell of Han words once more.
// Loads them on the first image and keeps them; used from one thread at a time.
class TesseractEngine final : public TextRecognitionEngine {
public:
    // dataPath: the tessdata folder; empty: Tesseract's own default.
    explicit TesseractEngine(QString dataPath = {}, QString languages = QStringLiteral("chi_sim+eng"));
    ~TesseractEngine() override;

    RecognizedText recognize(const QImage &prepared, const std::function<bool()> &stop) override;

    // Sets OMP_THREAD_LIMIT=1 for the process, before the first engine loads.
    // Each engine also keeps Tesseract's OpenMP loops on its own thread: the
    // recogniser already runs beside the interface, and OpenMP's spinning
    // helpers cost far more than they gain, the more so on a busy machine.
    static void limitThreads();

private:
    bool ensureLoaded(QString *error);
    void readMissedText(QList<RecognizedWord> &words, const QImage &image, tesseract::ETEXT_DESC &monitor);
    void joinFiguresReadAsLetters(QList<RecognizedWord> &words, const QImage &image, tesseract::ETEXT_DESC &monitor);
    // countersShow: the page's text is large enough that its digits' counters
    // show (FigureInk::mendedByCounters).
    void rereadFigures(QList<RecognizedWord> &words, const QImage &image, bool countersShow,
                       tesseract::ETEXT_DESC &monitor);
    void rereadLatinCells(QList<RecognizedWord> &words, const QImage &image, tesseract::ETEXT_DESC &monitor);
    void rereadHanCells(QList<RecognizedWord> &words, const QImage &image, tesseract::ETEXT_DESC &monitor);

    QString m_dataPath;
    QString m_languages;
    std::unique_ptr<tesseract::TessBaseAPI> m_api; // loaded models, or none yet
    std::unique_ptr<tesseract::TessBaseAPI> m_figures; // English alone, for figures
    std::unique_ptr<tesseract::TessBaseAPI> m_han; // the Han script's model, for Han words and words read as Latin; may be missing
};
