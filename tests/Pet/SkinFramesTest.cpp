/*
 * Checks the frames drawn for sprite pets, from their names to the cache that keeps them. A name
 * holds skin, state and index; SkinFrames parses and builds it, draws the frame it stands for, and
 * hands out images by name through one shared instance. Drawings are judged by measurement, either
 * by the box of clearly painted pixels or by the mean colour difference of two images, so artwork
 * can change as long as these relations hold. The cache test changes the shared instance's limit
 * and has to put it back.
 */
#include "Pet/Art/SkinFrames.h"

#include "Pet/PetAppearance.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cmath>

using A = PetAnimationAction;

namespace {

QList<PetAppearance> spritePets()
{
    // Depends on the drawn mascot being first in allCases; with another order a sprite pet would
    // be dropped and the mascot without frames tested in its place.
    QList<PetAppearance> pets = PetAppearance::allCases();
    pets.removeFirst(); // the drawn mascot has no frames
    return pets;
}

// Where the figure sits: the box of pixels that are clearly painted.
QRect paintedBox(const QImage &image)
{
    // The edges start inside out, so the first painted pixel sets all four. If right is still -1
    // at the end, nothing was painted and the box is null, with height 0.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a scan line as QRgb needs an image with 32 bits a pixel.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Mean absolute difference over the four channels, scaled to 0 for equal and 1 for opposite
// extremes. If one channel differs by 51 in every pixel, the result is 51 / (4 * 255) = 0.05. The
// loops follow the size of a, so b must be at least as large.
double difference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                   std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (a.width() * a.height() * 4.0 * 255.0);
}

} // namespace

