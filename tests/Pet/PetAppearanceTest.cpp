/*
 * Pins the catalogue of 48 built-in pets and how it combines with pets registered at run time.
 * Tests name most built-in pets by their position in allCases(), so reordering the catalogue
 * breaks them even when no pet has changed. Frame counts are checked both as declared in a pet's
 * spec and as found by probing, and these in turn decide which actions can be played. An imported
 * pet takes its name, tagline and counts from the shared registry, which the fixture empties after
 * each test.
 */
#include "Pet/PetAppearance.h"

#include "Pet/ImportedPetRegistry.h"
#include "Pet/PetFrameProbe.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using A = PetAnimationAction;

namespace {

QStringList ids(const QList<PetAppearance> &appearances)
{
    QStringList out;
    for (const PetAppearance &appearance : appearances)
        out.append(appearance.rawValue());
    return out;
}

// Positions count from 1, so idAt(1) is robot, idAt(2) mech and idAt(3) polar. The valid range is
// 1 to 48, and at() does not allow anything outside it.
QString idAt(int position)
{
    return PetAppearance::allCases().at(position - 1).rawValue();
}

// Name and tagline get different suffixes, so a test can tell a value taken from the record from
// one made up from the bare id.
ImportedPetRecord record(const QString &id, QMap<QString, int> counts)
{
    return {id, id + QStringLiteral(" 名"), id + QStringLiteral(" 介绍"), std::move(counts)};
}

class PetAppearanceTest : public ::testing::Test {
protected:
    // Keeps imported records from reaching later tests, where an id such as "pixelcat" is expected
    // to be unknown.
    void TearDown() override { ImportedPetRegistry::configure({}, QString()); }
};

} // namespace

TEST_F(PetAppearanceTest, catalogueShape)
{
    const QList<PetAppearance> all = PetAppearance::allCases();
    ASSERT_EQ(all.size(), 48);
    EXPECT_EQ(ids(all.mid(0, 3)), (QStringList{QStringLiteral("robot"), QStringLiteral("mech"), QStringLiteral("polar")}));
    EXPECT_EQ(PetAppearance::robot().name(), QStringLiteral("行情机器人"));
    EXPECT_EQ(PetAppearance::mech().tagline(), QStringLiteral("七档收益动作：奔跑、跳跃、攻击、滑倒"));
    EXPECT_EQ(PetAppearance::polar().name(), QStringLiteral("红绿北极熊"));

    // An id is lowercase letters with at most one underscore. Exactly one built-in id has that
    // underscore, so code that takes a skin_<id>_<action>_<index> name apart can't assume the id
    // is a single piece.
    const QRegularExpression idPattern(QStringLiteral("^[a-z]+(_[a-z]+)?$"));
    QSet<QString> seenIds, seenNames;
    int withUnderscore = 0;
    for (const PetAppearance &pet : all) {
        SCOPED_TRACE(pet.rawValue().toStdString());
        EXPECT_TRUE(idPattern.match(pet.rawValue()).hasMatch());
        // Adds the bool as 0 or 1.
        withUnderscore += pet.rawValue().contains(u'_');
        EXPECT_FALSE(seenIds.contains(pet.rawValue()));
        EXPECT_FALSE(seenNames.contains(pet.name()));
        seenIds.insert(pet.rawValue());
        seenNames.insert(pet.name());
        EXPECT_FALSE(pet.tagline().isEmpty());
        EXPECT_TRUE(pet.category().has_value());
    }
    EXPECT_EQ(withUnderscore, 1);
}

TEST_F(PetAppearanceTest, frameSpecGroupsByPosition)
{
    for (int position = 4; position <= 48; ++position) {
        const auto spec = PetAppearance::fromRawValue(idAt(position))->skinSpec();
        ASSERT_TRUE(spec.has_value()) << position;
        // The spec starts with idle frames and ends with run frames. Position 20 has no run
        // frames, 21 to 26 have eight, and the rest of the range has a longer set for the two
        // middle counts.
        const PetSkinSpec expected = position == 20 ? PetSkinSpec{6, 6, 6, 0}
                                   : position >= 21 && position <= 26 ? PetSkinSpec{6, 6, 6, 8}
                                                                      : PetSkinSpec{6, 9, 8, 8};
        EXPECT_EQ(*spec, expected) << position;
    }
    EXPECT_FALSE(PetAppearance::robot().skinSpec().has_value());
    EXPECT_EQ(PetAppearance::mech().skinSpec(), (PetSkinSpec{10, 10, 10, 0}));
    EXPECT_EQ(PetAppearance::polar().skinSpec(), (PetSkinSpec{12, 12, 10, 0}));
}

