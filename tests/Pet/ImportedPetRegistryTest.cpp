/*
 * Exercises the process-wide registry of imported pets and the sprite sheet cropping it relies on.
 * A test writes a generated atlas to <id>/spritesheet.webp under a temporary root, then calls
 * configure() with the matching records and that root. Frames are then asked for by id, state and
 * index, and checked against the colour the fixture gives each atlas cell. Since the registry
 * outlives a single test, TearDown empties it after each one.
 */
#include "Pet/ImportedPetRegistry.h"

#include "Pet/PetAppearance.h"
#include "PetSheetFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ImportedPetRegistryTest : public ::testing::Test {
protected:
    // Passing no records and no root empties the shared registry before dir deletes its folder.
    // Without this, a "cat" left by one test would answer in nothingAnswersBeforeConfiguration,
    // whose result would then depend on test order.
    void TearDown() override { ImportedPetRegistry::configure({}, QString()); }

    // The id doubles as name and tagline, so tests that care about those fields overwrite them.
    // Only idle and happy have counts here, which lets a test tell what comes from the record from
    // what comes from the atlas.
    ImportedPetRecord record(const QString &id) const
    {
        QMap<QString, int> counts{{QStringLiteral("idle"), 10}, {QStringLiteral("happy"), 9}};
        return {id, id, id, counts};
    }
    QString sheetPath(const QString &id) const { return dir.path() + u'/' + id + QStringLiteral("/spritesheet.webp"); }

    QTemporaryDir dir;
};

} // namespace

