// What the store keeps of an imported picture for the cards' thumbnails.
#include "Store/Import/ScreenshotPreview.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(ScreenshotPreview, keepsTheMiddleOfAPictureAtTheSizeAThumbnailNeeds)
{
    struct Case {
        QSize picture;
        QRect part;
        QSize kept;
    };
    const Case cases[] = {
        {{1170, 2532}, {0, 0, 1170, 2532}, {160, 346}},        // a phone page, scaled
        {{1920, 1080}, {0, 0, 1920, 1080}, {284, 160}},        // a desktop page
        {{1170, 22188}, {0, 8754, 1170, 4680}, {160, 640}},    // a long capture: its middle
        {{7680, 600}, {2640, 0, 2400, 600}, {640, 160}},       // a wide strip: its middle
        {{120, 90}, {0, 0, 120, 90}, {120, 90}},               // small: as it is
        {{100, 1000}, {0, 300, 100, 400}, {100, 400}},         // thin: cut, not scaled
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.picture));
        EXPECT_EQ(ScreenshotPreview::keptPart(c.picture), c.part);
        EXPECT_EQ(ScreenshotPreview::keptSize(c.picture), c.kept);
    }
}

TEST(ScreenshotPreview, aPreviewShowsThePictureAndRemembersItsSize)
{
    // A long capture whose middle is black, top and bottom white.
    QImage picture(1170, 22188, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(QRect(0, 8000, 1170, 6188), Qt::black);
    const QImage kept = ScreenshotPreview::of(picture);
    EXPECT_EQ(kept.size(), QSize(160, 640));
    EXPECT_EQ(kept.pixelColor(80, 320), QColor(Qt::black));
    EXPECT_EQ(ScreenshotPreview::pictureSize(kept), picture.size());

    const QImage small(120, 90, QImage::Format_RGB32);
    EXPECT_EQ(ScreenshotPreview::of(small).cacheKey(), small.cacheKey()) << "no copy of what is small already";
    EXPECT_EQ(ScreenshotPreview::pictureSize(small), small.size());
    EXPECT_TRUE(ScreenshotPreview::of(QImage()).isNull());
}

} // namespace
