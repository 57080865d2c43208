#pragma once

#include "Platform/TextRecognition/TextRecognitionEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// PaddleOCR's PP-OCRv4 models (data/ocr-models) on OpenCV's DNN module: the
// detector finds the text boxes of a page, the recogniser reads each box as a
// line. Loads them on the first image and keeps them; used from one thread at
// a time. The program runs it in its recogniser's process (RecognizerMain.cpp).
class PpOcrEngine final : public TextRecognitionEngine {
public:
    static constexpr char detectionModel[] = "text-detection.onnx";
    static constexpr char recognitionModel[] = "text-recognition.onnx";
    static constexpr char dictionary[] = "ppocr_keys_v1.txt";

    // The BLAKE2b-256 digest (hex) each of the three files must have: OpenCV
    // is handed no other file, since a damaged model can crash it.
    struct Digests {
        QByteArray detection;
        QByteArray recognition;
        QByteArray dictionary;
    };
    // Those of the models this program was built with (data/ocr-models/ocr-models.b2).
    static Digests builtDigests();

    // modelDirectory: the folder holding the three files above.
    explicit PpOcrEngine(QString modelDirectory, Digests digests = builtDigests());
    ~PpOcrEngine() override;

    RecognizedText recognize(const QImage &prepared, const std::function<bool()> &stop) override;
    // Checks and parses the models ahead of the first image; a failure is
    // said again by the image.
    void prepare() override;

    // The text of an image of one line (grey, dark on light), read whole
    // however wide; error set when the models cannot be loaded.
    RecognizedText readLine(const QImage &line);

    // Lines whose mean character probability is below this are noise, not text.
    static constexpr float kLeastProbability = 0.5f;

    // How many threads read a page's lines at most: the cores this process
    // may run on, at most four. A page sets up one for each eight lines.
    static int readerCount();

private:
    struct Models;
    bool ensureLoaded(RecognizedText &failure);
    // Whether the dictionary fits the recogniser (once it is set up); failure says why not.
    bool fitsDictionary(RecognizedText &failure);

    QString m_directory;
    Digests m_digests;
    std::unique_ptr<Models> m_models;
};
