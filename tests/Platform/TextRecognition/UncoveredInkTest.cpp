#include "Platform/TextRecognition/UncoveredInk.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kInk = 190;
constexpr int kLine = 30;

// Text-like ink: strokes across a box, covering a third of it (or, dense as
// bold Han characters, two thirds).
void strokes(QPainter &painter, const QRect &box, bool dense = false)
{
    for (int x = box.left(); x + 3 <= box.right(); x += 9)
        painter.fillRect(x, box.top(), dense ? 6 : 3, box.height(), QColor(30, 30, 30));
}

QImage page()
{
    QImage image(480, 260, QImage::Format_Grayscale8);
    image.fill(240);
    return image;
}

TEST(UncoveredInk, cellsStackedInOneColumnComeApart)
{
    // Two names one above the other that no word covers (the lower one bold),
    // while ink in another column runs on over the rows between them: an area
    // a line high for each.
    QImage image = page();
    QPainter painter(&image);
    strokes(painter, QRect(20, 20, 100, 30));
    strokes(painter, QRect(20, 70, 70, 30), true);
    strokes(painter, QRect(300, 35, 120, 45));
    strokes(painter, QRect(300, 150, 120, 30));
    painter.end();
    const QList<QRect> areas = UncoveredInk::textAreas(image, {QRect(300, 150, 120, 30)}, kLine, kInk);
    ASSERT_EQ(areas.size(), 3);
    EXPECT_EQ(areas.at(0), QRect(20, 20, 93, 30));
    EXPECT_EQ(areas.at(1), QRect(20, 70, 69, 30));
    EXPECT_EQ(areas.at(2), QRect(300, 35, 111, 45));
}

TEST(UncoveredInk, leavesOutWhatIsNoLineOfText)
{
    QImage image = page();
    QPainter painter(&image);
    painter.fillRect(20, 20, 40, 40, QColor(30, 30, 30));   // an icon: ink over most of its box
    painter.fillRect(100, 20, 3, 3, QColor(30, 30, 30));    // a speck
    strokes(painter, QRect(200, 20, 100, 100));             // a picture many lines high
    strokes(painter, QRect(20, 180, 100, 30));              // text, but read already
    painter.end();
    EXPECT_TRUE(UncoveredInk::textAreas(image, {QRect(20, 180, 100, 30)}, kLine, kInk).isEmpty());
}

TEST(UncoveredInk, areasSharingColumnsGroupIntoOne)
{
    const auto sorted = [](QList<QRect> rects) {
        std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
        return rects;
    };
    // Two cells of a name column, two of a change column, and a wide one that
    // bridges two columns found before it.
    EXPECT_EQ(sorted(UncoveredInk::columns({QRect(10, 100, 80, 20), QRect(400, 100, 60, 20), QRect(20, 200, 60, 20),
                                             QRect(405, 200, 50, 20)})),
              (QList<QRect>{QRect(10, 100, 80, 120), QRect(400, 100, 60, 120)}));
    EXPECT_EQ(sorted(UncoveredInk::columns({QRect(10, 100, 80, 20), QRect(200, 100, 60, 20), QRect(50, 300, 180, 20)})),
              (QList<QRect>{QRect(10, 100, 250, 220)}));
    EXPECT_TRUE(UncoveredInk::columns({}).isEmpty());
}

} // namespace
