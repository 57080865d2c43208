/*
 * Exercises the debug panel in two layers: plain functions for labels, slider positions, parsing
 * and colours, then the panel model on top of shared stores. The fixture holds a main and a debug
 * view model over the same store, debug state and view settings, so a change made through the
 * panel can be checked for its effect on both. Mocking must stay within the debug copy, while a
 * lock reaches the main copy too. Action tokens are compared before and after a call to see
 * whether the pets were told to restart.
 */
#include "ViewModels/Debug/DebugPanel.h"
#include "ViewModels/Shell/MainViewModel.h"

#include "ViewModels/Shared/Palette.h"
#include "ViewModels/MainViewTestSupport.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using A = PetAnimationAction;
using Role = DebugPanel::AnimationRole;

namespace {

class DebugPanelTest : public MainViewFixture {
protected:
    // Dereferences the lookup unchecked, so it must be given a raw value that names an existing
    // pet.
    PetAppearance pet(const QString &raw) { return *PetAppearance::fromRawValue(raw); }

    // The last argument makes the copy a main or a debug one. The panel is built on the debug copy
    // and has to be declared after it, because members are constructed in declaration order.
    MainViewModel mainCopy{store, debugState, viewSettings, false};
    MainViewModel debugCopy{store, debugState, viewSettings, true};
    DebugPanelModel panel{debugCopy};
};

// Takes the title function as a pointer so that one helper serves the three sections, whose
// formats differ.
QStringList titles(const DebugValueRange &range, QString (*title)(double))
{
    QStringList out;
    for (double value : range.presets)
        out.append(title(value));
    return out;
}

} // namespace

TEST(DebugPanelTexts, scaleLabelsDropNeedlessDigitsByExactComparison)
{
    const std::pair<double, QString> cases[] = {
        {1.0, u"1"_s}, {2.0, u"2"_s}, {0.5, u"0.5"_s}, {0.7, u"0.7"_s}, {0.75, u"0.75"_s}, {1.25, u"1.25"_s},
        // A hair above 0.7: neither whole nor whole in tenths.
        {0.1 * 7, u"0.70"_s},
    };
    // 0.1 * 7 evaluates to 0.7000000000000001, so it gets two digits while the literal 0.7 gets
    // one. A tolerance in the comparison would make both read "0.7".
    for (const auto &[value, label] : cases)
        EXPECT_EQ(DebugPanel::petScaleLabel(value), label) << value;
}

TEST(DebugPanelTexts, presetTitlesOfTheThreeSections)
{
    EXPECT_EQ(titles(DebugPanel::scaleRange(), &DebugPanel::scalePresetTitle),
              (QStringList{u"×0.5"_s, u"×0.75"_s, u"×1"_s, u"×1.25"_s, u"×1.5"_s, u"×2"_s}));
    // Speed writes two as "×2.0" where the scale section writes "×2", so the two title functions
    // are not interchangeable.
    EXPECT_EQ(titles(DebugPanel::speedRange(), &DebugPanel::speedPresetTitle),
              (QStringList{u"×0.5"_s, u"×1"_s, u"×1.5"_s, u"×2.0"_s}));
    EXPECT_EQ(titles(DebugPanel::mockReturnRange(), &DebugPanel::mockReturnPresetTitle),
              (QStringList{u"-10.00%"_s, u"-5.00%"_s, u"0.00%"_s, u"+5.00%"_s, u"+10.00%"_s}));
}

TEST(DebugPanelTexts, slidersLandOnTheDecimalsOfTheirStepGrid)
{
    const DebugValueRange &scale = DebugPanel::scaleRange();
    EXPECT_EQ(scale.steps(), 30);
    // Position 10 is 0.5 + 10 × 0.05 = 1. The comparison is exact because the labels and colours
    // test for exact values, and a value slightly off would be labelled with extra digits.
    EXPECT_EQ(scale.valueAt(10), 1.0);
    EXPECT_EQ(scale.valueAt(5), 0.75);
    EXPECT_EQ(DebugPanel::speedRange().valueAt(DebugPanel::speedRange().positionOf(1.5)), 1.5);
    const DebugValueRange &mock = DebugPanel::mockReturnRange();
    EXPECT_EQ(mock.steps(), 200);
    // Position 132 is -10 + 132 × 0.1 = 3.2. Plain floating-point addition can miss the literal by
    // a last digit, so the result has to land on the decimal itself.
    EXPECT_EQ(mock.valueAt(132), 3.2);
    // A typed 25 % or a stored speed of 9 sits at the end of its slider.
    EXPECT_EQ(mock.positionOf(25), 200);
    EXPECT_EQ(DebugPanel::speedRange().positionOf(9), DebugPanel::speedRange().steps());
    // Infinity has to be clamped before it becomes an integer position, since converting it to an
    // integer is undefined in C++.
    EXPECT_EQ(mock.positionOf(-std::numeric_limits<double>::infinity()), 0);
}

