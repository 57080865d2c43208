/*
 * Turns a text detector's probability map into text boxes in image pixels, and works out which
 * input sizes and page slices the detector gets. inputSize, tallestInput and bands settle the
 * input; boxes thresholds the map, grows each region back and scales it; joinBands merges the
 * results of overlapping bands. Both boxes and joinBands finish with sortForReading, so their
 * callers get reading order. No state is kept between calls, and joinBands compares boxes with
 * band rows directly, so both must be in page pixels.
 */
#include "Platform/TextRecognition/TextDetection.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace TextDetection {

QRectF Box::bounds() const
{
    // A tilted box can have its extremes at any corner, so all four are looked at.
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF &p : corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QSize inputSize(const QSize &image, double scale)
{
    // Each side is rounded on its own, so the two real scales can differ slightly: at scale 1, 100
    // pixels become 96, and 10 would become 0 but for the floor of 32.
    const auto side = [scale](int pixels) { return std::max(32, int(std::lround(pixels * scale / 32)) * 32); };
    return {side(image.width()), side(image.height())};
}

bool fitsDetector(const QSize &input)
{
    // The product needs 64 bits: 2560 × 1440 gives 2881 * 1440 * 2560 / 4 + 2560 = 2655132160,
    // already past 2^31.
    const qint64 width = input.width(), height = input.height();
    return width > 0 && height > 0 && (2 * height + 1) * height * width / 4 + width < (qint64(1) << 31);
}

int tallestInput(int width, qint64 mostPixels)
{
    // The cap of 1 << 20 keeps the quotient within an int. Width 1600 with 4000000 pixels gives
    // 2500, cut to 2496; the loop then steps down to 1632, the first height that fits.
    int height = std::max(32, int(std::min<qint64>(mostPixels / std::max(1, width), 1 << 20)) / 32 * 32);
    while (height > 32 && !fitsDetector(QSize(width, height)))
        height -= 32;
    return height;
}

namespace {

// A rectangle's corners clockwise from the top-left, and its shorter side.
std::array<cv::Point2f, 4> orderedCorners(const cv::RotatedRect &rect)
{
    std::array<cv::Point2f, 4> p;
    rect.points(p.data());
    // After sorting by x, the first two points are the left side and the last two the right; y
    // then tells top from bottom in each pair.
    std::sort(p.begin(), p.end(), [](const cv::Point2f &a, const cv::Point2f &b) { return a.x < b.x; });
    const auto [topLeft, bottomLeft] = p[0].y <= p[1].y ? std::pair{p[0], p[1]} : std::pair{p[1], p[0]};
    const auto [topRight, bottomRight] = p[2].y <= p[3].y ? std::pair{p[2], p[3]} : std::pair{p[3], p[2]};
    return {topLeft, topRight, bottomRight, bottomLeft};
}

float shorterSide(const cv::RotatedRect &rect)
{
    return std::min(rect.size.width, rect.size.height);
}

// The mean chance inside a rectangle of the map.
float meanInside(const cv::Mat &probability, const std::array<cv::Point2f, 4> &corners)
{
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const cv::Point2f &p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // A rotated rectangle's corners can lie outside the map, so the crop is clamped to it. Both
    // ends are inclusive, hence the + 1 in the mask's size.
    const int x0 = std::clamp(int(std::floor(left)), 0, probability.cols - 1);
    const int x1 = std::clamp(int(std::ceil(right)), 0, probability.cols - 1);
    const int y0 = std::clamp(int(std::floor(top)), 0, probability.rows - 1);
    const int y1 = std::clamp(int(std::ceil(bottom)), 0, probability.rows - 1);
    cv::Mat mask = cv::Mat::zeros(y1 - y0 + 1, x1 - x0 + 1, CV_8U);
    std::vector<cv::Point> polygon;
    for (const cv::Point2f &p : corners)
        polygon.emplace_back(int(std::lround(p.x)) - x0, int(std::lround(p.y)) - y0);
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(1));
    return float(cv::mean(probability(cv::Rect(x0, y0, mask.cols, mask.rows)), mask)[0]);
}

} // namespace

