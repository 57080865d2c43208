#include "Platform/TextRecognition/PpOcrEngine.h"

#include "Platform/PlatformLog.h"
#include "Platform/TextRecognition/LineReading.h"
#include "Platform/TextRecognition/OnnxFolding.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "Platform/TextRecognition/TextDetection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <opencv2/core/utility.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The detector sees a page at most this many pixels on its long side; pages
// whose text then comes out lower than kSmallText are looked at again, larger.
constexpr int kDetectionSide = 960;
constexpr double kSmallText = 14;
constexpr double kWantedText = 20;
// A page taller than this many times its width is a scrolling capture. Seen
// whole at the detector's size its text would be a few pixels high, so it is
// looked at in bands two widths tall (about a phone screen), overlapping by a
// quarter band. A box less than a quarter of the overlap from a band's cut
// edge may be cut by it: any line up to half the overlap high stands far
// enough from the cuts in one band.
constexpr double kTallPage = 3;
constexpr double kBandWidths = 2;
constexpr int kBandOverlapDivisor = 4;
constexpr int kCutMarginDivisor = 4;
// The detector is set up for one input size at a time, its buffers some 200
// bytes a pixel of its input. A larger look than a 1080p desktop page seen
// whole at its own size is cut into bands, as is one OpenCV cannot take
// (TextDetection::fitsDetector). Bands see less of the page (the detector
// weighs each region by the whole input's means), so a page that fits is
// looked at whole.
constexpr qint64 kMostDetectorPixels = qint64(1920) * 1152;
// A second look at small text cut into bands overlaps them by this many
// pixels of its input (some four lines of text at the wanted height).
constexpr int kSecondLookOverlap = 96;
// Lines are read by up to this many threads at once, each with its net
// (about 27 MB): OpenCV's own threads hardly speed up reading one line, so
// they are kept to one while lines are read. A line costs the same CPU on
// any reader, so each reader up to this many shortens a page; half as many
// took half as long again for no CPU saved.
constexpr int kMostReaders = 8;
// A reader is set up for each this many lines of a page, up to kMostReaders.
constexpr int kLinesPerReader = 8;
// Readers share a page's lines out in runs of about this many.
constexpr int kLinesPerRun = 4;
// Detection shares its few large layers out over this many cores at most:
// more take no less time.
constexpr int kMostDetectionThreads = 4;
// A net set up for one input width is set up again for another: lines are
// padded to a multiple of this and read in order of width.
constexpr int kWidthStep = 32;
// The widest input the recogniser reads a line in (about 27 Han characters);
// wider lines are read in pieces overlapping by two characters.
constexpr int kWidestLine = 1280;
constexpr int kPieceOverlap = 2 * LineReading::kHeight;
// No model is near this large: a larger file is not read in to be checked.
constexpr qint64 kLargestModelFile = qint64(64) * 1024 * 1024;

// The cores this process may run on (its affinity), not the machine's.
int allowedCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// OpenCV's thread count is one setting of the whole process, unsafe to change
// while another thread runs its parallel loops. Detection (a few large layers,
// worth sharing out over the cores) takes this alone and uses every core; all
// other OpenCV work shares it and runs on one thread.
std::shared_mutex &openCvThreads()
{
    static std::shared_mutex threads;
    return threads;
}

class DetectionThreads {
public:
    DetectionThreads()
        : m_lock(openCvThreads())
    {
        cv::setNumThreads(std::min(kMostDetectionThreads, allowedCores()));
    }
    ~DetectionThreads() { cv::setNumThreads(1); }
    DetectionThreads(const DetectionThreads &) = delete;
    DetectionThreads &operator=(const DetectionThreads &) = delete;

private:
    std::unique_lock<std::shared_mutex> m_lock;
};

std::shared_lock<std::shared_mutex> sharedOpenCv()
{
    return std::shared_lock(openCvThreads());
}

