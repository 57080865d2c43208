/*
 * Exercises PetDebugState against settings files in a temporary directory: what it loads,
 * migrates, clamps and writes back. A test may seed a file through store(), then builds a Settings
 * and a PetDebugState on the same path and checks the disk through a separate Settings, so that
 * only committed values count. Saves made by the setters wait for saveDelay, so tests that look
 * for them advance the fake clock first. The animation speed, the image source and the frame cache
 * are shared between tests and have to be put back after use.
 */
#include "Pet/PetDebugState.h"

#include "Foundation/Settings.h"
#include "Foundation/StrictJson.h"
#include "Pet/PetFrameProbe.h"
#include "Pet/PetImageResources.h"
#include "fakes/FakeClock.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using A = PetAnimationAction;

namespace {

// An entry without its appearance name, so that cases can splice it into a document next to
// others. Migration from version 1 changes waving and sad here; review and happy pass through it
// unchanged.
const QByteArray kOldEntry =
    R"({"scale":1.5,"primaryAction":"review","hoverAction":"happy","positiveAction":"waving","negativeAction":"sad"})";

class PetDebugStateTest : public ::testing::Test {
protected:
    // The multiplier is global, and both loading and setting a speed change it. Without this
    // reset, a 1.5 left by one test would still apply in the next.
    void TearDown() override { PetAnimTuning::setSpeedMultiplier(PetAnimTuning::defaultSpeedMultiplier); }

    // The round number is a directory of its own. Tables call nextCase() before each case, so
    // their third case uses 3/tallypup.conf and sees nothing of the second.
    QString path() const { return dir.path() + u'/' + QString::number(round) + QStringLiteral("/tallypup.conf"); }
    // A fresh settings file for the next case of a table.
    void nextCase() { ++round; }

    // What a fresh reader finds on disk.
    std::unique_ptr<Settings> onDisk() const { return std::make_unique<Settings>(path()); }

    // An argument left empty leaves its key out of the file, which stands for a setting that was
    // never saved. The Settings object is gone when this returns, so the state under test starts
    // from the file alone.
    void store(std::optional<qint64> version, std::optional<QByteArray> document, std::optional<double> speed = {})
    {
        Settings settings(path());
        if (version)
            settings.setInteger(SettingsKeys::animationRulesVersion, *version);
        if (document)
            settings.setData(SettingsKeys::appearanceAnimationSettings, *document);
        if (speed)
            settings.setDouble(SettingsKeys::animationSpeed, *speed);
        ASSERT_TRUE(settings.commit());
    }

    // A missing key gives an empty object, so lookups in the result stay valid and simply find
    // nothing.
    QJsonObject storedDocument() const
    {
        const auto data = onDisk()->readData(SettingsKeys::appearanceAnimationSettings);
        return data ? Json::parseObject(*data) : QJsonObject();
    }

    QTemporaryDir dir;
    int round = 0;
    FakeClock clock;
};

} // namespace

TEST_F(PetDebugStateTest, firstStartWritesTheRulesVersionAndAnEmptyDocument)
{
    Settings settings(path());
    PetDebugState state(settings);
    EXPECT_TRUE(state.appearanceSettings().isEmpty());
    EXPECT_EQ(state.speedMultiplier(), 1.0);
    EXPECT_FALSE(state.overrideEnabled());
    EXPECT_EQ(state.overrideValue(), 0);
    EXPECT_FALSE(state.isMockingReturn());
    EXPECT_FALSE(state.previewAction().has_value());
    // Both keys are on disk although the clock has not moved: this first write does not wait for
    // saveDelay as the setters do.
    EXPECT_EQ(onDisk()->readInteger(SettingsKeys::animationRulesVersion), 2);
    EXPECT_EQ(onDisk()->readData(SettingsKeys::appearanceAnimationSettings), QByteArray("{}"));
}

