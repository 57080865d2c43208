#pragma once

#include "Foundation/Cancellation.h"
#include "Models/Position.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// What one recognition of a holdings screenshot gives.
struct ScreenshotRecognition {
    // The holdings read from the picture, top to bottom: name, market value as
    // shown and day change in percent; no symbol, quantity or cost price.
    // Empty when nothing usable was found, which is not an error.
    QList<Position> positions;
    // Why recognition itself failed (say, the text models could not be
    // loaded); the positions are then empty.
    std::optional<QString> error;
    // The failure is that no recogniser is installed at all.
    bool recognizerMissing = false;
    // The failure is that the recogniser's files are damaged.
    bool recognizerDamaged = false;
    // Cancelled, or superseded by a newer call, before it finished.
    bool cancelled = false;
    // Rows of the table that could not be read whole, so are not among the
    // positions: by name, or by their change when the name was not read.
    QStringList unreadRows;

    static ScreenshotRecognition failed(QString why) { return {{}, std::move(why)}; }
};

// Reads the holdings in a broker app's screenshot, on this machine only.
// Implemented by the platform layer (Platform/TextRecognition).
class ScreenshotTextRecognizer {
public:
    virtual ~ScreenshotTextRecognizer() = default;

    // Awaited on the GUI thread: the recognition runs on a worker thread and
    // the caller resumes on its own thread, so the window keeps repainting.
    // A newer call supersedes one still running, which then ends cancelled;
    // so does cancelling `cancellation`.
    virtual QCoro::Task<ScreenshotRecognition> recognizePositions(QImage image, CancellationToken cancellation) = 0;
};