// Cells are 192 by 208, so a rect's x is column * 192 and its y is row * 208. The happy frames run
// over a row end: index 3 is row 3, column 3 (576, 624), while index 4 starts row 4 at (0, 832).
// Sad and failed both read row 5. An index out of range or an unknown state gives nullopt.
TEST_F(ImportedPetRegistryTest, atlasCells)
{
    struct Case {
        const char *state;
        int index;
        std::optional<QRect> rect;
    } cases[] = {
        {"happy", 4, QRect(0, 832, 192, 208)},
        {"happy", 3, QRect(576, 624, 192, 208)},
        {"happy", 9, std::nullopt},
        {"sad", 7, QRect(1344, 1040, 192, 208)},
        {"failed", 0, QRect(0, 1040, 192, 208)},
        {"review", 5, QRect(960, 1664, 192, 208)},
        {"review", 6, std::nullopt},
        {"waving", 4, std::nullopt},
        {"walk", 0, std::nullopt},
        {"idle", -1, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpriteSheetFile::cropRect(QString::fromUtf8(c.state), c.index), c.rect) << c.state << ' ' << c.index;
}

TEST_F(ImportedPetRegistryTest, nothingAnswersBeforeConfiguration)
{
    EXPECT_FALSE(ImportedPetRegistry::record(QStringLiteral("cat")).has_value());
    EXPECT_FALSE(ImportedPetRegistry::frameCount(QStringLiteral("cat"), QStringLiteral("idle")).has_value());
    EXPECT_TRUE(ImportedPetRegistry::image(QStringLiteral("cat"), QStringLiteral("idle"), 0).isNull());
    EXPECT_TRUE(ImportedPetRegistry::appearances().isEmpty());
}

TEST_F(ImportedPetRegistryTest, framesAreCutFromTheSheetAndKept)
{
    ASSERT_TRUE(PetSheetFixtures::write(PetSheetFixtures::atlas(), sheetPath(QStringLiteral("cat"))));
    ImportedPetRegistry::configure({record(QStringLiteral("cat"))}, dir.path());

    EXPECT_EQ(ImportedPetRegistry::frameCount(QStringLiteral("cat"), QStringLiteral("idle")), 10);
    // A state missing from the record's counts gives nullopt, not zero.
    EXPECT_FALSE(ImportedPetRegistry::frameCount(QStringLiteral("cat"), QStringLiteral("walk")).has_value());

    const QImage happy4 = ImportedPetRegistry::image(QStringLiteral("cat"), QStringLiteral("happy"), 4);
    ASSERT_EQ(happy4.size(), QSize(192, 208));
    EXPECT_EQ(happy4.pixelColor(100, 100), PetSheetFixtures::cellColour(4, 0));
    // The record has no count for sad, yet its frame is cut: image() goes by the atlas layout, not
    // by the record's counts.
    EXPECT_EQ(ImportedPetRegistry::image(QStringLiteral("cat"), QStringLiteral("sad"), 7).pixelColor(5, 5),
              PetSheetFixtures::cellColour(5, 7));
    // The record claims 10 idle frames; the atlas has 6.
    EXPECT_TRUE(ImportedPetRegistry::image(QStringLiteral("cat"), QStringLiteral("idle"), 6).isNull());

    // Through the catalogue's names too.
    const PetAppearance cat = *PetAppearance::fromRawValue(QStringLiteral("cat"));
    EXPECT_EQ(cat.image(QStringLiteral("skin_cat_runleft_3")).pixelColor(1, 1), PetSheetFixtures::cellColour(2, 3));
    EXPECT_TRUE(cat.image(QStringLiteral("skin_cat_run_x")).isNull());

    // Kept: removing the file changes nothing until the next configuration.
    QFile::remove(sheetPath(QStringLiteral("cat")));
    // Copies of a QImage share a cache key, while a freshly cut image would get a new one, so
    // equal keys prove that the same frame was handed out again.
    EXPECT_EQ(ImportedPetRegistry::image(QStringLiteral("cat"), QStringLiteral("happy"), 4).cacheKey(), happy4.cacheKey());
    // Frame 5 was not asked for before the file went, so the sheet itself must have been kept, not
    // just the frames already cut.
    EXPECT_FALSE(ImportedPetRegistry::image(QStringLiteral("cat"), QStringLiteral("happy"), 5).isNull());
    ImportedPetRegistry::configure({record(QStringLiteral("cat"))}, dir.path());
    EXPECT_TRUE(ImportedPetRegistry::image(QStringLiteral("cat"), QStringLiteral("happy"), 4).isNull());
}

TEST_F(ImportedPetRegistryTest, anUnreadableSheetIsTriedAgain)
{
    // The record is registered before its file exists. The first lookup fails, and the second
    // succeeds without another configure(), so a failed load must not be remembered.
    ImportedPetRegistry::configure({record(QStringLiteral("late"))}, dir.path());
    EXPECT_TRUE(ImportedPetRegistry::spritesheet(QStringLiteral("late")).isNull());
    ASSERT_TRUE(PetSheetFixtures::write(PetSheetFixtures::atlas(), sheetPath(QStringLiteral("late")), "WEBP"));
    EXPECT_FALSE(ImportedPetRegistry::spritesheet(QStringLiteral("late")).isNull());
}

TEST_F(ImportedPetRegistryTest, aSheetOfTheWrongSizeGivesNoFrames)
{
    // 768 by 936 is four cells wide and four and a half high, so whole cells would fit in it. The
    // null image shows that the sheet's size as a whole is checked, not just the crop.
    ASSERT_TRUE(PetSheetFixtures::write(PetSheetFixtures::atlas(QSize(768, 936)), sheetPath(QStringLiteral("small"))));
    ImportedPetRegistry::configure({record(QStringLiteral("small"))}, dir.path());
    EXPECT_TRUE(ImportedPetRegistry::image(QStringLiteral("small"), QStringLiteral("idle"), 0).isNull());
}

TEST_F(ImportedPetRegistryTest, duplicatesKeepOneRecordAndAppearancesSortByName)
{
    ImportedPetRecord b = record(QStringLiteral("b"));
    b.name = QStringLiteral("pet10");
    ImportedPetRecord a = record(QStringLiteral("a"));
    a.name = QStringLiteral("pet2");
    ImportedPetRecord again = a;
    again.tagline = QStringLiteral("second");
    // The last record with a given id wins, so "a" ends up with the tagline "second". Names are
    // compared with their numbers in mind: pet2 comes before pet10, where a plain character
    // comparison would put pet10 first.
    ImportedPetRegistry::configure({b, a, again}, dir.path());
    EXPECT_EQ(ImportedPetRegistry::record(QStringLiteral("a"))->tagline, QStringLiteral("second"));
    const QList<PetAppearance> sorted = ImportedPetRegistry::appearances();
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted.at(0).rawValue(), QStringLiteral("a"));
}