TEST_F(PetAppearanceTest, pickersOfferTheSelectableListFeaturedFirst)
{
    QStringList expected;
    // Positions 47, 48, 31 and 39 come first because they are both featured and selectable; 10 and
    // 21 are featured too but not offered. Then come 1 and 4, followed by 27 to 46 without the two
    // already listed, which makes 6 + 18 = 24 pets.
    for (int position : {47, 48, 31, 39, 1, 4})
        expected.append(idAt(position));
    for (int position = 27; position <= 46; ++position)
        if (position != 31 && position != 39)
            expected.append(idAt(position));
    EXPECT_EQ(ids(PetAppearance::availableCases()), expected);
    EXPECT_EQ(PetAppearance::availableCases().at(4), PetAppearance::robot());

    QStringList featured;
    for (int position : {47, 48, 10, 21, 31, 39})
        featured.append(idAt(position));
    EXPECT_EQ(ids(PetAppearance::featuredCases()), featured);
    EXPECT_EQ(ids(PetAppearance::removedCases()), (QStringList{QStringLiteral("mech"), QStringLiteral("polar"), idAt(5)}));

    // Every picker tab has something to show.
    QSet<PetSkinCategory> categories;
    // Reading the category without a check works because built-in pets have one. An imported pet
    // has none, and availableCases() leaves imported pets out.
    for (const PetAppearance &pet : PetAppearance::availableCases())
        categories.insert(*pet.category());
    EXPECT_EQ(categories.size(), 3);
}

TEST_F(PetAppearanceTest, validationIsExactAndFollowsTheRegistry)
{
    EXPECT_TRUE(PetAppearance::fromRawValue(QStringLiteral("robot")).has_value());
    // Matching is exact in case and spacing, and "pixelcat" stays unknown until a record for it is
    // registered.
    for (const char *text : {"Robot", "robot ", "", "pixelcat"})
        EXPECT_FALSE(PetAppearance::fromRawValue(QString::fromUtf8(text)).has_value()) << text;

    ImportedPetRegistry::configure({record(QStringLiteral("pixelcat"), {{QStringLiteral("idle"), 6}})}, QString());
    const auto imported = PetAppearance::fromRawValue(QStringLiteral("pixelcat"));
    ASSERT_TRUE(imported.has_value());
    EXPECT_TRUE(imported->isImported());
    EXPECT_EQ(imported->name(), QStringLiteral("pixelcat 名"));
    EXPECT_FALSE(imported->category().has_value());
    EXPECT_FALSE(PetAppearance::availableCases().contains(*imported));

    // Its record gone, the value lives on as a bare id.
    ImportedPetRegistry::configure({}, QString());
    EXPECT_FALSE(PetAppearance::fromRawValue(QStringLiteral("pixelcat")).has_value());
    EXPECT_FALSE(imported->isImported());
    EXPECT_EQ(imported->name(), QStringLiteral("pixelcat"));
    EXPECT_EQ(imported->tagline(), QStringLiteral("pixelcat陪你盯盘"));
    EXPECT_FALSE(imported->skinSpec().has_value());
    EXPECT_EQ(imported->animationFrameCount(A::idle), 0);
}