// Once, before anything else of OpenCV runs: one thread outside detection.
// Its buffers stay on ordinary pages: a huge page is taken whole from the
// free memory a virtual machine has handed back to its host, which must
// supply it afresh on first touch; a desktop page's first detection then
// took three times as long.
void prepareOpenCv()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::unique_lock lock(openCvThreads());
        cv::setNumThreads(1);
    });
}

struct Blob {
    std::vector<int> shape;
    std::vector<float> data;

    cv::Mat mat() { return cv::Mat(int(shape.size()), shape.data(), CV_32F, data.data()); }
};

// A grey image as the detector takes it: three planes normalised as its
// training was (ImageNet means and spreads).
Blob detectionInput(const cv::Mat &grey)
{
    static constexpr float mean[3] = {0.485f, 0.456f, 0.406f};
    static constexpr float spread[3] = {0.229f, 0.224f, 0.225f};
    Blob blob{{1, 3, grey.rows, grey.cols}, std::vector<float>(size_t(3) * grey.rows * grey.cols)};
    const size_t plane = size_t(grey.rows) * grey.cols;
    for (int y = 0; y < grey.rows; ++y) {
        const uchar *row = grey.ptr<uchar>(y);
        for (int x = 0; x < grey.cols; ++x) {
            const float v = row[x] / 255.0f;
            const size_t at = size_t(y) * grey.cols + x;
            for (int c = 0; c < 3; ++c)
                blob.data[c * plane + at] = (v - mean[c]) / spread[c];
        }
    }
    return blob;
}

// Columns [begin, end) of a line scaled to the recogniser's height, as it
// takes them: three planes in [-1, 1], padded to a multiple of kWidthStep
// with the middle grey its training padded with.
Blob recognitionInput(const cv::Mat &line, const LineReading::Span &span)
{
    const int width = (span.end - span.begin + kWidthStep - 1) / kWidthStep * kWidthStep;
    const int height = LineReading::kHeight;
    Blob blob{{1, 3, height, width}, std::vector<float>(size_t(3) * height * width, 0.0f)};
    const size_t plane = size_t(height) * width;
    for (int y = 0; y < height; ++y) {
        const uchar *row = line.ptr<uchar>(y);
        for (int x = span.begin; x < span.end; ++x) {
            const float v = row[x] / 127.5f - 1.0f;
            const size_t at = size_t(y) * width + (x - span.begin);
            for (int c = 0; c < 3; ++c)
                blob.data[c * plane + at] = v;
        }
    }
    return blob;
}

std::array<cv::Point2f, 4> cornersOf(const TextDetection::Box &box)
{
    std::array<cv::Point2f, 4> corners;
    for (size_t i = 0; i < 4; ++i)
        corners[i] = cv::Point2f(float(box.corners[i].x()), float(box.corners[i].y()));
    return corners;
}

// A box's size as long as its edges, before it is turned upright.
cv::Size straightSize(const std::array<cv::Point2f, 4> &c)
{
    const auto length = [](cv::Point2f a, cv::Point2f b) { return float(cv::norm(a - b)); };
    return {std::max(1, int(std::lround(std::max(length(c[0], c[1]), length(c[3], c[2]))))),
            std::max(1, int(std::lround(std::max(length(c[0], c[3]), length(c[1], c[2])))))};
}

bool standsUp(const cv::Size &straight)
{
    return straight.height >= 1.5 * straight.width;
}

// The pixels beyond a box's bounds that cubic interpolation reads.
constexpr int kInterpolationReach = 3;

