#include "Platform/TextRecognition/TextDetection.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

// A probability map with text regions drawn at the given chances.
cv::Mat map(int width, int height, const std::vector<std::pair<cv::Rect, float>> &regions)
{
    cv::Mat probability(height, width, CV_32F, cv::Scalar(0.02f));
    for (const auto &[rect, chance] : regions)
        probability(rect).setTo(chance);
    return probability;
}

TEST(TextDetection, inputSidesAreMultiplesOf32)
{
    EXPECT_EQ(TextDetection::inputSize(QSize(1170, 2532), 960.0 / 2532), QSize(448, 960));
    EXPECT_EQ(TextDetection::inputSize(QSize(10, 2000), 0.5), QSize(32, 992));
}

TEST(TextDetection, regionsBecomeBoxesGrownBackInImagePixels)
{
    // A region of 40 x 10 map pixels, whose contour runs through its edge pixels' centres (39 x 9): grown by
    // area * 1.5 / perimeter on every side, then doubled to image pixels.
    const cv::Mat probability = map(100, 60, {{cv::Rect(20, 10, 40, 10), 0.9f}});
    const std::vector<TextDetection::Box> boxes = TextDetection::boxes(probability, 2, 2);
    ASSERT_EQ(boxes.size(), 1u);
    const QRectF bounds = boxes[0].bounds();
    const double grown = 39.0 * 9 * 1.5 / (2 * (39 + 9));
    EXPECT_NEAR(bounds.left(), (20 - grown) * 2, 0.1);
    EXPECT_NEAR(bounds.top(), (10 - grown) * 2, 0.1);
    EXPECT_NEAR(bounds.width(), (39 + 2 * grown) * 2, 0.1);
    EXPECT_NEAR(bounds.height(), (9 + 2 * grown) * 2, 0.1);
    EXPECT_NEAR(boxes[0].score, 0.9, 1e-3);
    EXPECT_LT(boxes[0].corners[0].x(), boxes[0].corners[1].x()); // top-left, then top-right
    EXPECT_LT(boxes[0].corners[1].y(), boxes[0].corners[2].y()); // then bottom-right
}

TEST(TextDetection, faintThinAndOutsideRegionsAreNoText)
{
    struct Case {
        const char *what;
        cv::Rect rect;
        float chance;
    };
    const Case cases[] = {
        {"below the pixel threshold", cv::Rect(10, 10, 30, 10), 0.25f},
        {"above it but below the box threshold", cv::Rect(10, 10, 30, 10), 0.5f},
        {"thinner than three pixels", cv::Rect(10, 10, 30, 2), 0.9f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(TextDetection::boxes(map(60, 40, {{c.rect, c.chance}}), 1, 1).empty());
    }
}

TEST(TextDetection, aSlantedRegionGivesASlantedBox)
{
    cv::Mat probability(100, 100, CV_32F, cv::Scalar(0.0f));
    const cv::RotatedRect slanted(cv::Point2f(50, 50), cv::Size2f(60, 12), 20);
    cv::Point2f corners[4];
    slanted.points(corners);
    std::vector<cv::Point> polygon(corners, corners + 4);
    cv::fillConvexPoly(probability, polygon, cv::Scalar(0.95));
    const std::vector<TextDetection::Box> boxes = TextDetection::boxes(probability, 1, 1);
    ASSERT_EQ(boxes.size(), 1u);
    const auto &c = boxes[0].corners;
    // The top edge rises or falls as the region does: 20 degrees, clockwise in image rows.
    EXPECT_NEAR(std::atan2(c[1].y() - c[0].y(), c[1].x() - c[0].x()) * 180 / M_PI, 20, 2);
}

TEST(TextDetection, boxesComeInReadingOrder)
{
    // Two lines of three cells; the right cell of the first line sits a little higher, the middle a little lower.
    const cv::Mat probability = map(300, 100, {{cv::Rect(200, 9, 40, 10), 0.9f},
                                                {cv::Rect(110, 12, 40, 10), 0.9f},
                                                {cv::Rect(10, 10, 40, 10), 0.9f},
                                                {cv::Rect(10, 60, 40, 10), 0.9f},
                                                {cv::Rect(110, 60, 40, 10), 0.9f}});
    const std::vector<TextDetection::Box> boxes = TextDetection::boxes(probability, 1, 1);
    ASSERT_EQ(boxes.size(), 5u);
    std::vector<std::pair<int, int>> order;
    for (const TextDetection::Box &box : boxes)
        order.emplace_back(int(box.bounds().center().x() / 100), int(box.bounds().center().y() / 50));
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}));
}

