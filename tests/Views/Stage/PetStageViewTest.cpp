/*
 * Checks the stage around the pet: the holdings card that opens on hover, the texts that follow
 * the shown return, the lock badge and the share button. Hovering is simulated by sending enter
 * and leave events straight to widgets, so the real cursor plays no part. The hover flag changes
 * at once, while the card takes time to arrive and to go, which is why the tests check the first
 * directly and wait for the second. Return values come from the debug override, holdings and
 * quotes from the store.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Stage/PetStageView.h"
#include "Views/Pet/AnimatedTallypupView.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class PetStageViewTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        stage.resize(320, 300);
        stage.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    }

    // QEnterEvent wants the same point in widget, window and global coordinates. sendEvent
    // delivers synchronously and does not take ownership, so the event can live on the stack.
    static void enter(QWidget *widget)
    {
        QEnterEvent event(QPointF(2, 2), widget->mapTo(widget->window(), QPointF(2, 2)), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    }

    static void leave(QWidget *widget)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }

    MainViewModel view{store, debugState, viewSettings, false};
    PetStageView stage{view};
};

} // namespace

TEST_F(PetStageViewTest, restingOnThePetBringsUpTheMainHoldingsAndLeavingLetsThemGo)
{
    Position a = holding(u"大市值"_s, 90000, u"sh600519"_s);
    Position b = holding(u"中盘股"_s, 5000, u"sz300750"_s);
    Position c = holding(u"小盘股"_s, 1000, u"sz000001"_s);
    Position d = holding(u"微盘股"_s, 10, u"sz000002"_s);
    // Handed over smallest first, so the order on the card can't come from the input. Of 90000,
    // 5000, 1000 and 10 only three get a row, and the 5000 one has to be second.
    store.holdings().setPositions({d, c, b, a});
    // Only this holding gets a quote, and its change is zero: it must read 0.00%, while the
    // unquoted first row reads --.
    quote(b, 0);
    EXPECT_FALSE(stage.showsPopover());

    enter(stage.petArea());
    EXPECT_TRUE(stage.hoveringPet());
    EXPECT_TRUE(stage.pet()->pet().inputs().isHovered);
    // Waits for the card to reach its resting place. QRect::bottom() is the last row inside the
    // rectangle, hence the extra 1: in a stage 300 high with a margin of 8 that is 291.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stage.popover()->cardGeometry().bottom() == stage.height() - 8 - 1; }, 2000));
    stage.grab().save(QCoreApplication::applicationDirPath() + u"/pet-stage-offscreen.png"_s);
    EXPECT_EQ(stage.popover()->cardGeometry().left(), 16);
    // A margin of 16 on both sides: 320 - 32 = 288.
    EXPECT_EQ(stage.popover()->cardGeometry().width(), stage.width() - 32);
    ASSERT_EQ(stage.popover()->rowWidgets().size(), 3);
    EXPECT_EQ(stage.popover()->dividerCount(), 2);
    const QWidget *second = stage.popover()->rowWidgets()[1];
    EXPECT_EQ(second->findChild<QLabel *>(u"change"_s)->text(), u"0.00%"_s);
    EXPECT_EQ(second->findChild<QLabel *>(u"value"_s)->text(), u"市值 ¥5000"_s);
    // A change of exactly zero takes the gain colour, not a neutral one.
    EXPECT_EQ(second->findChild<QLabel *>(u"change"_s)->palette().color(QPalette::WindowText),
              PriceColors::gainColor(PriceColorStyle::redUpGreenDown));
    EXPECT_EQ(stage.popover()->rowWidgets()[0]->findChild<QLabel *>(u"change"_s)->text(), u"--"_s);

    // From the pet onto the card: still hovering.
    leave(stage.petArea());
    // The leave comes first, as with a real pointer, so the card must still be there to be entered
    // after the pet has been left.
    enter(stage.popover());
    EXPECT_TRUE(stage.hoveringPet());
    leave(stage.popover());
    EXPECT_FALSE(stage.hoveringPet());
    EXPECT_TRUE(QTest::qWaitFor([&] { return stage.popover()->isHidden(); }, 2000));

    store.holdings().setPositions({});
    // Dividers stand between rows, one fewer than the rows, but with no rows the count has to stop
    // at 0.
    EXPECT_EQ(stage.popover()->rowWidgets().size(), 0);
    EXPECT_EQ(stage.popover()->dividerCount(), 0);
}

TEST_F(PetStageViewTest, onlyThePetAreaOpensTheCard)
{
    // The element type is spelled out because these pointers may differ in type, and a plain
    // braced list would not deduce one.
    for (QWidget *elsewhere : std::initializer_list<QWidget *>{stage.shareButton(), stage.statusLabel(), stage.returnLabel(),
                                                               stage.hintLabel()})
        enter(elsewhere);
    EXPECT_FALSE(stage.hoveringPet());
    EXPECT_EQ(stage.petArea()->size(), QSize(160, 150));
    EXPECT_EQ(stage.pet()->size(), QSize(150, 150));
}

TEST_F(PetStageViewTest, theTextsFollowTheShownReturnAndTheBadgeTheLockAlone)
{
    // With no holdings or quotes there is no return, which shows as -- in the neutral colour, not
    // as 0.00%.
    EXPECT_EQ(stage.returnLabel()->text(), u"--"_s);
    EXPECT_EQ(stage.statusLabel()->text(), u"行情更新中，先别急着下判断"_s);
    EXPECT_EQ(stage.returnLabel()->palette().color(QPalette::WindowText), MarketColorPalette::neutralMarketColor());
    EXPECT_EQ(stage.hintLabel()->text(), u"把鼠标放到宠物身上看看"_s);
    EXPECT_TRUE(stage.lockBadge()->isHidden());

    debugState.setOverrideValue(-3.5);
    debugState.setOverrideEnabled(true);
    EXPECT_EQ(stage.returnLabel()->text(), u"-3.50%"_s);
    EXPECT_EQ(stage.statusLabel()->text(), u"小熊需要你的安慰"_s);
    EXPECT_EQ(stage.returnLabel()->palette().color(QPalette::WindowText),
              PriceColors::lossColor(PriceColorStyle::redUpGreenDown));
    EXPECT_FALSE(stage.lockBadge()->isHidden());
    debugState.setMockingReturn(true);
    EXPECT_FALSE(stage.lockBadge()->isHidden());
    // Mocking is still on here, so the badge disappearing shows that it depends on the override
    // alone.
    debugState.setOverrideEnabled(false);
    EXPECT_TRUE(stage.lockBadge()->isHidden());
}

TEST_F(PetStageViewTest, theShareButtonOpensTheSharePageWithNothingRevealed)
{
    // Turned on beforehand, so the last check proves that opening the page resets it; starting
    // from off would prove nothing.
    view.sheets().setShareShowsProfitAmount(true);
    EXPECT_EQ(stage.shareButton()->text(), u"晒收益"_s);
    EXPECT_EQ(stage.shareButton()->toolTip(), u"生成收益分享图"_s);
    stage.shareButton()->click();
    EXPECT_TRUE(view.sheets().showingShareCard());
    EXPECT_FALSE(view.sheets().shareShowsProfitAmount());
}