// A box's text upright and straight: its corners mapped onto a rectangle as
// long as its edges, turned a quarter when it stands far taller than wide.
// Warped from the part of the page around the box, not the whole page:
// OpenCV's warps refuse a source of 32,767 rows or more, which a long
// capture reaches; the pixels read are the same.
cv::Mat lineImage(const cv::Mat &grey, const TextDetection::Box &box)
{
    std::array<cv::Point2f, 4> from = cornersOf(box);
    const cv::Size size = straightSize(from);
    const QRect around = box.bounds().toAlignedRect().adjusted(-kInterpolationReach, -kInterpolationReach,
                                                                 kInterpolationReach, kInterpolationReach)
                             .intersected(QRect(0, 0, grey.cols, grey.rows));
    for (cv::Point2f &corner : from)
        corner -= cv::Point2f(float(around.x()), float(around.y()));
    const auto width = float(size.width), height = float(size.height);
    const std::array<cv::Point2f, 4> to{cv::Point2f(0, 0), cv::Point2f(width, 0), cv::Point2f(width, height),
                                        cv::Point2f(0, height)};
    cv::Mat line;
    cv::warpPerspective(grey(cv::Rect(around.x(), around.y(), around.width(), around.height())), line,
                        cv::getPerspectiveTransform(from.data(), to.data()), size, cv::INTER_CUBIC,
                        cv::BORDER_REPLICATE);
    if (standsUp(size))
        cv::rotate(line, line, cv::ROTATE_90_COUNTERCLOCKWISE);
    return line;
}

// The grey most of a line's pixels have: its ground.
uchar ground(const cv::Mat &line)
{
    int histogram[256] = {};
    for (int y = 0; y < line.rows; ++y) {
        const uchar *row = line.ptr<uchar>(y);
        for (int x = 0; x < line.cols; ++x)
            ++histogram[row[x]];
    }
    const int half = (line.rows * line.cols + 1) / 2;
    int seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[level];
        if (seen >= half)
            return uchar(level);
    }
    return 255;
}

// A line the recogniser enlarges twice or more.
bool isSmallLine(int rows) { return rows * 2 < LineReading::kHeight; }

// Room on either side in the line's own ground: a sign at the very edge of
// its box (a long dash before a figure) is otherwise often left unread, and
// on a small line a thin dash touching the figure needs half the line's
// height of it.
int marginOf(int rows)
{
    return std::max(1, isSmallLine(rows) ? rows / 2 : rows / 4);
}

// A line less than half the recogniser's height (enlarged twice or more)
// has its dark ink on a light ground stretched so that ink reaching
// kInkDepth of the way from the ground to its darkest pixel is black. Such
// small text (a serif at 12 px, coloured) is drawn in strokes of a pixel or
// less whose grey is far from the ink's; a short dash then comes out so faint
// at the recogniser's height that it reads as nothing. Larger text keeps its
// greys: made bolder, its dense characters read worse.
constexpr double kInkDepth = 0.65;

void deepenInk(cv::Mat &line, uchar groundLevel)
{
    if (!isSmallLine(line.rows))
        return;
    double darkest = 0, lightest = 0;
    cv::minMaxLoc(line, &darkest, &lightest);
    const double depth = groundLevel - darkest;
    // Hardly anything but ground, or light ink on a darker ground: left as it is.
    if (depth <= 8 || depth < lightest - groundLevel)
        return;
    const double gain = 255.0 / (kInkDepth * depth);
    line.convertTo(line, CV_8U, gain, 255.0 - groundLevel * gain);
}

cv::Mat withMargin(const cv::Mat &line)
{
    cv::Mat upright;
    const int margin = marginOf(line.rows);
    const uchar groundLevel = ground(line);
    cv::copyMakeBorder(line, upright, 0, 0, margin, margin, cv::BORDER_CONSTANT, cv::Scalar(groundLevel));
    deepenInk(upright, groundLevel);
    return upright;
}

// The width of a line with its margin at the recogniser's height.
int scaledWidth(int columns, int rows)
{
    return std::max(LineReading::kStep, int(std::ceil(double(columns) * LineReading::kHeight / rows)));
}

// The input width, in steps of kWidthStep, a box's line is read at (its first
// piece's, for a line read in pieces).
int paddedSteps(const TextDetection::Box &box)
{
    const cv::Size straight = straightSize(cornersOf(box));
    const cv::Size upright = standsUp(straight) ? cv::Size(straight.height, straight.width) : straight;
    const int width = std::min(kWidestLine, scaledWidth(upright.width + 2 * marginOf(upright.height), upright.height));
    return (width + kWidthStep - 1) / kWidthStep;
}

