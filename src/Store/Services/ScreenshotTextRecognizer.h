#pragma once

#include "Models/Position.h"

#include <QImage>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// What reading a broker holdings screenshot gives the store.
struct ScreenshotRecognition {
    // The holdings read, top to bottom: each with a new id, its name (unique
    // among the rows), market value and day change in percent; no code,
    // quantity or cost.
    QList<Position> rows;
    // Why recognition itself failed; the rows are then empty. No error and no
    // rows: the image was read but held no complete holding.
    std::optional<QString> error;

    static ScreenshotRecognition failed(QString why) { return {{}, std::move(why)}; }
};

// Text recognition of broker screenshots, implemented on the platform side
// (Tesseract) so the store never links it. The work runs off the GUI thread;
// the task resumes on the GUI thread.
class ScreenshotTextRecognizer {
public:
    virtual ~ScreenshotTextRecognizer() = default;

    virtual QCoro::Task<ScreenshotRecognition> recognizePositions(QImage image) = 0;
};