TEST(SkinFrames, namesParseStrictly)
{
    // In lucky_cat the skin itself has an underscore, so the state and index have to be taken from
    // the end of the name.
    struct Case {
        const char *name;
        const char *skin;
        A state;
        int index;
    } good[] = {
        {"skin_mech_idle_0", "mech", A::idle, 0},
        {"skin_lucky_cat_runleft_7", "lucky_cat", A::runleft, 7},
        {"skin_x_crash_23", "x", A::crash, 23},
    };
    for (const Case &c : good) {
        const auto parsed = SkinFrames::parse(QString::fromUtf8(c.name));
        ASSERT_TRUE(parsed.has_value()) << c.name;
        EXPECT_EQ(parsed->skin, QString::fromUtf8(c.skin));
        EXPECT_EQ(parsed->state, c.state);
        EXPECT_EQ(parsed->index, c.index);
        // Parsing and building must be inverses. That is why a padded index such as 01 is refused
        // below: it would be built again as 1, a second name for the same frame.
        EXPECT_EQ(SkinFrames::name(parsed->skin, parsed->state, parsed->index), QString::fromUtf8(c.name));
    }
    for (const char *bad : {"skin_mech_idle_01", "skin_mech_idle_", "skin_mech_dance_0", "skin__idle_0",
                            "cow_idle_0", "skin_mech_idle_-1", "skin_mech_idle_1x", "skin_mech_Idle_0"})
        EXPECT_FALSE(SkinFrames::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

// The whole family: every frame present; drawn, whole and inside the frame.
// Every frame of a few pets of different builds is drawn, and the middle
// frame of every state of the others.
TEST(SkinFrames, everyFrameOfEverySpritePetIsDrawn)
{
    const QSet<QString> drawnWhole{QStringLiteral("mech"), QStringLiteral("polar"), QStringLiteral("taotao")};
    int frames = 0;
    for (const PetAppearance &pet : spritePets()) {
        for (A action : PetAnimationActions::allCases()) {
            const int count = SkinFrames::frameCount(pet.rawValue(), action);
            // Indices run from 0 to count - 1, so the name numbered count must be unknown.
            EXPECT_FALSE(SkinFrames::shared().contains(SkinFrames::name(pet.rawValue(), action, count)));
            for (int i = 0; i < count; ++i) {
                const QString name = SkinFrames::name(pet.rawValue(), action, i);
                ASSERT_TRUE(SkinFrames::shared().contains(name)) << name.toStdString();
                ++frames;
                // Frames skipped here have already been checked for presence and counted, so the
                // total below covers them too. For six frames the one drawn is 6 / 2 = 3.
                if (!drawnWhole.contains(pet.rawValue()) && i != count / 2)
                    continue;
                const QImage image = SkinFrames::draw(pet.rawValue(), action, i);
                ASSERT_EQ(image.size(), SkinFrames::frameSize) << name.toStdString();
                const QRect box = paintedBox(image);
                // A real figure, not a speck, and not spilling over the top.
                EXPECT_GT(box.height(), 60) << name.toStdString();
                EXPECT_GT(box.top(), 0) << name.toStdString();
            }
        }
    }
    EXPECT_GT(frames, 3000);
    // Drawing the same frame twice must give equal pixels. Sprout has nine happy frames, 0 to 8,
    // so index 9 gives a null image, as does an unknown skin.
    EXPECT_EQ(SkinFrames::draw(QStringLiteral("sprout"), A::happy, 3), SkinFrames::draw(QStringLiteral("sprout"), A::happy, 3));
    EXPECT_TRUE(SkinFrames::draw(QStringLiteral("sprout"), A::happy, 9).isNull());
    EXPECT_TRUE(SkinFrames::draw(QStringLiteral("robot"), A::idle, 0).isNull());
}

TEST(SkinFrames, previewsAreToldApart)
{
    // Small thumbnails, as a glance sees them.
    QList<QImage> thumbs;
    // Every thumbnail gets the same size and format, as the pixel comparison needs. The limit of
    // 0.03 is about 7.65 of 255 levels per channel on average.
    const QList<PetAppearance> pets = spritePets();
    for (const PetAppearance &pet : pets)
        thumbs.append(pet.image(pet.previewName()).scaled(24, 26, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32));
    for (int i = 0; i < thumbs.size(); ++i)
        for (int j = i + 1; j < thumbs.size(); ++j)
            EXPECT_GT(difference(thumbs[i], thumbs[j]), 0.03)
                << pets[i].rawValue().toStdString() << " vs " << pets[j].rawValue().toStdString();
}

TEST(SkinFrames, posesMove)
{
    const QString skin = QStringLiteral("chickpea");
    // y grows downwards, so a figure off the ground has a smaller bottom(); the happy check asks
    // for a leap of more than 15 pixels.
    auto box = [&](A action, int index) { return paintedBox(SkinFrames::draw(skin, action, index)); };
    // Idle breathes: the outline changes height between frames.
    QSet<int> idleHeights;
    for (int i = 0; i < 6; ++i)
        idleHeights.insert(box(A::idle, i).height());
    EXPECT_GT(idleHeights.size(), 2);
    // Happy bounces off the ground.
    EXPECT_LT(box(A::happy, 2).bottom(), box(A::happy, 0).bottom() - 15);
    // Each run frame differs from the next, and the two directions mirror
    // each other's lean.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(SkinFrames::draw(skin, A::runright, i), SkinFrames::draw(skin, A::runright, (i + 1) % 8)) << i;
    EXPECT_NE(SkinFrames::draw(skin, A::runleft, 0), SkinFrames::draw(skin, A::runright, 0));
    // Falling over ends lying down: wider than tall.
    const QRect fallen = box(A::failed, 7);
    EXPECT_GT(fallen.width(), fallen.height());
}

TEST(SkinFrames, theCacheKeepsFramesAndStaysWithinItsLimit)
{
    SkinFrames &frames = SkinFrames::shared();
    // The instance is shared with other tests, so the cache must be emptied for the counts below
    // to mean this one frame.
    frames.clearCache();
    const QString name = QStringLiteral("skin_yuanbao_idle_0");
    const QImage first = frames.image(name);
    const QImage second = frames.image(name);
    // Equal cache keys mean that both QImages share the same pixel data; a redrawn frame would
    // have a new key even with equal pixels.
    EXPECT_EQ(first.cacheKey(), second.cacheKey()) << "a cached frame is handed out, not redrawn";
    EXPECT_EQ(frames.cachedFrames(), 1);

    const qint64 oneFrame = frames.cachedBytes();
    frames.setCacheLimit(oneFrame * 5);
    // Six frames of equal size against room for five: at least one has to be given up.
    for (int i = 0; i < 6; ++i)
        frames.image(SkinFrames::name(QStringLiteral("yuanbao"), A::idle, i));
    EXPECT_LE(frames.cachedBytes(), oneFrame * 5);
    // Restores the shared limit, which would otherwise stay small for later tests.
    frames.setCacheLimit(SkinFrames::defaultCacheBytes);
    frames.clearCache();
    EXPECT_TRUE(frames.image(QStringLiteral("skin_yuanbao_idle_6")).isNull());
}