double medianHeight(const std::vector<TextDetection::Box> &boxes)
{
    std::vector<double> heights;
    for (const TextDetection::Box &box : boxes)
        heights.push_back(box.bounds().height());
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

enum class FileCheck { ok, missing, damaged };

// A model file's bytes, read whole and checked against its digest before
// anything parses them.
FileCheck checkedFile(const QString &path, const QByteArray &digest, QByteArray &bytes, QString &why)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        why = u"text recognition model missing: "_s + path;
        return FileCheck::missing;
    }
    QFile file(path);
    if (info.size() > kLargestModelFile) {
        why = u"text recognition model damaged: "_s + path + u" is far larger than any model"_s;
        return FileCheck::damaged;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        why = u"text recognition model unreadable: "_s + path + u": "_s + file.errorString();
        return FileCheck::missing;
    }
    bytes = file.read(info.size() + 1);
    const QByteArray actual = QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex();
    if (actual != digest) {
        why = u"text recognition model damaged: "_s + path + u" has BLAKE2b-256 "_s + QString::fromLatin1(actual)
            + u", not the built-in "_s + QString::fromLatin1(digest);
        return FileCheck::damaged;
    }
    return FileCheck::ok;
}

} // namespace

struct PpOcrEngine::Models {
    // Set up for each input size it is given in turn.
    cv::dnn::Net detector;
    QByteArray recognitionModel; // the file, for each reader's own copy of the net
    // One recogniser per reading thread (a net serves one thread at a time),
    // readerCount() of them, parsed when a page first needs them.
    std::vector<cv::dnn::Net> recognisers;
    QStringList dictionary;
    QString dictionaryPath;
    std::optional<QString> unfit; // why the dictionary does not fit the model, once known

    // Readers' nets are parsed on threads of their own while the engine goes
    // on (the first page's detection, the first reader's reading): parsing a
    // model runs none of OpenCV's parallel loops, so it may overlap them.
    // readerLoaders[r] sets up recognisers[r], the first readersStarted of them.
    std::vector<std::thread> readerLoaders;
    size_t readersStarted = 0;
    std::mutex failing;
    std::exception_ptr loadFailure;

    Models() = default;
    Models(const Models &) = delete;
    Models &operator=(const Models &) = delete;
    ~Models()
    {
        for (std::thread &loader : readerLoaders) {
            if (loader.joinable())
                loader.join();
        }
    }

    static cv::dnn::Net parsed(const QByteArray &model)
    {
        cv::dnn::Net net = cv::dnn::readNetFromONNX(model.constData(), size_t(model.size()));
        // OpenCV 4.6's fused detector keeps something of the first input's
        // size, so a page of another size came out blank; fusion also makes
        // a net's first run (its set-up) slower than it saves.
        net.enableFusion(false);
        return net;
    }

    std::thread loader(cv::dnn::Net &net, const QByteArray &model)
    {
        return std::thread([this, &net, &model] {
            try {
                net = parsed(model);
            } catch (...) {
                const std::lock_guard lock(failing);
                loadFailure = std::current_exception();
            }
        });
    }

    // The detector at once, the first reader's net beside the first detection.
    void startLoading(const QByteArray &detectionModel)
    {
        detector = parsed(detectionModel);
        recognisers.resize(size_t(readerCount()));
        readerLoaders.resize(recognisers.size());
        startReaders(1);
    }

    // Readers up to `count` (at most readerCount()) have their nets parsed or under way.
    void startReaders(size_t count)
    {
        for (; readersStarted < std::min(count, recognisers.size()); ++readersStarted)
            readerLoaders[readersStarted] = loader(recognisers[readersStarted], recognitionModel);
    }

