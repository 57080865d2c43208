#pragma once

#include <opencv2/core.hpp>

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <array>
#include <vector>

// The text detector's side of recognition: its input size, and the boxes its
// probability map shows (the DB model: each pixel's chance of lying in text,
// the text regions drawn shrunk, so each region found is grown back).
namespace TextDetection {

struct Settings {
    float threshold = 0.3f;    // a pixel is text above this chance
    float boxThreshold = 0.6f; // a region is text when its mean chance is above this
    double unclipRatio = 1.5;  // how far a region grows back, as area / perimeter
    int minimumSide = 3;       // regions thinner than this (map pixels) are noise
    int maximumBoxes = 1000;
};

// A text box in image pixels: its corners clockwise from the top-left one.
struct Box {
    std::array<QPointF, 4> corners;
    float score = 0; // the region's mean text chance

    QRectF bounds() const;
};

// The detector's input for an image: scaled by `scale`, each side rounded to
// a multiple of 32 (at least 32).
QSize inputSize(const QSize &image, double scale);

// Whether the detector may be given an input of that size. OpenCV 4.6's DNN
// module, as Debian builds it, adds up the indices of the detector's last
// layer (a 2 × 2 transposed convolution back to the input's size) in 32-bit
// parts: once a part passes 2^31 the sum lands gigabytes away from the layer's
// buffer, a crash (SIGSEGV) or, where that memory happens to be mapped, a map
// of garbage. An input W wide and H high stays clear of it while
// (2H + 1) · H · W / 4 + W < 2^31: 1600 × 1600 and 1920 × 1440 do,
// 2560 × 1440, 2656 × 1504 and 2880 × 1632 do not.
bool fitsDetector(const QSize &input);

// The tallest input (a multiple of 32, at least 32) of that width that fits
// the detector and holds at most `mostPixels` pixels.
int tallestInput(int width, qint64 mostPixels);

// The boxes of a probability map (CV_32F, the detector's input size), in
// pixels of an image `scaleX` and `scaleY` times the map's size, top to
// bottom and, within a line, left to right.
std::vector<Box> boxes(const cv::Mat &probability, double scaleX, double scaleY, const Settings &settings = {});

// Boxes in reading order: by their top edge, a box left of one that starts
// less than half a line lower coming first.
void sortForReading(std::vector<Box> &boxes);

// Rows [top, bottom) of a page, detected apart from the rest.
struct Band {
    int top = 0;
    int bottom = 0;

    bool operator==(const Band &other) const = default;
};

// How a page `height` rows tall is looked at: whole when it is at most
// `bandHeight`, else in bands that tall, each overlapping the one before by
// `overlap` or more, the last one ending at the page's end (so every band has
// one size).
std::vector<Band> bands(int height, int bandHeight, int overlap);

// The boxes of a page's bands (`found[i]` those of `bands[i]`, in page
// pixels) as the page's own, in reading order. A box within `margin` of a band
// edge that cuts the page may be cut by it, so is left to a band that holds it
// whole; a text found whole by two bands is kept once, from the band where it
// stands furthest from a cut.
std::vector<Box> joinBands(const std::vector<Band> &bands, const std::vector<std::vector<Box>> &found, double margin);

} // namespace TextDetection