TEST(DebugPanelTexts, theMockFieldShowsUpToTwoDigitsAndTakesOnlyNumbers)
{
    EXPECT_EQ(DebugPanel::mockReturnFieldText(3.2), u"3.2"_s);
    EXPECT_EQ(DebugPanel::mockReturnFieldText(-5), u"-5"_s);
    // Rounds to two digits and drops trailing zeros, unlike the value texts, which keep them.
    EXPECT_EQ(DebugPanel::mockReturnFieldText(1.236), u"1.24"_s);
    const std::pair<QString, std::optional<double>> typed[] = {
        {u"25"_s, 25.0}, {u" -3.5 % "_s, -3.5}, {u"+0.8"_s, 0.8}, {u"abc"_s, std::nullopt},
        {u""_s, std::nullopt}, {u"nan"_s, std::nullopt}, {u"1e400"_s, std::nullopt}, {u"3,2"_s, std::nullopt},
    };
    // Outer spaces, a percent sign and a leading plus are accepted. Text that parses to something
    // not finite, such as "nan" or the overflowing "1e400", is refused like plain words, and a
    // comma does not pass as a decimal point.
    for (const auto &[text, value] : typed)
        EXPECT_EQ(DebugPanel::parseMockReturnField(text), value) << text.toStdString();
}

TEST(DebugPanelTexts, valueTextsAndColoursCompareExactlyWithOne)
{
    const QColor mood = PriceColors::gainColor(PriceColorStyle::redUpGreenDown);
    EXPECT_EQ(DebugPanel::valueText(1.0), u"×1.00"_s);
    EXPECT_EQ(DebugPanel::valueText(1.5), u"×1.50"_s);
    EXPECT_EQ(DebugPanel::speedValueColor(1.0), DebugPanel::secondaryTextColor());
    EXPECT_EQ(DebugPanel::speedValueColor(1.5), Palette::systemOrange());
    // At exactly 1 the mood colour is ignored; any other scale tested takes it, whereas speed uses
    // a fixed orange.
    EXPECT_EQ(DebugPanel::scaleValueColor(1.0, mood), DebugPanel::secondaryTextColor());
    EXPECT_EQ(DebugPanel::scaleValueColor(1.25, mood), mood);
}

TEST(DebugPanelTexts, theLockButtonOffersAnUpdateWhileLocked)
{
    const QColor mood = PriceColors::lossColor(PriceColorStyle::redUpGreenDown);
    const DebugPanel::LockButton unlocked = DebugPanel::lockButton(false, 3.2, mood);
    EXPECT_EQ(unlocked.title, u"锁定当前收益率（覆盖真实数据）"_s);
    EXPECT_EQ(unlocked.symbol, u"pin"_s);
    EXPECT_EQ(unlocked.tint, mood);
    // The same rate and mood go in as before, so the differences come from the lock flag alone.
    // The rate appears in the title only in the locked state, with sign and two decimals.
    const DebugPanel::LockButton locked = DebugPanel::lockButton(true, 3.2, mood);
    EXPECT_EQ(locked.title, u"已锁定 +3.20% · 点击更新为当前值"_s);
    EXPECT_EQ(locked.symbol, u"pin.fill"_s);
    EXPECT_EQ(locked.tint, Palette::systemOrange());
    EXPECT_EQ(DebugPanel::restoreTitle(true), u"解除锁定，恢复真实收益率"_s);
    EXPECT_EQ(DebugPanel::restoreTitle(false), u"恢复真实收益率"_s);
}