    void rethrowLoadFailure()
    {
        const std::lock_guard lock(failing);
        if (loadFailure)
            std::rethrow_exception(std::exchange(loadFailure, nullptr));
    }

    void waitForReader(size_t reader)
    {
        if (reader < readerLoaders.size() && readerLoaders[reader].joinable())
            readerLoaders[reader].join();
        rethrowLoadFailure();
    }

    // Why the dictionary does not fit the recogniser, if it does not: it
    // would read other characters than the model means, without a word.
    std::optional<QString> dictionaryMisfit()
    {
        if (!unfit) {
            waitForReader(0);
            const int classes = classCount(recognisers.front());
            unfit = classes == dictionary.size() + 2
                ? QString()
                : u"text recognition dictionary "_s + dictionaryPath + u" has "_s + QString::number(dictionary.size())
                    + u" characters for a model of "_s + QString::number(classes) + u" classes"_s;
        }
        return unfit->isEmpty() ? std::nullopt : unfit;
    }

    // The detector set up for the smallest input, so the buffers of a page's
    // sizes go before its lines are read: a page's peak is then its
    // detection's or its reading's, not both.
    void shrinkDetector()
    {
        Blob tiny{{1, 3, 32, 32}, std::vector<float>(size_t(3) * 32 * 32, 0.0f)};
        detector.setInput(tiny.mat());
        detector.forward();
    }