TEST_F(PetDebugStateTest, startUpMigratesOnceAndReadsEntryByEntry)
{
    // The fields run scale, primary, hover, positive, negative. Under the old rules a positive
    // waving becomes jump and a negative sad becomes failed; the other three values stay.
    const PetAnimationSettings migrated{1.5, A::review, A::happy, A::jump, A::failed};
    const PetAnimationSettings asStored{1.5, A::review, A::happy, A::waving, A::sad};
    // No outer braces, so that it can follow another entry in a document. The action dance is
    // unknown, which makes the whole entry unreadable.
    const QByteArray bad = R"("bad":{"primaryAction":"dance"})";
    struct Case {
        const char *what;
        std::optional<qint64> version;
        QByteArray document;
        QMap<QString, PetAnimationSettings> expected;
        QStringList unreadable;
        // When false, the stored bytes must stay identical, even if the version beside them still
        // moves from 1 to 2.
        bool rewritten;
    } cases[] = {
        {"old rules are migrated", 1, "{\"mochicat\":" + kOldEntry + "}", {{QStringLiteral("mochicat"), migrated}}, {}, true},
        {"current rules are left alone", 2, "{\"mochicat\":" + kOldEntry + "}", {{QStringLiteral("mochicat"), asStored}}, {}, false},
        {"missing keys take defaults", 2, R"({"sprout":{"primaryAction":"waiting"}})",
         {{QStringLiteral("sprout"), {1.0, A::waiting, A::waving, A::jump, A::failed}}}, {}, false},
        {"one bad entry costs only itself", 1, "{\"mochicat\":" + kOldEntry + "," + bad + "}",
         {{QStringLiteral("mochicat"), migrated}}, {QStringLiteral("bad")}, true},
        {"one bad entry, current rules", 2, "{\"mochicat\":" + kOldEntry + "," + bad + "}",
         {{QStringLiteral("mochicat"), asStored}}, {QStringLiteral("bad")}, false},
        {"an unreadable document is never rewritten", 1, "not json", {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        nextCase();
        store(c.version, c.document);
        {
            Settings settings(path());
            PetDebugState state(settings);
            EXPECT_EQ(state.appearanceSettings(), c.expected);
            EXPECT_EQ(state.unreadableEntries(), c.unreadable);
        }
        EXPECT_EQ(onDisk()->readInteger(SettingsKeys::animationRulesVersion), 2);
        const QByteArray after = *onDisk()->readData(SettingsKeys::appearanceAnimationSettings);
        if (!c.rewritten) {
            EXPECT_EQ(after, c.document);
            continue;
        }
        const QJsonObject document = Json::parseObject(after);
        // Both rewritten cases hold mochicat as an old entry, so one expected value serves them.
        EXPECT_EQ(PetAnimationSettings::decode(document.value(QStringLiteral("mochicat"))), migrated);
        // An entry this build cannot read survives the rewrite untouched.
        for (const QString &id : c.unreadable)
            EXPECT_EQ(document.value(id), Json::parseObject(c.document).value(id));
    }
}

TEST_F(PetDebugStateTest, storedSpeedAndOverride)
{
    // A speed outside the accepted range falls back to the default instead of the nearest limit:
    // 1e6 loads as 1.0, as do 0 and -0.5.
    struct Case {
        std::optional<double> stored;
        double loaded;
    } cases[] = {{std::nullopt, 1.0}, {-0.5, 1.0}, {0, 1.0}, {1.5, 1.5}, {0.25, 0.25}, {1e6, 1.0}};
    for (const Case &c : cases) {
        nextCase();
        store(2, std::nullopt, c.stored);
        Settings settings(path());
        PetDebugState state(settings);
        // The -99 only labels the case without a stored speed in a failure message.
        EXPECT_EQ(state.speedMultiplier(), c.loaded) << c.stored.value_or(-99);
        EXPECT_EQ(PetAnimTuning::speedMultiplier(), c.loaded);
    }
}

TEST_F(PetDebugStateTest, persistingSettersWriteOnEveryAssignmentAfterAPause)
{
    Settings settings(path());
    PetDebugState state(settings);
    QSignalSpy speedChanged(&state, &PetDebugState::speedMultiplierChanged);

    state.setSpeedMultiplier(1.5);
    EXPECT_EQ(PetAnimTuning::speedMultiplier(), 1.5) << "the global factor follows at once";
    state.setOverrideEnabled(true);
    state.setOverrideValue(0); // the same value as loaded still writes
    EXPECT_FALSE(onDisk()->contains(SettingsKeys::animationSpeed)) << "saved only once the changes settle";
    // A step of exactly saveDelay is enough to trigger the save; without it the reads below would
    // find no values.
    clock.advance(PetDebugState::saveDelay);
    EXPECT_EQ(onDisk()->readDouble(SettingsKeys::animationSpeed), 1.5);
    EXPECT_EQ(onDisk()->readBool(SettingsKeys::mockOverrideEnabled), true);
    EXPECT_EQ(onDisk()->readDouble(SettingsKeys::mockOverrideValue), 0.0);
    EXPECT_EQ(speedChanged.count(), 1);

    // Garbage never reaches the state or the file.
    state.setSpeedMultiplier(std::numeric_limits<double>::quiet_NaN());
    state.setOverrideValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(state.speedMultiplier(), 1.5);
    EXPECT_EQ(state.overrideValue(), 0);
}

TEST_F(PetDebugStateTest, sessionOnlyFieldsAreNotStored)
{
    Settings settings(path());
    PetDebugState state(settings);
    const QUuid token = state.actionToken();
    state.setMockingReturn(true);
    state.setMockReturnRate(2.5);
    state.setPreviewAction(A::jump);
    state.restartAnimation();
    EXPECT_NE(state.actionToken(), token);
    // Saves are delayed, so an unchanged file at this moment would prove little; pending changes
    // are the telling sign.
    EXPECT_FALSE(settings.hasPendingChanges());
    EXPECT_EQ(state.mockReturnRate(), 2.5);
}

namespace {

// Frames for a pet that has idle, sad and jump but no waving or happy.
class FewFrames final : public PetImageSource {
public:
    // Frame 0 alone makes an action playable, and an action not listed has no frames. Only names
    // are looked up here, so image() can return a null image.
    bool contains(const QString &name) const override
    {
        static const QSet<QString> names{QStringLiteral("skin_sprout_idle_0"), QStringLiteral("skin_sprout_sad_0"),
                                         QStringLiteral("skin_sprout_jump_0")};
        return names.contains(name);
    }
    QImage image(const QString &) override { return {}; }
};

} // namespace

TEST_F(PetDebugStateTest, effectiveSettingsReplaceWhatAPetCannotPlay)
{
    Settings settings(path());
    PetDebugState state(settings);
    // Nothing is stored, so these are the defaults after replacement: waving and jump turn into
    // happy, failed into sad.
    EXPECT_EQ(state.settings(PetAppearance::robot()), (PetAnimationSettings{1.0, A::idle, A::happy, A::happy, A::sad}));
    EXPECT_EQ(state.settings(PetAppearance::mech()), (PetAnimationSettings{1.0, A::idle, A::happy, A::happy, A::sad}));

    FewFrames frames;
    PetImageResources::setSource(&frames);
    // Frame counts are cached, so any taken from the previous source must go before sprout is
    // asked about.
    PetFrameProbe::clearCache();
    const PetAppearance sprout = *PetAppearance::fromRawValue(QStringLiteral("sprout"));
    // Sprout lacks both waving and its substitute happy, so hover ends at idle. Jump has a frame
    // and stays, while failed has none and becomes sad.
    EXPECT_EQ(state.settings(sprout), (PetAnimationSettings{1.0, A::idle, A::idle, A::jump, A::sad}));
    // The source is a local object, so it is detached before the test returns; the second clear
    // keeps its counts from later tests.
    PetImageResources::setSource(nullptr);
    PetFrameProbe::clearCache();
}

TEST_F(PetDebugStateTest, editsClampTheScaleAndStoreTheReplacements)
{
    // This entry has to outlast both the start-up under version 1 and the three edits below.
    store(1, "{\"later\":{\"primaryAction\":\"moonwalk\"}}");
    Settings settings(path());
    PetDebugState state(settings);
    QSignalSpy changed(&state, &PetDebugState::appearanceSettingsChanged);
    const PetAppearance sprout = *PetAppearance::fromRawValue(QStringLiteral("sprout"));

    // Scales are held between 0.5 and 2.0, so 3.0 is stored as 2.0 and 0.1 as 0.5.
    state.updateSettings(sprout, [](PetAnimationSettings &s) { s.scale = 3.0; });
    EXPECT_EQ(state.settings(sprout).scale, 2.0);
    state.updateSettings(sprout, [](PetAnimationSettings &s) { s.scale = 0.1; });
    EXPECT_EQ(state.settings(sprout).scale, 0.5);
    // An edit starts from the effective settings. Only hover is changed here, yet the stored entry
    // also holds happy and sad where the defaults were jump and failed.
    state.updateSettings(PetAppearance::robot(), [](PetAnimationSettings &s) { s.hoverAction = A::sad; });
    EXPECT_EQ(state.appearanceSettings().value(QStringLiteral("robot")),
              (PetAnimationSettings{1.0, A::idle, A::sad, A::happy, A::sad}));
    // One signal for each updateSettings() call, sent before the delayed save.
    EXPECT_EQ(changed.count(), 3);

    clock.advance(PetDebugState::saveDelay);
    const QJsonObject document = storedDocument();
    EXPECT_EQ(PetAnimationSettings::decode(document.value(QStringLiteral("sprout"))).scale, 0.5);
    EXPECT_EQ(PetAnimationSettings::decode(document.value(QStringLiteral("robot"))).positiveAction, A::happy);
    EXPECT_EQ(document.value(QStringLiteral("later")).toObject().value(QStringLiteral("primaryAction")).toString(),
              QStringLiteral("moonwalk"))
        << "an entry from a newer build outlives our edits";
}
