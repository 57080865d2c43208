#include "Pet/PetImageResources.h"
#include "Views/Share/ShareCardView.h"

#include <QCoreApplication>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

PetAppearance sprout()
{
    return *PetAppearance::fromRawValue(u"sprout"_s);
}

// Pixels of a region (in poster points) within `tolerance` of a colour.
int inkOf(const QImage &image, const QRectF &points, const QColor &colour, int tolerance = 40)
{
    const QRect pixels = QRectF(points.topLeft() * 2, points.size() * 2).toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) <=
                tolerance)
                ++count;
        }
    return count;
}

// Pixels brighter than the dark background by a margin: anything drawn there.
int drawnIn(const QImage &image, const QRectF &points)
{
    const QRect pixels = QRectF(points.topLeft() * 2, points.size() * 2).toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qGray(image.pixel(x, y)) > 90)
                ++count;
    return count;
}

// A pet whose every frame is a blue block, or which has none at all.
class BlockFrames final : public PetImageSource {
public:
    explicit BlockFrames(bool hasFrames) : m_hasFrames(hasFrames) { }
    bool contains(const QString &) const override { return m_hasFrames; }
    QImage image(const QString &name) override
    {
        asked.append(name);
        if (!m_hasFrames)
            return {};
        QImage block(96, 104, QImage::Format_ARGB32_Premultiplied);
        block.fill(QColor(20, 90, 255));
        return block;
    }
    QStringList asked;

private:
    bool m_hasFrames;
};

class ShareCardViewTest : public ::testing::Test {
protected:
    void TearDown() override { PetImageResources::setSource(nullptr); }

    static ShareCard card()
    {
        ShareCard card;
        card.returnRate = 1.25;
        card.profitAmount = 12345.678;
        card.mood = PetMood::bull;
        card.date = QDateTime(QDate(2025, 3, 3), QTime(12, 0));
        Position up;
        up.name = u"贵州茅台"_s;
        up.change = 2.5;
        Position down;
        down.name = u"腾讯控股"_s;
        down.change = -1.15;
        card.positions = {up, down};
        return card;
    }
};

} // namespace

TEST_F(ShareCardViewTest, thePosterIsTwiceItsSizeWithItsBackgroundAndReturnInTheAccent)
{
    const ShareCard bull = card();
    const QImage image = ShareCardPainter::render(bull);
    image.save(QCoreApplication::applicationDirPath() + u"/share-poster-offscreen.png"_s);
    ASSERT_EQ(image.size(), QSize(1080, 1320));
    EXPECT_FALSE(image.hasAlphaChannel());
    // The gradient's ends, beyond the glow's reach.
    EXPECT_EQ(inkOf(image, QRectF(0, 0, 2, 2), QColor(33, 36, 48), 12), 16);
    EXPECT_EQ(inkOf(image, QRectF(538, 658, 2, 2), QColor(10, 11, 18), 12), 16);

    const ShareCardLayout layout = ShareCardLayout::of(bull);
    EXPECT_GT(inkOf(image, layout.returnText, bull.accentColor()), 2000);
    EXPECT_GT(drawnIn(image, layout.brandText), 100);
    EXPECT_GT(drawnIn(image, layout.dateText), 50);
    EXPECT_GT(drawnIn(image, layout.slogan), 100);
    EXPECT_GT(drawnIn(image, layout.footerText), 50);
    // The drawn mascot is a bull in the gain colour.
    EXPECT_GT(inkOf(image, layout.pet, bull.gainColor(), 60), 5000);
    // Everything fits, top to bottom, inside the poster.
    EXPECT_LT(layout.header.bottom(), layout.pet.top());
    EXPECT_LT(layout.pill.bottom(), layout.holdingsCard->top());
    EXPECT_LT(layout.holdingsCard->bottom(), layout.footerLine.top());
    EXPECT_LE(layout.footerText.bottom(), 660 - 9 + 0.5);

    ShareCard bear = bull;
    bear.mood = PetMood::bear;
    const QImage bearImage = ShareCardPainter::render(bear);
    // The accent follows the mood alone, whatever the return's sign.
    EXPECT_GT(inkOf(bearImage, layout.returnText, bear.lossColor()), 2000);
    EXPECT_EQ(inkOf(bearImage, layout.returnText, bear.gainColor()), 0);
}