    // The boxes of a page or band, looked at `scale` times its size, in its pixels.
    std::vector<TextDetection::Box> detect(const cv::Mat &grey, double scale)
    {
        const QSize size = TextDetection::inputSize(QSize(grey.cols, grey.rows), scale);
        cv::Mat scaled;
        cv::resize(grey, scaled, cv::Size(size.width(), size.height()), 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
        Q_ASSERT(TextDetection::fitsDetector(size));
        Blob input = detectionInput(scaled);
        detector.setInput(input.mat());
        const cv::Mat output = detector.forward();
        const cv::Mat probability(size.height(), size.width(), CV_32F, const_cast<float *>(output.ptr<float>()));
        return TextDetection::boxes(probability, double(grey.cols) / size.width(), double(grey.rows) / size.height());
    }

    // The boxes of a page's bands, each looked at `scale` times its size, as
    // the page's own (TextDetection::joinBands); `reuse` those of a band
    // already looked at so. Empty once `stop` says so.
    std::vector<TextDetection::Box> detectBands(const cv::Mat &grey, const std::vector<TextDetection::Band> &bands,
                                                double scale, double margin, const std::function<bool()> &stop,
                                                std::optional<std::pair<TextDetection::Band, std::vector<TextDetection::Box>>> reuse = {})
    {
        std::vector<std::vector<TextDetection::Box>> found;
        for (const TextDetection::Band &band : bands) {
            if (stop())
                return {};
            if (reuse && reuse->first == band) {
                found.push_back(std::move(reuse->second));
                reuse.reset();
                continue;
            }
            std::vector<TextDetection::Box> boxes = detect(grey.rowRange(band.top, band.bottom), scale);
            for (TextDetection::Box &box : boxes) {
                for (QPointF &corner : box.corners)
                    corner.ry() += band.top;
            }
            found.push_back(std::move(boxes));
        }
        return TextDetection::joinBands(bands, found, margin);
    }

    // The boxes of a whole page, at the scale of its text.
    std::vector<TextDetection::Box> detectPage(const cv::Mat &grey, const std::function<bool()> &stop)
    {
        const bool tall = grey.rows > kTallPage * grey.cols;
        const int screen = tall ? int(std::lround(kBandWidths * grey.cols)) : grey.rows;
        const double fit = std::min(1.0, double(kDetectionSide) / std::max(grey.cols, screen));
        std::vector<TextDetection::Box> first = detect(grey.rowRange(0, screen), fit);
        // Small text on a large page (a desktop at one pixel a point) is looked at again, enlarged.
        double scale = fit;
        const double height = medianHeight(first) * fit;
        if (height > 0 && height < kSmallText && fit < 1)
            scale = std::min(1.0, fit * kWantedText / height);
        if (stop() || (!tall && scale == fit))
            return first;
        // The page's rows of `input` rows of the detector's input at that scale, or fewer.
        const auto pageRows = [scale](int input) { return int(std::floor((input + 15) / scale)); };
        const int inputWidth = TextDetection::inputSize(QSize(grey.cols, 1), scale).width();
        const int mostRows = pageRows(TextDetection::tallestInput(inputWidth, kMostDetectorPixels));
        if (!tall) {
            // Looked at again whole; in bands where the page is larger than the detector takes at once.
            const int overlap = std::min(pageRows(kSecondLookOverlap), mostRows / 2);
            return detectBands(grey, TextDetection::bands(grey.rows, mostRows, overlap), scale,
                               double(overlap) / kCutMarginDivisor, stop);
        }
        // A scrolling capture: every band at the scale of the text on its first screen.
        const int bandHeight = std::min(screen, mostRows);
        const int overlap = bandHeight / kBandOverlapDivisor;
        const std::vector<TextDetection::Band> bands = TextDetection::bands(grey.rows, bandHeight, overlap);
        std::optional<std::pair<TextDetection::Band, std::vector<TextDetection::Box>>> reuse;
        if (scale == fit && bandHeight == screen)
            reuse.emplace(TextDetection::Band{0, screen}, std::move(first));
        return detectBands(grey, bands, scale, double(overlap) / kCutMarginDivisor, stop, std::move(reuse));
    }

    // The characters of a line with its margin (withMargin).
    QList<LineReading::Character> read(cv::dnn::Net &recogniser, const cv::Mat &upright) const
    {
        const int width = scaledWidth(upright.cols, upright.rows);
        cv::Mat scaled;
        cv::resize(upright, scaled, cv::Size(width, LineReading::kHeight), 0, 0,
                   upright.rows > LineReading::kHeight ? cv::INTER_AREA : cv::INTER_LINEAR);
        const QList<LineReading::Span> spans = LineReading::pieces(width, kWidestLine, kPieceOverlap);
        QList<QList<LineReading::Character>> read;
        for (const LineReading::Span &span : spans) {
            Blob input = recognitionInput(scaled, span);
            recogniser.setInput(input.mat());
            const cv::Mat output = recogniser.forward();
            read.append(LineReading::decode(output.ptr<float>(), output.size[1], output.size[2], dictionary, span.begin));
        }
        return LineReading::joined(spans, read);
    }

    // How many classes the recogniser tells apart: the blank, the
    // dictionary's characters and the space, if the two fit.
    static int classCount(cv::dnn::Net &recogniser)
    {
        Blob blank{{1, 3, LineReading::kHeight, kWidthStep},
                   std::vector<float>(size_t(3) * LineReading::kHeight * kWidthStep, 1.0f)};
        recogniser.setInput(blank.mat());
        const cv::Mat output = recogniser.forward();
        return output.dims == 3 ? output.size[2] : 0;
    }

    // Every box's characters, read by up to readerCount() threads; empty once
    // `stop` answers true.
    std::vector<QList<LineReading::Character>> readAll(const cv::Mat &grey, const std::vector<TextDetection::Box> &boxes,
                                                       const std::function<bool()> &stop)
    {
        std::vector<QList<LineReading::Character>> lines(boxes.size());
        std::vector<size_t> order(boxes.size());
        std::vector<int> widths;
        for (size_t i = 0; i < boxes.size(); ++i) {
            widths.push_back(paddedSteps(boxes[i]));
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return widths[a] < widths[b]; });
        // How many groups of `per` lines the page's lines make, the last one short.
        const auto groupsOf = [&](int per) { return (boxes.size() + size_t(per) - 1) / size_t(per); };
        const size_t readers = std::min(recognisers.size(), groupsOf(kLinesPerReader));
        startReaders(readers);
        // Readers take runs of a few lines next in width, each reader the next
        // run as it is free: a new width costs a little, and a reader held up
        // by other work on its core delays the page by one short run at most.
        QList<int> costs;
        for (const size_t line : order)
            costs.append(widths[line]);
        const size_t runCount = std::max(2 * readers, groupsOf(kLinesPerRun));
        const QList<LineReading::Span> runs = LineReading::shares(costs, int(runCount));
        std::atomic<qsizetype> next{0};
        std::atomic_bool stopped{false};
        std::mutex failingReader;
        std::exception_ptr failure;
        const auto work = [&](size_t reader) {
            try {
                // A reader starts once its net is parsed; those ready first take more runs.
                waitForReader(reader);
                cv::dnn::Net &recogniser = recognisers[reader];
                for (qsizetype run = next++; run < runs.size() && !stopped; run = next++) {
                    for (int k = runs[run].begin; k < runs[run].end; ++k) {
                        if (stopped || stop()) {
                            stopped = true;
                            return;
                        }
                        lines[order[k]] = read(recogniser, withMargin(lineImage(grey, boxes[order[k]])));
                    }
                }
            } catch (...) {
                // Caught on every thread: an escape from a reader thread would end the program.
                const std::lock_guard lock(failingReader);
                failure = std::current_exception();
                stopped = true;
            }
        };
        std::vector<std::thread> helpers;
        for (size_t r = 1; r < readers; ++r)
            helpers.emplace_back(work, r);
        if (readers > 0)
            work(0);
        for (std::thread &helper : helpers)
            helper.join();
        if (failure)
            std::rethrow_exception(failure);
        if (stopped)
            return {};
        return lines;
    }
};

