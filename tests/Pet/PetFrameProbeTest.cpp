/*
 * Checks how PetFrameProbe counts the frames of a pet's state: an imported record answers first,
 * then the image source is asked for numbered names, and that second answer is cached. The source,
 * the cache and the registry are global, so the fixture installs its fake images before each test
 * and resets all three afterwards.
 */
#include "Pet/PetFrameProbe.h"

#include "Pet/ImportedPetRegistry.h"
#include "Pet/PetImageResources.h"
#include "FakePetImages.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

class PetFrameProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PetImageResources::setSource(&images);
        // Counts cached by an earlier test would otherwise hide the fake images.
        PetFrameProbe::clearCache();
    }
    void TearDown() override
    {
        PetImageResources::setSource(nullptr);
        PetFrameProbe::clearCache();
        ImportedPetRegistry::configure({}, QString());
    }
    FakePetImages images;
};

} // namespace

TEST_F(PetFrameProbeTest, countsConsecutiveFramesUpTo24)
{
    // Frame 3 is missing, so counting stops at 3 and frame 4 is not reached.
    images.addFrames(QStringLiteral("skin_gap_idle_"), {0, 1, 2, 4});
    for (int i = 0; i < 30; ++i)
        images.names.insert(QStringLiteral("skin_many_idle_") + QString::number(i));
    EXPECT_EQ(PetFrameProbe::frameCount(QStringLiteral("gap"), QStringLiteral("idle")), 3);
    EXPECT_EQ(PetFrameProbe::frameCount(QStringLiteral("many"), QStringLiteral("idle")), 24);
    EXPECT_EQ(PetFrameProbe::frameCount(QStringLiteral("none"), QStringLiteral("idle")), 0);
}

TEST_F(PetFrameProbeTest, countsAreKeptUntilTheCacheIsCleared)
{
    const QString skin = QStringLiteral("late");
    EXPECT_EQ(PetFrameProbe::frameCount(skin, QStringLiteral("idle")), 0);
    images.addFrames(QStringLiteral("skin_late_idle_"), {0, 1});
    const int lookups = images.lookups;
    EXPECT_EQ(PetFrameProbe::frameCount(skin, QStringLiteral("idle")), 0) << "the 0 is cached too";
    // An unchanged lookup counter shows that the second call did not ask the source at all.
    EXPECT_EQ(images.lookups, lookups);
    PetFrameProbe::clearCache();
    EXPECT_EQ(PetFrameProbe::frameCount(skin, QStringLiteral("idle")), 2);
}

TEST_F(PetFrameProbeTest, anImportedRecordAnswersFirstAndIsNotCached)
{
    images.addFrames(QStringLiteral("skin_pack_idle_"), {0});
    images.addFrames(QStringLiteral("skin_pack_walk_"), {0, 1, 2});
    // The record claims 6 idle frames while the images hold one, so the result tells which of them
    // answered.
    ImportedPetRegistry::configure({{QStringLiteral("pack"), QStringLiteral("包"), QStringLiteral("t"),
                                     {{QStringLiteral("idle"), 6}}}},
                                   QString());
    EXPECT_EQ(PetFrameProbe::frameCount(QStringLiteral("pack"), QStringLiteral("idle")), 6);
    // A state the record lacks goes on to the resources.
    EXPECT_EQ(PetFrameProbe::frameCount(QStringLiteral("pack"), QStringLiteral("walk")), 3);
    // With the record gone the count drops to the single image; a cached 6 would still show here.
    ImportedPetRegistry::configure({}, QString());
    EXPECT_EQ(PetFrameProbe::frameCount(QStringLiteral("pack"), QStringLiteral("idle")), 1);
}
