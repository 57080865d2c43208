#pragma once

#include "Foundation/Cancellation.h"
#include "Models/Position.h"
#include "Store/Import/ScreenshotHoldings.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// What reading a screenshot file gives, before any text is read.
struct ScreenshotPicture {
    // Null when the file gave no picture: not a regular file, not an image,
    // refused for its size, or cut too early for anything to show.
    QImage image;
    // Refused before decoding: its header gives more pixels than any
    // screenshot needs.
    bool tooLarge = false;
    // The file's data ends before the picture does (a cut download): what
    // the image shows is only its first part.
    bool incomplete = false;
    // Cancelled before it was read.
    bool cancelled = false;
    // Refused before decoding: far thinner than any screen, so no screenshot.
    bool tooThin = false;
    // Of an incomplete picture, the rows at its top that the file's data
    // reached; none when every row was decoded.
    std::optional<int> decodedRows;
};

// What one recognition of a holdings screenshot gives.
struct ScreenshotRecognition {
    // The holdings read from the picture, top to bottom: name, market value as
    // shown and day change in percent, the code or ticker the row shows as
    // printed (symbol); no quantity or cost price.
    // Empty when nothing usable was found, which is not an error.
    QList<Position> positions;
    // Why recognition itself failed (say, the text models could not be
    // loaded); the positions are then empty.
    std::optional<QString> error;
    // The failure is that no recogniser is installed at all.
    bool recognizerMissing = false;
    // The failure is that the recogniser's files are damaged.
    bool recognizerDamaged = false;
    // The failure is that the recogniser ended (a crash) or hung before it
    // answered; another try may succeed.
    bool recognizerAborted = false;
    // Cancelled, or superseded by a newer call, before it finished.
    bool cancelled = false;
    // Rows of the table that could not be read whole, so are not among the
    // positions, with what was read of them.
    QList<PositionScreenshotOCR::UnreadRow> unreadRows;
    // Whether the holdings list goes on beyond the picture.
    PositionScreenshotOCR::ListContinues listContinues;

    static ScreenshotRecognition failed(QString why) { return {{}, std::move(why)}; }
};

// Reads the holdings in a broker app's screenshot, on this machine only.
// Implemented by the platform layer (Platform/TextRecognition). Both calls
// are awaited on the GUI thread and do their work on threads of their own,
// so the window keeps repainting; cancelling `cancellation` ends either soon
// after, as cancelled.
class ScreenshotTextRecognizer {
public:
    virtual ~ScreenshotTextRecognizer() = default;

    // Decodes a file of this machine. Anything but a regular file (a FIFO,
    // a device) is refused before it is opened, so nothing waits on it.
    virtual QCoro::Task<ScreenshotPicture> readScreenshot(QString path, CancellationToken cancellation) = 0;

    // A newer call supersedes one still running, which then ends cancelled.
    // The page's context (the program's exchange rates, where a cut file's
    // data ended) goes to the table reading; the picture's ink is measured
    // here.
    virtual QCoro::Task<ScreenshotRecognition> recognizePositions(QImage image, CancellationToken cancellation,
                                                                  PositionScreenshotOCR::PageContext context = {}) = 0;

    // No recognition is wanted for now: one still running ends cancelled,
    // and what the recogniser keeps for the next picture is let go.
    virtual void release() {}
};