PpOcrEngine::Digests PpOcrEngine::builtDigests()
{
    return {QByteArrayLiteral(TALLYPUP_OCR_DETECTION_BLAKE2B), QByteArrayLiteral(TALLYPUP_OCR_RECOGNITION_BLAKE2B),
            QByteArrayLiteral(TALLYPUP_OCR_DICTIONARY_BLAKE2B)};
}

PpOcrEngine::PpOcrEngine(QString modelDirectory, Digests digests)
    : m_directory(std::move(modelDirectory))
    , m_digests(std::move(digests))
{
}

PpOcrEngine::~PpOcrEngine() = default;

int PpOcrEngine::readerCount()
{
    return std::min(kMostReaders, allowedCores());
}

bool PpOcrEngine::ensureLoaded(RecognizedText &failure)
{
    if (m_models)
        return true;
    prepareOpenCv();
    const QDir folder(m_directory);
    const std::pair<const char *, const QByteArray *> files[] = {
        {detectionModel, &m_digests.detection},
        {recognitionModel, &m_digests.recognition},
        {dictionary, &m_digests.dictionary},
    };
    QByteArray bytes[3];
    for (size_t i = 0; i < 3; ++i) {
        QString why;
        const FileCheck check = checkedFile(folder.filePath(QString::fromLatin1(files[i].first)), *files[i].second,
                                            bytes[i], why);
        if (check != FileCheck::ok) {
            failure.error = why;
            failure.engineMissing = check == FileCheck::missing;
            failure.engineDamaged = check == FileCheck::damaged;
            return false;
        }
    }
    auto models = std::make_unique<Models>();
    // The file as checked, its one-number layers folded away (the same answers, a line read faster).
    models->recognitionModel = OnnxFolding::folded(bytes[1]).value_or(bytes[1]);
    models->dictionary = QString::fromUtf8(bytes[2]).split(u'\n');
    while (!models->dictionary.isEmpty() && models->dictionary.last().isEmpty())
        models->dictionary.removeLast();
    models->dictionaryPath = folder.filePath(QString::fromLatin1(dictionary));
    if (models->dictionary.isEmpty()) {
        failure.error = u"text recognition dictionary empty: "_s + models->dictionaryPath;
        failure.engineDamaged = true;
        return false;
    }
    try {
        models->startLoading(bytes[0]);
    } catch (const cv::Exception &e) {
        // The files are the ones built for, so it is this OpenCV that cannot read them.
        failure.error = u"text recognition models unreadable in "_s + m_directory + u": "_s + QString::fromStdString(e.msg);
        failure.engineMissing = true;
        return false;
    }
    m_models = std::move(models);
    return true;
}

