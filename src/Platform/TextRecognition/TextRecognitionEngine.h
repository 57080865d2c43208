#pragma once

#include "Store/Import/PositionScreenshotOCR.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The text a recogniser read from one image.
struct RecognizedText {
    QList<PositionScreenshotOCR::Fragment> fragments;
    std::optional<QString> error; // recognition itself failed
    bool stopped = false;         // given up on request before it finished
    bool engineMissing = false;   // no recogniser is installed (error says which)
    bool engineDamaged = false;   // its models are not those it was built with (error says which)
    bool engineAborted = false;   // it ended, or hung and was ended, before it answered (error says how)
};

// A text recogniser. One instance serves one thread at a time and is kept
// for the next image: loading its models is the expensive part.
class TextRecognitionEngine {
public:
    virtual ~TextRecognitionEngine() = default;

    // The text of a prepared image (ScreenshotImage::prepared). `stop` is
    // polled while it works; once it answers true the result is `stopped`.
    virtual RecognizedText recognize(const QImage &prepared, const std::function<bool()> &stop) = 0;

    // Sets up what the next image needs (its models, its process) ahead of
    // it, so the image waits less.
    virtual void prepare() {}

    // Lets go of what it keeps between images (its models, its process);
    // the next image sets them up again.
    virtual void release() {}
};