TEST(TextDetection, aTallPageIsCutIntoOverlappingBandsOfOneSize)
{
    using Bands = std::vector<TextDetection::Band>;
    struct Case {
        int height;
        Bands expected;
    };
    const Case cases[] = {
        {900, {{0, 900}}},
        {1000, {{0, 1000}}},
        {1001, {{0, 1000}, {1, 1001}}},
        {2500, {{0, 1000}, {750, 1750}, {1500, 2500}}},
        {2600, {{0, 1000}, {750, 1750}, {1500, 2500}, {1600, 2600}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(TextDetection::bands(c.height, 1000, 250), c.expected);
    }
}

TEST(TextDetection, theDetectorIsGivenNoInputOpenCvCannotTake)
{
    struct Case {
        QSize input;
        bool fits;
    };
    const Case cases[] = {
        {{960, 960}, true},   {{1600, 1600}, true},  {{1920, 1440}, true},  {{2016, 1152}, true},
        {{1920, 1088}, true}, {{7680, 32}, true},    {{32, 9000}, true},
        // Those that crashed it or that it read garbage for.
        {{2656, 1504}, false}, {{2656, 2656}, false}, {{2880, 1632}, false}, {{2560, 1440}, false},
        {{1600, 1664}, false}, {{0, 100}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextDetection::fitsDetector(c.input), c.fits) << c.input.width() << " x " << c.input.height();

    // The tallest input of a width: within the pixels allowed, and within what OpenCV takes.
    EXPECT_EQ(TextDetection::tallestInput(960, 960 * 960), 960);
    EXPECT_EQ(TextDetection::tallestInput(1920, 1920 * 1152), 1152);
    const int tallest = TextDetection::tallestInput(2656, qint64(1) << 30);
    EXPECT_EQ(tallest % 32, 0);
    EXPECT_TRUE(TextDetection::fitsDetector(QSize(2656, tallest)));
    EXPECT_FALSE(TextDetection::fitsDetector(QSize(2656, tallest + 32)));
    EXPECT_EQ(TextDetection::tallestInput(100'000, 10), 32) << "never less than the smallest input";
}

TextDetection::Box boxAt(double left, double top, double width, double height, float score = 0.9f)
{
    return {{QPointF(left, top), QPointF(left + width, top), QPointF(left + width, top + height),
             QPointF(left, top + height)},
            score};
}

TEST(TextDetection, bandsJoinIntoOneBoxPerTextTakenWhereItStandsWhole)
{
    // Two bands overlapping in rows 60 to 100; within 10 rows of a cut a box may be cut.
    const std::vector<TextDetection::Band> bands{{0, 100}, {60, 160}};
    const std::vector<std::vector<TextDetection::Box>> found{
        {boxAt(10, 10, 40, 10),            // above the overlap
         boxAt(10, 70, 40, 10, 0.81f),     // in the overlap, 20 rows from the upper band's cut
         boxAt(60, 92, 40, 8),             // cut at the upper band's bottom
         boxAt(110, 84, 10, 5)},           // the top strokes of a text the cut split, apart from it
        {boxAt(10, 71, 40, 10, 0.82f),     // the same text as the upper band's, 11 rows from this band's cut
         boxAt(60, 92, 40, 16),            // whole here
         boxAt(110, 84, 30, 14),           // whole here
         boxAt(10, 140, 40, 10),           // below the overlap
         boxAt(200, 62, 40, 10)}};         // cut at this band's top
    const std::vector<TextDetection::Box> joined = TextDetection::joinBands(bands, found, 10);
    std::vector<std::array<double, 4>> boxes;
    for (const TextDetection::Box &box : joined) {
        const QRectF r = box.bounds();
        boxes.push_back({r.left(), r.top(), r.width(), r.height()});
    }
    EXPECT_EQ(boxes, (std::vector<std::array<double, 4>>{
                         {10, 10, 40, 10}, {10, 70, 40, 10}, {110, 84, 30, 14}, {60, 92, 40, 16}, {10, 140, 40, 10}}));
    ASSERT_EQ(joined.size(), 5u);
    EXPECT_FLOAT_EQ(joined[1].score, 0.81f) << "the text in the overlap is taken from the band where it stands furthest from a cut";
}

} // namespace