std::vector<Box> boxes(const cv::Mat &probability, double scaleX, double scaleY, const Settings &settings)
{
    CV_Assert(probability.type() == CV_32F);
    cv::Mat bitmap = probability > settings.threshold;
    std::vector<std::vector<cv::Point>> contours;
    // RETR_LIST also returns the outlines of holes, which go through the same size and score
    // checks as outer ones.
    cv::findContours(bitmap, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Box> found;
    const size_t considered = std::min(contours.size(), size_t(settings.maximumBoxes));
    for (size_t i = 0; i < considered; ++i) {
        const cv::RotatedRect region = cv::minAreaRect(contours[i]);
        // With a minimumSide above zero this also keeps w + h from being zero in the division
        // below.
        if (shorterSide(region) < float(settings.minimumSide))
            continue;
        const float score = meanInside(probability, orderedCorners(region));
        if (score < settings.boxThreshold)
            continue;
        // The model draws text shrunk by area * (1 - r^2) / perimeter; a
        // rectangle grown by area * ratio / perimeter on every side is the
        // text's own (the growth of its rounded corners leaves the bounding
        // rectangle as this).
        const double w = region.size.width, h = region.size.height;
        // A 100 × 20 region at ratio 1.5 gives 2000 * 1.5 / 240 = 12.5, so it grows to 125 × 45.
        const float distance = float(w * h * settings.unclipRatio / (2 * (w + h)));
        const cv::RotatedRect grown(region.center, cv::Size2f(region.size.width + 2 * distance,
                                                               region.size.height + 2 * distance), region.angle);
        if (shorterSide(grown) < float(settings.minimumSide + 2))
            continue;
        Box box;
        box.score = score;
        const std::array<cv::Point2f, 4> corners = orderedCorners(grown);
        // Growth can push corners past the map's edge, so they are held within its scaled size.
        const double width = probability.cols * scaleX, height = probability.rows * scaleY;
        for (size_t c = 0; c < 4; ++c)
            box.corners[c] = QPointF(std::clamp(corners[c].x * scaleX, 0.0, width), std::clamp(corners[c].y * scaleY, 0.0, height));
        found.push_back(box);
    }
    sortForReading(found);
    return found;
}

void sortForReading(std::vector<Box> &boxes)
{
    // The half-line tolerance stays out of this comparison: it isn't transitive, and std::sort
    // needs a consistent order.
    std::sort(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) {
        return a.bounds().top() < b.bounds().top()
            || (a.bounds().top() == b.bounds().top() && a.bounds().left() < b.bounds().left());
    });
    // A box a little lower but further left than the one before on its line goes first.
    for (size_t i = 1; i < boxes.size(); ++i) {
        // The box moves back until a neighbour stops it. With a 30 high box at top 10, left 200
        // before it, one at top 14, left 20 moves ahead, as 4 < 15.
        for (size_t j = i; j > 0; --j) {
            const QRectF before = boxes[j - 1].bounds(), here = boxes[j].bounds();
            if (here.top() - before.top() < before.height() / 2 && here.left() < before.left())
                std::swap(boxes[j - 1], boxes[j]);
            else
                break;
        }
    }
}

std::vector<Band> bands(int height, int bandHeight, int overlap)
{
    if (height <= bandHeight || bandHeight <= 0)
        return {{0, height}};
    std::vector<Band> spans;
    // At least 1, so the loop advances even when the overlap is as large as the band.
    const int stride = std::max(1, bandHeight - overlap);
    for (int top = 0;; top += stride) {
        // Height 2500 in bands of 1000 overlapping by 200 gives 0–1000, 800–1800 and 1500–2500:
        // the last is moved up to keep its size, so it overlaps more.
        if (top + bandHeight >= height) {
            spans.push_back({height - bandHeight, height});
            break;
        }
        spans.push_back({top, top + bandHeight});
    }
    return spans;
}

namespace {

// Two boxes are one text when they share half of the smaller one.
bool sameText(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    // Measuring against the smaller box makes a fragment lying inside a longer box count as the
    // same text.
    const double smaller = std::min(a.width() * a.height(), b.width() * b.height());
    return !common.isEmpty() && common.width() * common.height() >= smaller / 2;
}

} // namespace

std::vector<Box> joinBands(const std::vector<Band> &bands, const std::vector<std::vector<Box>> &found, double margin)
{
    // Each box whole in its band, with its room to the nearest cut.
    std::vector<std::pair<double, const Box *>> whole;
    for (size_t i = 0; i < bands.size() && i < found.size(); ++i) {
        // The page's own top and bottom are not cuts, so boxes there have practically unlimited
        // room on that side.
        const double above = i > 0 ? bands[i].top : -1e300;
        const double below = i + 1 < bands.size() ? bands[i].bottom : 1e300;
        for (const Box &box : found[i]) {
            const double room = std::min(box.bounds().top() - above, below - box.bounds().bottom());
            if (room >= margin)
                whole.emplace_back(room, &box);
        }
    }
    // The roomiest copy comes first and is kept, so later ones that share its text are dropped.
    std::stable_sort(whole.begin(), whole.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    double tallest = 0;
    for (const auto &[room, box] : whole)
        tallest = std::max(tallest, box->bounds().height());
    // Kept boxes by their top edge: only those starting within one box height above can share text with a box.
    std::multimap<double, QRectF> kept;
    std::vector<Box> joined;
    for (const auto &[room, box] : whole) {
        const QRectF bounds = box->bounds();
        const auto near = kept.lower_bound(bounds.top() - tallest), beyond = kept.upper_bound(bounds.bottom());
        if (std::none_of(near, beyond, [&](const auto &other) { return sameText(other.second, bounds); })) {
            kept.emplace(bounds.top(), bounds);
            joined.push_back(*box);
        }
    }
    // The boxes were gathered by room, not position, so they need sorting again.
    sortForReading(joined);
    return joined;
}

} // namespace TextDetection
