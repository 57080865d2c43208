#include "Platform/TextRecognition/PpOcrEngine.h"

#include "Platform/PlatformLog.h"
#include "Platform/TextRecognition/LineReading.h"
#include "Platform/TextRecognition/TextDetection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// The detector sees a page at most this many pixels on its long side; pages
// whose text then comes out lower than kSmallText are looked at again, larger.
constexpr int kDetectionSide = 960;
constexpr double kSmallText = 14;
constexpr double kWantedText = 20;
// Lines are read by this many threads at once, each with its net (about
// 27 MB): a line is too small a task for OpenCV to share out well itself, so
// its own threads are kept to one.
constexpr size_t kReaders = 2;
// A net set up for one input width takes a third longer to read one of
// another: lines are padded to a multiple of this and read in order of width.
constexpr int kWidthStep = 32;
// The widest input the recogniser reads a line in (about 27 Han characters);
// wider lines are read in pieces overlapping by two characters.
constexpr int kWidestLine = 1280;
constexpr int kPieceOverlap = 2 * LineReading::kHeight;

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

// A box's text upright and straight: its corners mapped onto a rectangle as
// long as its edges, turned a quarter when it stands far taller than wide.
cv::Mat lineImage(const cv::Mat &grey, const TextDetection::Box &box)
{
    std::array<cv::Point2f, 4> from;
    for (size_t i = 0; i < 4; ++i)
        from[i] = cv::Point2f(float(box.corners[i].x()), float(box.corners[i].y()));
    const auto length = [](cv::Point2f a, cv::Point2f b) { return float(cv::norm(a - b)); };
    const int width = std::max(1, int(std::lround(std::max(length(from[0], from[1]), length(from[3], from[2])))));
    const int height = std::max(1, int(std::lround(std::max(length(from[0], from[3]), length(from[1], from[2])))));
    const std::array<cv::Point2f, 4> to{cv::Point2f(0, 0), cv::Point2f(float(width), 0),
                                        cv::Point2f(float(width), float(height)), cv::Point2f(0, float(height))};
    cv::Mat line;
    cv::warpPerspective(grey, line, cv::getPerspectiveTransform(from.data(), to.data()), cv::Size(width, height),
                        cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    if (height >= 1.5 * width)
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

} // namespace

struct PpOcrEngine::Models {
    cv::dnn::Net detector;
    std::vector<uchar> recognitionModel; // the file, for each reader's own copy of the net
    // One recogniser per reading thread (a net serves one thread at a time),
    // the first loaded with the models, the others with the first page.
    std::vector<cv::dnn::Net> recognisers;
    QStringList dictionary;

    std::vector<TextDetection::Box> detect(const cv::Mat &grey, double scale)
    {
        const QSize size = TextDetection::inputSize(QSize(grey.cols, grey.rows), scale);
        cv::Mat scaled;
        cv::resize(grey, scaled, cv::Size(size.width(), size.height()), 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
        Blob input = detectionInput(scaled);
        detector.setInput(input.mat());
        const cv::Mat output = detector.forward();
        const cv::Mat probability(size.height(), size.width(), CV_32F, const_cast<float *>(output.ptr<float>()));
        return TextDetection::boxes(probability, double(grey.cols) / size.width(), double(grey.rows) / size.height());
    }

    // Room on either side in the line's own ground: a sign at the very edge
    // of its box (a long dash before a figure) is otherwise often left unread.
    static cv::Mat withMargin(const cv::Mat &line)
    {
        cv::Mat upright;
        const int margin = std::max(1, line.rows / 4);
        cv::copyMakeBorder(line, upright, 0, 0, margin, margin, cv::BORDER_CONSTANT, cv::Scalar(ground(line)));
        return upright;
    }

    static int scaledWidth(const cv::Mat &upright)
    {
        return std::max(LineReading::kStep, int(std::ceil(double(upright.cols) * LineReading::kHeight / upright.rows)));
    }

    QList<LineReading::Character> read(cv::dnn::Net &recogniser, const cv::Mat &line) const
    {
        const cv::Mat upright = withMargin(line);
        const int width = scaledWidth(upright);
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

    // Every box's characters, read by up to kReaders threads; empty once
    // `stop` answers true.
    std::vector<QList<LineReading::Character>> readAll(const cv::Mat &grey, const std::vector<TextDetection::Box> &boxes,
                                                       const std::function<bool()> &stop)
    {
        std::vector<QList<LineReading::Character>> lines(boxes.size());
        std::vector<cv::Mat> images;
        std::vector<size_t> order(boxes.size());
        std::vector<int> widths;
        for (size_t i = 0; i < boxes.size(); ++i) {
            images.push_back(lineImage(grey, boxes[i]));
            const int width = std::min(kWidestLine, scaledWidth(withMargin(images.back())));
            widths.push_back((width + kWidthStep - 1) / kWidthStep);
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return widths[a] < widths[b]; });
        const size_t readers = std::min(boxes.size(), kReaders);
        if (recognisers.size() < readers)
            recognisers.resize(readers);
        std::atomic<size_t> next{0};
        std::atomic_bool stopped{false};
        std::mutex failing;
        std::exception_ptr failure;
        const auto work = [&](cv::dnn::Net &recogniser) {
            try {
                if (recogniser.empty())
                    recogniser = cv::dnn::readNetFromONNX(recognitionModel);
                for (size_t k = next++; k < boxes.size() && !stopped; k = next++) {
                    if (stop()) {
                        stopped = true;
                        return;
                    }
                    lines[order[k]] = read(recogniser, images[order[k]]);
                }
            } catch (...) {
                // Caught on every thread: an escape from a reader thread would end the program.
                const std::lock_guard lock(failing);
                failure = std::current_exception();
                stopped = true;
            }
        };
        std::vector<std::thread> helpers;
        for (size_t r = 1; r < readers; ++r)
            helpers.emplace_back(work, std::ref(recognisers[r]));
        if (readers > 0)
            work(recognisers[0]);
        for (std::thread &helper : helpers)
            helper.join();
        if (failure)
            std::rethrow_exception(failure);
        if (stopped)
            return {};
        return lines;
    }
};

PpOcrEngine::PpOcrEngine(QString modelDirectory)
    : m_directory(std::move(modelDirectory))
{
}

PpOcrEngine::~PpOcrEngine() = default;

bool PpOcrEngine::ensureLoaded(RecognizedText &failure)
{
    if (m_models)
        return true;
    const QDir folder(m_directory);
    for (const char *name : {detectionModel, recognitionModel, dictionary}) {
        if (!QFileInfo(folder.filePath(QString::fromLatin1(name))).isFile()) {
            failure.error = u"text recognition model missing: "_s + folder.filePath(QString::fromLatin1(name));
            failure.engineMissing = true;
            return false;
        }
    }
    auto models = std::make_unique<Models>();
    QFile keys(folder.filePath(QString::fromLatin1(dictionary)));
    if (keys.open(QIODevice::ReadOnly))
        models->dictionary = QString::fromUtf8(keys.readAll()).split(u'\n');
    while (!models->dictionary.isEmpty() && models->dictionary.last().isEmpty())
        models->dictionary.removeLast();
    try {
        models->detector = cv::dnn::readNetFromONNX(QFile::encodeName(folder.filePath(QString::fromLatin1(detectionModel))).toStdString());
        QFile recognition(folder.filePath(QString::fromLatin1(recognitionModel)));
        if (!recognition.open(QIODevice::ReadOnly)) {
            failure.error = u"text recognition model unreadable: "_s + recognition.fileName();
            failure.engineMissing = true;
            return false;
        }
        const QByteArray bytes = recognition.readAll();
        models->recognitionModel.assign(bytes.begin(), bytes.end());
        models->recognisers.push_back(cv::dnn::readNetFromONNX(models->recognitionModel));
        // OpenCV 4.6's fused detector keeps something of the first input's
        // size: a page of another size then comes out blank.
        models->detector.enableFusion(false);
        cv::setNumThreads(1);
    } catch (const cv::Exception &e) {
        failure.error = u"text recognition models unreadable in "_s + m_directory + u": "_s + QString::fromStdString(e.msg);
        failure.engineMissing = true;
        return false;
    }
    if (models->dictionary.isEmpty()) {
        failure.error = u"text recognition dictionary empty: "_s + folder.filePath(QString::fromLatin1(dictionary));
        failure.engineMissing = true;
        return false;
    }
    m_models = std::move(models);
    return true;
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
        const QString text = LineReading::text(m_models->read(m_models->recognisers.front(), greyMat(image))).trimmed();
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
        const double fit = std::min(1.0, double(kDetectionSide) / std::max(image.width(), image.height()));
        std::vector<TextDetection::Box> boxes = m_models->detect(grey, fit);
        // Small text on a large page (a desktop at one pixel a point) is looked at again, enlarged.
        const double height = medianHeight(boxes) * fit;
        if (height > 0 && height < kSmallText && fit < 1 && !stop())
            boxes = m_models->detect(grey, std::min(1.0, fit * kWantedText / height));
        qCDebug(lcPlatform) << "recognising" << image.size() << "in" << boxes.size() << "text boxes found in"
                            << clock.restart() << "ms";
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