TEST_F(ShareCardViewTest, theAmountAndTheHoldingsShowOnlyWhenGiven)
{
    ShareCard hidden = card();
    hidden.showsProfitAmount = false;
    hidden.positions.clear();
    const QImage quiet = ShareCardPainter::render(hidden);
    const ShareCardLayout quietLayout = ShareCardLayout::of(hidden);
    EXPECT_FALSE(quietLayout.holdingsCard);
    // The notice is grey: no accent anywhere in the pill, and no loss colour of a row anywhere on the poster.
    EXPECT_EQ(inkOf(quiet, quietLayout.pill, hidden.accentColor()), 0);
    EXPECT_GT(drawnIn(quiet, quietLayout.pill), 50);
    EXPECT_EQ(inkOf(quiet, QRectF(0, quietLayout.pill.bottom(), 540, 660 - quietLayout.pill.bottom()), hidden.lossColor()), 0);

    ShareCard shown = card();
    shown.showsProfitAmount = true;
    const QImage open = ShareCardPainter::render(shown);
    const ShareCardLayout layout = ShareCardLayout::of(shown);
    EXPECT_GT(inkOf(open, layout.pill, shown.accentColor()), 200);
    EXPECT_GT(layout.pill.width(), quietLayout.pill.width() - 80);
    ASSERT_TRUE(layout.holdingsCard);
    ASSERT_EQ(layout.holdingRows.size(), 2);
    // Each row's change in its own colour: the rise in gain, the fall in loss.
    EXPECT_GT(inkOf(open, layout.holdingRows[0], shown.gainColor()), 100);
    EXPECT_EQ(inkOf(open, layout.holdingRows[0], shown.lossColor()), 0);
    EXPECT_GT(inkOf(open, layout.holdingRows[1], shown.lossColor()), 100);
    // Without the card the two gaps share its room: the pet moves down.
    EXPECT_GT(quietLayout.pet.top(), layout.pet.top());
    EXPECT_DOUBLE_EQ(quietLayout.footerText.top(), layout.footerText.top());
}

TEST_F(ShareCardViewTest, aSpritePetShowsItsStillFrameAndAMissingFrameLeavesTheAreaEmpty)
{
    BlockFrames blocks(true);
    PetImageResources::setSource(&blocks);
    ShareCard pet = card();
    pet.appearance = sprout();
    pet.mood = PetMood::bear;
    const ShareCardLayout layout = ShareCardLayout::of(pet);
    const QImage framed = ShareCardPainter::render(pet);
    EXPECT_EQ(blocks.asked, QStringList{u"skin_sprout_sad_0"_s});
    EXPECT_GT(inkOf(framed, layout.pet, QColor(20, 90, 255), 30), 20000);

    BlockFrames none(false);
    PetImageResources::setSource(&none);
    const QImage empty = ShareCardPainter::render(pet);
    EXPECT_EQ(drawnIn(empty, layout.pet), 0);
    EXPECT_EQ(inkOf(empty, layout.pet, QColor(20, 90, 255), 30), 0);
    // Nothing else moves.
    EXPECT_GT(inkOf(empty, layout.returnText, pet.accentColor()), 2000);
}

TEST_F(ShareCardViewTest, thePreviewIsTheScaledPosterDrawnAgainOnlyWhenItLooksDifferent)
{
    QWidget host;
    ShareCardView &view = *new ShareCardView(&host);
    EXPECT_EQ(view.size(), QSize(281, 343));
    view.setCard(card());
    view.grab();
    EXPECT_EQ(view.renderCount(), 1);
    ShareCard later = card();
    later.date = later.date.addSecs(60);
    view.setCard(later);
    view.grab();
    EXPECT_EQ(view.renderCount(), 1);
    later.showsProfitAmount = true;
    view.setCard(later);
    QImage preview(view.size(), QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    view.render(&preview, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(view.renderCount(), 2);
    EXPECT_TRUE(view.accessibleDescription().contains(u"今日估算收益 +¥1.23万"_s));
    // Rounded corners: the very corner stays clear, the middle is the poster.
    EXPECT_EQ(qAlpha(preview.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(preview.pixel(140, 170)), 255);
}