TEST_F(DebugPanelTest, aMockPresetRecoloursTheDebugWindowButNotTheDesktopPet)
{
    // Gives the main copy a rising live return, so its bull mood below can be told apart from the
    // falling mock.
    quote(store.holdings().positions().first(), 1.0);
    panel.applyMockReturnPreset(-5);
    EXPECT_TRUE(debugState.isMockingReturn());
    EXPECT_EQ(debugState.mockReturnRate(), -5);
    EXPECT_EQ(panel.moodColor(), PriceColors::lossColor(PriceColorStyle::redUpGreenDown));
    EXPECT_EQ(mainCopy.mood(), PetMood::bull);
    panel.applyMockReturnPreset(5);
    EXPECT_EQ(panel.moodColor(), PriceColors::gainColor(PriceColorStyle::redUpGreenDown));
    // Nothing clamps a typed value.
    debugCopy.setMockReturn(25);
    EXPECT_EQ(debugCopy.displayReturnText(), u"+25.00%"_s);
}

TEST_F(DebugPanelTest, theLockReplacesTheLiveReturnEverywhereAndOutlivesTheApplication)
{
    quote(store.holdings().positions().first(), 1.0);
    panel.applyMockReturnPreset(3.2);
    panel.lockMockReturn();
    EXPECT_EQ(mainCopy.displayReturnText(), u"+3.20%"_s);
    EXPECT_EQ(mainCopy.returnSource(), ReturnSource::locked);
    EXPECT_EQ(panel.lockButton().title, u"已锁定 +3.20% · 点击更新为当前值"_s);
    EXPECT_EQ(panel.restoreTitle(), u"解除锁定，恢复真实收益率"_s);
    // The state must reach the file before the second settings object reads it; asserting here
    // keeps a failed write from being mistaken for a lost lock.
    ASSERT_TRUE(debugState.flush());

    Settings reread(settings.filePath());
    PetDebugState restarted(reread);
    EXPECT_TRUE(restarted.overrideEnabled());
    EXPECT_EQ(restarted.overrideValue(), 3.2);
}

TEST_F(DebugPanelTest, restoringUnlocksStopsMockingAndStartsTheMockAtTheLiveTotal)
{
    quote(store.holdings().positions().first(), 2.0);
    panel.applyMockReturnPreset(-5);
    panel.lockMockReturn();
    panel.previewAnimationAction(A::sad);
    panel.restoreRealReturn();
    EXPECT_FALSE(debugState.overrideEnabled());
    EXPECT_FALSE(debugState.isMockingReturn());
    // The mock rate is moved from -5 to the live total, so mocking again starts from the real
    // figure. The previewed action is left alone, as restoring concerns the return only.
    EXPECT_DOUBLE_EQ(debugState.mockReturnRate(), store.totalReturn());
    EXPECT_EQ(debugState.previewAction(), A::sad);
    EXPECT_EQ(mainCopy.returnSource(), ReturnSource::live);
}

TEST_F(DebugPanelTest, playingMocksAlertsWithTheMockRestartsThePetsAndPulses)
{
    QList<double> alerts;
    debugCopy.setTestAlert([&](double rate) { alerts.append(rate); });
    // Sets a rate without going through a preset, so that playing is what has to leave mocking
    // switched on and pass this rate to the alert.
    debugState.setMockReturnRate(-1.5);
    const QUuid before = debugState.actionToken();
    panel.playDebugReaction();
    EXPECT_TRUE(debugState.isMockingReturn());
    EXPECT_EQ(alerts, QList<double>{-1.5});
    EXPECT_NE(debugState.actionToken(), before);
    EXPECT_TRUE(debugCopy.alertPulse());
    // The pulse shows in the main copy as well, although the reaction was started from the debug
    // copy's panel.
    EXPECT_TRUE(mainCopy.alertPulse());
}

