/*
 * Drives the debug window through clicks, keys and accessibility actions and checks what they
 * write to the shared state. The picker writes the chosen pet to the view settings; the panel's
 * presets, sliders, field and chips write to the debug state or to the model's settings for the
 * chosen pet. Tests then read the same values back through other widgets, since the picker and the
 * panel both follow that state. The window must be exposed before its pixels or scroll positions
 * are read, which SetUp() sees to.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Debug/AnimationActionPanel.h"
#include "Views/Debug/DebugPanelView.h"
#include "Views/Debug/DebugWindowView.h"
#include "Views/Debug/PetPickerView.h"
#include "Views/Pet/ReturnLockIndicator.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using A = PetAnimationAction;

namespace {

class DebugWindowTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        // The size is part of the tests: the gradient check reads a pixel at (436, 776), 4 px
        // inside the corner of a 440 x 780 window.
        window.resize(440, 780);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }

    DebugPanelView &panel() { return *window.panel(); }
    PetPickerView &picker() { return *window.picker(); }

    // Finds a button by its caption. Where two share one, such as ×1, the first in findChildren()
    // order is returned; with no match the test is marked failed and the result is null.
    DebugButton *button(const QString &title)
    {
        for (auto *candidate : window.findChildren<DebugButton *>())
            if (candidate->text() == title)
                return candidate;
        ADD_FAILURE() << "no button " << title.toStdString();
        return nullptr;
    }

    // The colour at a point of the rendered window.
    QColor pixel(const QImage &image, QPoint at) { return image.pixelColor(at * image.devicePixelRatio()); }

    // Declared before the window, which is built from it and, as members go in reverse order, is
    // destroyed first.
    MainViewModel model{store, debugState, viewSettings, true};
    DebugWindowView window{model};
};

} // namespace

TEST_F(DebugWindowTest, thePickerSitsAboveTheCardOnTheDarkGradient)
{
    const QImage shot = window.grab().toImage();
    shot.save(QCoreApplication::applicationDirPath() + u"/debug-window-offscreen.png"_s);
    EXPECT_EQ(picker().petArea()->height(), PetPickerView::petAreaHeight);
    // QRect::bottom() is the last row inside a rectangle, so touching areas give bottom = top - 1.
    // The + 1 also lets the two share a single row.
    EXPECT_LT(picker().geometry().bottom(), window.panelArea()->geometry().top() + 1);
    // The bottom-right corner is the gradient's dark end.
    const QColor corner = pixel(shot, QPoint(436, 776));
    EXPECT_NEAR(corner.redF(), 0.045, 0.02);
    EXPECT_NEAR(corner.blueF(), 0.07, 0.02);
}

TEST_F(DebugWindowTest, everyControlHasANameAScreenReaderCanRead)
{
    QStringList unnamed;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Scroll bars are sliders to Qt and pass this first test, so they are dropped separately
        // below.
        if (!qobject_cast<QAbstractButton *>(widget) && !qobject_cast<QAbstractSlider *>(widget) &&
            !qobject_cast<QLineEdit *>(widget))
            continue;
        if (qobject_cast<QScrollBar *>(widget))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        // Collects class names instead of failing at once, so one run reports all the nameless
        // controls it finds.
        if (!accessible || accessible->text(QAccessible::Name).isEmpty())
            unnamed.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u", "_s).toStdString();
}

TEST_F(DebugWindowTest, aScreenReaderActivatingATileOrAChipDoesWhatAClickDoes)
{
    PetCellButton *tile = picker().cells().first();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tile);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::RadioButton);
    EXPECT_EQ(accessible->text(QAccessible::Name), tile->pet().name());
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(viewSettings.selectedAppearanceRaw(), tile->pet().rawValue());
    EXPECT_TRUE(accessible->state().checked);

    DebugButton *chip = panel().actionPanel()->chips().last();
    QAccessibleInterface *chipAccessible = QAccessible::queryAccessibleInterface(chip);
    EXPECT_EQ(chipAccessible->role(), QAccessible::CheckBox);
    chipAccessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(PetAnimationActions::label(*debugState.previewAction()), chip->text());
}

TEST_F(DebugWindowTest, tabsFilterTheGridAndATileChoosesThePet)
{
    EXPECT_EQ(picker().headerName(), PetAppearance::robot().name());
    button(u"二次元"_s)->click();
    QCoreApplication::processEvents();
    QList<PetAppearance> shown;
    for (const PetCellButton *cell : picker().cells())
        shown.append(cell->pet());
    EXPECT_EQ(shown, model.filteredPetAppearances(PetCatalogTab::anime));
    EXPECT_TRUE(picker().tabButtons()[2]->isChecked());
    EXPECT_EQ(picker().petArea()->verticalScrollBar()->value(), 0);

    PetCellButton *tile = picker().cells().last();
    tile->click();
    EXPECT_EQ(viewSettings.selectedAppearanceRaw(), tile->pet().rawValue());
    EXPECT_EQ(picker().headerName(), tile->pet().name());
    EXPECT_EQ(panel().petName(), tile->pet().name());
    EXPECT_TRUE(tile->isSelectedPet());
    const QList<PetCellButton *> cells = picker().cells();
    // Counts over the whole grid, so a previous choice left marked would fail here.
    EXPECT_EQ(std::count_if(cells.cbegin(), cells.cend(), [](const PetCellButton *c) { return c->isSelectedPet(); }), 1);
}

TEST_F(DebugWindowTest, theChosenPetIsCentredWhenItsTabOpensAndGlidesThereWhenChosen)
{
    // The last pet of "全部" lies below the fold.
    const PetAppearance last = PetAppearance::availableCases().last();
    model.selectAppearance(last);
    QScrollBar *bar = picker().petArea()->verticalScrollBar();
    const int centred = picker().centredScrollValue(last.rawValue());
    // A centred value of 0 would equal the unscrolled position, and the wait below would pass
    // without a scroll having happened.
    ASSERT_GT(centred, 0);
    // The glide takes time, so the position is polled for up to 2000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == centred; }, 2000));

    button(u"萌宠"_s)->click();
    button(u"全部"_s)->click();
    // Right after the tab change the bar is still at the top; one event pass puts it on the
    // centred value, with no glide to wait for.
    EXPECT_EQ(bar->value(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), centred);
}

TEST_F(DebugWindowTest, aNegativeReturnTurnsTheAccentsToTheLossColour)
{
    button(u"-5.00%"_s)->click();
    // With red for gains, the loss colour is green, which is what the pixel check below relies on.
    const QColor loss = PriceColors::lossColor(PriceColorStyle::redUpGreenDown);
    EXPECT_EQ(picker().headerNameLabel()->palette().color(QPalette::WindowText), loss);
    const QImage shot = window.grab().toImage();
    // The card's outline, halfway down its left edge, leans to the loss colour (green).
    const QPoint edge = panel().mapTo(&window, QPoint(0, panel().height() / 2));
    const QColor outline = pixel(shot, edge);
    EXPECT_GT(outline.green(), outline.red() + 20);
}

TEST_F(DebugWindowTest, presetsTheFieldAndTheLockDriveTheSharedState)
{
    button(u"+5.00%"_s)->click();
    EXPECT_TRUE(debugState.isMockingReturn());
    EXPECT_EQ(debugState.mockReturnRate(), 5);
    EXPECT_EQ(panel().returnIndicator()->shownText(), u"模拟 +5.00%"_s);
    EXPECT_EQ(panel().mockReturnField()->text(), u"5"_s);

    QLineEdit *field = panel().mockReturnField();
    field->setFocus();
    field->setText(u"25"_s);
    // setText() does not emit editingFinished, so the test sends the signal that a real edit would
    // end with.
    emit field->editingFinished();
    EXPECT_EQ(debugState.mockReturnRate(), 25);
    EXPECT_EQ(panel().mockReturnSlider()->value(), panel().mockReturnSlider()->maximum());
    field->setText(u"abc"_s);
    emit field->editingFinished();
    // Text that is not a number leaves the rate at 25, and the field goes back to showing it.
    EXPECT_EQ(debugState.mockReturnRate(), 25);
    EXPECT_EQ(field->text(), u"25"_s);

    panel().lockButton()->click();
    EXPECT_TRUE(debugState.overrideEnabled());
    EXPECT_EQ(panel().lockButton()->text(), u"已锁定 +25.00% · 点击更新为当前值"_s);
    EXPECT_EQ(panel().lockButton()->symbol(), u"pin.fill"_s);
    EXPECT_EQ(panel().restoreButton()->text(), u"解除锁定，恢复真实收益率"_s);
    // Ends the lock, after which the indicator hides and the caption returns to its unlocked
    // wording.
    panel().restoreButton()->click();
    EXPECT_FALSE(debugState.overrideEnabled());
    EXPECT_FALSE(panel().returnIndicator()->isVisible());
    EXPECT_EQ(panel().restoreButton()->text(), u"恢复真实收益率"_s);
}

TEST_F(DebugWindowTest, slidersWriteOnTheirGridAndFollowTheState)
{
    panel().speedSlider()->setValue(panel().speedSlider()->maximum());
    EXPECT_EQ(debugState.speedMultiplier(), 3.0);
    EXPECT_EQ(panel().speedValue()->text(), u"×3.00"_s);
    button(u"×1"_s)->click(); // the speed preset; the scale's reads ×1 too but comes first
    button(u"×1.25"_s)->click();
    EXPECT_EQ(model.selectedAnimationSettings().scale, 1.25);
    EXPECT_EQ(panel().scaleValue()->text(), u"×1.25"_s);
    // Slider values are integers, so the factor 1.25 is converted to a position through the
    // scale's range before comparing.
    EXPECT_EQ(panel().scaleSlider()->value(), DebugPanel::scaleRange().positionOf(1.25));
    debugState.setSpeedMultiplier(1.0);
}

TEST_F(DebugWindowTest, chipsPreviewAndTheRoleButtonsAssignForTheChosenPet)
{
    model.selectAppearance(*PetAppearance::fromRawValue(u"sprout"_s));
    AnimationActionPanel &actions = *panel().actionPanel();
    QStringList labels;
    for (const DebugButton *chip : actions.chips())
        labels.append(chip->text());
    EXPECT_EQ(labels.first(), u"待机"_s);
    EXPECT_TRUE(actions.chips().first()->isChecked());

    DebugButton *waving = window.findChild<DebugButton *>(u"waving"_s);
    ASSERT_NE(waving, nullptr);
    waving->click();
    EXPECT_EQ(debugState.previewAction(), A::waving);
    EXPECT_TRUE(waving->isChecked());
    EXPECT_EQ(actions.prompt(), u"把「挥手」设置为"_s);
    // Takes the action being previewed, so the chip has to be clicked first; sprout's rise action
    // then becomes waving.
    button(u"周期上升"_s)->click();
    EXPECT_EQ(debugState.settings(*PetAppearance::fromRawValue(u"sprout"_s)).positiveAction, A::waving);
    EXPECT_EQ(actions.summaries()[2]->accessibleName(), u"周期收益上升：挥手"_s);
}

TEST_F(DebugWindowTest, escapeEndsDebugging)
{
    QStringList closed;
    // Records the id, so the test can see which window is asked to close and that it is asked
    // once.
    model.setWindowCloser([&](const QString &id) { closed.append(id); });
    // Without a running mock, the check after Escape would pass even if the key did nothing.
    debugState.setMockingReturn(true);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(debugState.isMockingReturn());
    EXPECT_EQ(closed, QStringList{u"pet-debug"_s});
}