void PpOcrEngine::prepare()
{
    RecognizedText failure;
    ensureLoaded(failure);
}

bool PpOcrEngine::fitsDictionary(RecognizedText &failure)
{
    const std::optional<QString> misfit = m_models->dictionaryMisfit();
    if (misfit) {
        failure.error = misfit;
        failure.engineDamaged = true;
    }
    return !misfit;
}

namespace {

QImage greyImage(const QImage &image)
{
    return image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

cv::Mat greyMat(const QImage &grey)
{
    return cv::Mat(grey.height(), grey.width(), CV_8U, const_cast<uchar *>(grey.constBits()), size_t(grey.bytesPerLine()));
}

} // namespace

RecognizedText PpOcrEngine::readLine(const QImage &line)
{
    RecognizedText result;
    if (!ensureLoaded(result))
        return result;
    const QImage image = greyImage(line);
    try {
        const auto openCv = sharedOpenCv();
        if (!fitsDictionary(result))
            return result;
        const QString text =
            LineReading::text(m_models->read(m_models->recognisers.front(), withMargin(greyMat(image)))).trimmed();
        if (!text.isEmpty())
            result.fragments.append(PositionScreenshotOCR::Fragment::fromPixels(text, QRectF(image.rect()), QSizeF(image.size())));
    } catch (const cv::Exception &e) {
        result.error = u"text recognition failed: "_s + QString::fromStdString(e.msg);
    }
    return result;
}

RecognizedText PpOcrEngine::recognize(const QImage &prepared, const std::function<bool()> &stop)
{
    RecognizedText result;
    // Far thinner than any screen: read in bands two widths tall, it would
    // take minutes to find nothing.
    if (!prepared.isNull() && !ScreenshotImage::hasPageShape(prepared.size())) {
        result.error = u"no page is "_s + QString::number(prepared.width()) + u" × "_s + QString::number(prepared.height());
        return result;
    }
    if (!ensureLoaded(result))
        return result;
    if (stop()) {
        result.stopped = true;
        return result;
    }
    if (prepared.isNull()) {
        result.error = u"no image to read"_s;
        return result;
    }
    const QImage image = greyImage(prepared);
    const cv::Mat grey = greyMat(image);
    try {
        QElapsedTimer clock;
        clock.start();
        std::vector<TextDetection::Box> boxes;
        {
            const DetectionThreads threads;
            boxes = m_models->detectPage(grey, stop);
            m_models->shrinkDetector();
        }
        qCDebug(lcPlatform) << "recognising" << image.size() << "in" << boxes.size() << "text boxes found in"
                            << clock.restart() << "ms";
        const auto openCv = sharedOpenCv();
        if (!boxes.empty() && !fitsDictionary(result))
            return result;
        const std::vector<QList<LineReading::Character>> lines = m_models->readAll(grey, boxes, stop);
        if (lines.size() != boxes.size()) {
            result.stopped = true;
            return result;
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            const QString text = LineReading::text(lines[i]).trimmed();
            if (text.isEmpty() || LineReading::meanProbability(lines[i]) < kLeastProbability)
                continue;
            result.fragments.append(PositionScreenshotOCR::Fragment::fromPixels(text, boxes[i].bounds(), QSizeF(image.size())));
        }
        qCDebug(lcPlatform) << "read them in" << clock.elapsed() << "ms";
    } catch (const cv::Exception &e) {
        result.fragments.clear();
        result.error = u"text recognition failed: "_s + QString::fromStdString(e.msg);
        return result;
    }
    if (stop())
        result.stopped = true;
    return result;
}