TEST_F(DebugPanelTest, theScaleBelongsToTheChosenPetTheSpeedToAll)
{
    viewSettings.setSelectedAppearanceRaw(u"sprout"_s);
    panel.applyScalePreset(2.0);
    // 3 is above the slider's top of 0.5 + 30 × 0.05 = 2, and the panel stays at 2.
    debugCopy.setAppearanceScale(3.0);
    EXPECT_EQ(panel.scale(), 2.0);
    EXPECT_EQ(panel.scaleValueText(), u"×2.00"_s);
    EXPECT_EQ(debugState.settings(pet(u"robot"_s)).scale, 1.0);
    panel.applySpeedPreset(1.5);
    EXPECT_EQ(PetAnimTuning::speedMultiplier(), 1.5);
    EXPECT_EQ(panel.speedValueColor(), Palette::systemOrange());
    // The speed multiplier is read through a static function and outlives this fixture, so it is
    // put back to 1 for the tests that follow.
    panel.applySpeedPreset(1.0);
}

TEST_F(DebugPanelTest, withoutAPreviewTheDefaultActionIsSelectedAndCanBeReassigned)
{
    viewSettings.setSelectedAppearanceRaw(u"sprout"_s);
    EXPECT_EQ(panel.selectedAction(), A::idle);
    EXPECT_EQ(panel.assignmentPrompt(), u"把「待机」设置为"_s);
    QList<A> marked;
    for (const auto &chip : panel.actionChips())
        if (chip.selected)
            marked.append(chip.action);
    EXPECT_EQ(marked, QList<A>{A::idle});
    const QUuid before = debugState.actionToken();
    panel.applyRoleAssignment(Role::primary);
    EXPECT_EQ(debugState.appearanceSettings().value(u"sprout"_s).primaryAction, A::idle);
    // Assigning restarts the animation even though the assigned action is the one already
    // selected.
    EXPECT_NE(debugState.actionToken(), before);
}

TEST_F(DebugPanelTest, aPreviewedActionTakesTheRoleAndTheOtherRolesStayAsShown)
{
    viewSettings.setSelectedAppearanceRaw(u"sprout"_s);
    panel.applyScalePreset(1.25);
    panel.previewAnimationAction(A::waving);
    const QUuid first = debugState.actionToken();
    // Previewing the same action again still yields a new token, which is what lets a repeated
    // click replay it.
    panel.previewAnimationAction(A::waving);
    EXPECT_NE(debugState.actionToken(), first);
    EXPECT_EQ(panel.assignmentPrompt(), u"把「挥手」设置为"_s);
    panel.applyRoleAssignment(Role::hover);
    const PetAnimationSettings stored = debugState.appearanceSettings().value(u"sprout"_s);
    // The fields are the scale, then the default, hover, rising and falling actions. Storing one
    // role writes the others as they were shown, here idle, jump and failed, and keeps the scale
    // of 1.25 set earlier.
    EXPECT_EQ(stored, (PetAnimationSettings{1.25, A::idle, A::waving, A::jump, A::failed}));
    // The preview keeps playing; another pet's roles are untouched.
    EXPECT_EQ(debugState.previewAction(), A::waving);
    EXPECT_FALSE(debugState.appearanceSettings().contains(u"robot"_s));
}

TEST_F(DebugPanelTest, summariesNameWhatThePetReallyPlays)
{
    // The mascot plays idle, happy and sad; a stored default it cannot play shows as idle.
    debugState.updateSettings(pet(u"robot"_s), [](PetAnimationSettings &s) { s.primaryAction = A::waving; });
    // The unplayable choice stays stored as waving; the fallback to idle is made when the chips
    // and summaries are built.
    ASSERT_EQ(debugState.appearanceSettings().value(u"robot"_s).primaryAction, A::waving);
    const QList<DebugPanelModel::ActionChip> chips = panel.actionChips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0].action, A::idle);
    EXPECT_TRUE(chips[0].selected);
    QStringList summary;
    for (const auto &role : panel.roleSummaries())
        summary.append(role.text.summaryTitle + u'=' + PetAnimationActions::label(role.action));
    EXPECT_EQ(summary, (QStringList{u"默认兜底=待机"_s, u"鼠标悬停=开心"_s, u"周期收益上升=开心"_s, u"周期收益下降=难过"_s}));
    // A preview the strip lacks marks no chip.
    debugState.setPreviewAction(A::jump);
    for (const auto &chip : panel.actionChips())
        EXPECT_FALSE(chip.selected);
}