TEST_F(PetAppearanceTest, frameCountsOfTheFixedPets)
{
    // A count of zero means the pet lacks that action. Counts can differ between the actions of
    // one pet: mech has 4 frames for shoot but 10 for crash.
    struct Case {
        PetAppearance pet;
        A action;
        int count;
    } cases[] = {
        {PetAppearance::robot(), A::idle, 1}, {PetAppearance::robot(), A::sad, 1}, {PetAppearance::robot(), A::waving, 0},
        {PetAppearance::mech(), A::shoot, 4}, {PetAppearance::mech(), A::walk, 0}, {PetAppearance::mech(), A::crash, 10},
        {PetAppearance::polar(), A::walk, 12}, {PetAppearance::polar(), A::shoot, 0}, {PetAppearance::polar(), A::hurt, 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.pet.animationFrameCount(c.action), c.count)
            << c.pet.rawValue().toStdString() << ' ' << PetAnimationActions::rawValue(c.action).toStdString();
    // Robot's preview name is empty, so a caller must handle a pet that has no preview image to
    // load.
    EXPECT_EQ(PetAppearance::robot().previewName(), QString());
    EXPECT_EQ(PetAppearance::mech().previewName(), QStringLiteral("skin_mech_idle_0"));
}

TEST_F(PetAppearanceTest, characterSkinsAreProbedAndMatchTheirSpec)
{
    // Probe results are cached across tests. Clearing them first makes the counts below come from
    // a new probe instead of an earlier test's result.
    PetFrameProbe::clearCache();
    for (int position = 4; position <= 48; ++position) {
        const PetAppearance pet = *PetAppearance::fromRawValue(idAt(position));
        SCOPED_TRACE(pet.rawValue().toStdString());
        // The spec is declared and the counts are probed, so this loop ties the two together:
        // changing a skin's frames without its spec, or the reverse, fails here. Both running
        // directions must have runFrames images, which is zero for position 20.
        const PetSkinSpec spec = *pet.skinSpec();
        EXPECT_EQ(pet.animationFrameCount(A::idle), spec.idleFrames);
        EXPECT_EQ(pet.animationFrameCount(A::happy), spec.happyFrames);
        EXPECT_EQ(pet.animationFrameCount(A::sad), spec.sadFrames);
        EXPECT_EQ(pet.animationFrameCount(A::runleft), spec.runFrames);
        EXPECT_EQ(pet.animationFrameCount(A::runright), spec.runFrames);
        EXPECT_EQ(pet.animationFrameCount(A::attack), 0);
    }
}

TEST_F(PetAppearanceTest, playableActions)
{
    using L = QList<A>;
    EXPECT_EQ(PetAppearance::robot().availableAnimationActions(), (L{A::idle, A::happy, A::sad}));
    // With run frames present, the list has its own order, runright before runleft and run before
    // review, and leaves out happy and sad even though the pet has frames for them.
    EXPECT_EQ(PetAppearance::fromRawValue(idAt(4))->availableAnimationActions(),
              (L{A::idle, A::runright, A::runleft, A::waving, A::jump, A::failed, A::waiting, A::run, A::review}));
    // Without run frames the pet falls back to every action it has, in order.
    EXPECT_EQ(PetAppearance::fromRawValue(idAt(20))->availableAnimationActions(),
              (L{A::idle, A::happy, A::sad, A::waving, A::jump, A::failed, A::waiting, A::review}));
    // Mech also has no run frames in its spec, so its list is likewise the actions with frames, in
    // the order the actions are declared.
    EXPECT_EQ(PetAppearance::mech().availableAnimationActions(),
              (L{A::idle, A::happy, A::sad, A::run, A::attack, A::shoot, A::crash}));
}

TEST_F(PetAppearanceTest, importedSpecAndImageNames)
{
    // The two run directions have different counts, 8 and 6, and the spec reports 8 for p. With
    // neither direction recorded, as for q, runFrames is 0. States without a count, such as happy
    // and sad here, also become 0 in the spec.
    ImportedPetRegistry::configure({record(QStringLiteral("p"), {{QStringLiteral("idle"), 6}, {QStringLiteral("runleft"), 8},
                                                                  {QStringLiteral("runright"), 6}}),
                                    record(QStringLiteral("q"), {{QStringLiteral("idle"), 6}})},
                                   QString());
    const PetAppearance p = *PetAppearance::fromRawValue(QStringLiteral("p"));
    EXPECT_EQ(p.skinSpec(), (PetSkinSpec{6, 0, 0, 8}));
    EXPECT_EQ(PetAppearance::fromRawValue(QStringLiteral("q"))->skinSpec()->runFrames, 0);
    EXPECT_EQ(p.animationFrameCount(A::runleft), 8);
    EXPECT_EQ(p.animationFrameCount(A::walk), 0);
    // No sheet on disk: the names parse but no image comes back, and an
    // imported pet never falls through to the built-in frames.
    for (const char *name : {"skin_p_runleft_3", "skin_p_run_x", "skin_q_idle_0", "skin_p_idle_+1"})
        EXPECT_TRUE(p.image(QString::fromUtf8(name)).isNull()) << name;
}
