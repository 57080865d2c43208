/*
 * Drives the pet's main window and its debug copy with synthetic mouse, hover and key events, then
 * checks geometry, window flags, visible parts, saved settings and accessible texts. The fixture
 * starts from a settled compact window with frame animation switched off, so a change of size is
 * complete when the call returns. Delays of the views run on the fake clock and pass when a test
 * advances it, a zero advance being one turn; focus, layout, tooltips and animation need real
 * waiting. Several tests set hover state on the window's model instead of moving a pointer, and
 * the toolbar, guide and cards follow that state.
 */
#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shell/DragWalk.h"
#include "ViewModels/Shell/MainWindowGeometry.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "Views/Pet/AnimatedTallypupView.h"
#include "Views/Pet/ReturnLockIndicator.h"
#include "Views/Compact/CompactNewsCard.h"
#include "Views/Dashboard/DashboardTabStrip.h"
#include "Views/Dashboard/DashboardTopBar.h"
#include "Views/Dashboard/DashboardView.h"
#include "Views/Dashboard/MarketDashboardView.h"
#include "Views/Dashboard/PeekMarketDashboardView.h"
#include "Views/Compact/NewsCardParts.h"
#include "Views/Compact/CompactOverlays.h"
#include "Views/Compact/CompactPetInteractionLayer.h"
#include "Views/Compact/CompactPetView.h"
#include "Views/Compact/CompactPositionsCard.h"
#include "Views/Compact/CompactToolbar.h"
#include "Views/Compact/HoverReporter.h"
#include "Views/Shell/MainPetWindow.h"
#include "Views/Shell/MainView.h"
#include "Views/Shell/WindowFrameAnimation.h"
#include "Views/Shell/WindowResizeOverlay.h"
#include "Views/Sheets/SheetHost.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Geometry = MainWindowGeometry;

namespace {

// Gives a test a compact main window at 300, 200, with requests for other windows collected in a
// list instead of opening any.
class MainViewTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        // The switch is static and so shared by all windows in the process, which is why TearDown
        // turns it on again.
        WindowFrameAnimation::setEnabled(false);
        // The false asks for the main copy of the view; true gives the debug copy, which has no
        // compact pet.
        main = std::make_unique<MainView>(store, debugState, viewSettings, false,
                                          [this](const QString &id) { opened.append(id); });
        main->move(300, 200);
        main->show();
        // The view fits the window to the pet one turn after it first shows.
        clock.advance(0ms);
    }
    void TearDown() override
    {
        // Destroyed here while everything the base class supplies is still whole.
        main.reset();
        WindowFrameAnimation::setEnabled(true);
    }

    // Dereferences without a check, which holds because this fixture's window is the main copy.
    CompactPetView &compact() { return *main->compactPet(); }
    static bool floats(const QWidget *window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    QRect area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    std::unique_ptr<MainView> main;
    QStringList opened;
};

} // namespace

TEST_F(MainViewTest, thePetWindowStartsCompactFloatingAndSeeThrough)
{
    EXPECT_EQ(main->windowTitle(), u"豆丁伙伴"_s);
    EXPECT_EQ(findMainPetWindow(), main.get());
    // Around the pet's 116 px square this leaves 46 px on either side (46 + 116 + 46 = 208) and 52
    // px above and below (52 + 116 + 52 = 220).
    EXPECT_EQ(main->size(), QSize(208, 220));
    // Compares the whole set, so an extra flag fails as well as a missing one. The last flag keeps
    // a click on the pet from taking the keyboard away from the program in use.
    EXPECT_EQ(main->windowFlags(),
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(main->testAttribute(Qt::WA_TranslucentBackground));
    // Qt sets this by itself for ordinary windows but not for tools, so without it closing the pet
    // would not count towards ending the program.
    EXPECT_TRUE(main->testAttribute(Qt::WA_QuitOnClose));
    // Never active, it shows its help all the same.
    EXPECT_TRUE(main->testAttribute(Qt::WA_AlwaysShowToolTips));
    EXPECT_TRUE(compact().isVisible());
    // The dashboard view exists from the start and is merely hidden; its contents are built later.
    EXPECT_FALSE(main->expandedView()->isVisible());
    EXPECT_FALSE(main->resizeOverlay()->isVisible());
    // The pet's square is centred and 116 px whatever the scale.
    EXPECT_EQ(compact().interactionLayer()->geometry(), QRect(46, 52, 116, 116));
}

TEST_F(MainViewTest, aNewPetWindowIsPlacedBeforeItFirstShows)
{
    // Appearing anywhere else first would hover it on the way to its corner.
    MainView fresh(store, debugState, viewSettings, false);
    // The clock has not moved since construction, so the place was set by the constructor and not
    // by a later turn.
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_EQ(fresh.geometry(), Geometry::defaultCompactFrame({208, 220}, area()));
}

TEST_F(MainViewTest, aPetJustStartedBuildsNoGuideAndNoDashboardPlaceUntilTheyShow)
{
    // findChildren also returns hidden widgets, so an empty list means nothing was built, not just
    // that nothing shows.
    EXPECT_TRUE(compact().findChildren<InteractionGuide *>().isEmpty());
    EXPECT_TRUE(main->findChildren<MarketDashboardView *>().isEmpty());
    EXPECT_TRUE(main->findChildren<PeekMarketDashboardView *>().isEmpty());

    main->toggleExpanded(true);
    clock.advance(0ms);
    // The place of the size the window opened at, and only it.
    auto *dashboard = qobject_cast<DashboardView *>(main->expandedView());
    ASSERT_NE(dashboard, nullptr);
    // Which layout applies depends on the size the screen allowed, so the test asks the view
    // instead of assuming one.
    const bool peek = dashboard->usesPeekLayout();
    // One of the two counts is 1 and the other 0: building both layouts would fail here even if
    // one stayed hidden.
    EXPECT_EQ(main->findChildren<MarketDashboardView *>().size(), peek ? 0 : 1);
    EXPECT_EQ(main->findChildren<PeekMarketDashboardView *>().size(), peek ? 1 : 0);
    EXPECT_TRUE(dashboard->content()->isVisible());
}

TEST_F(MainViewTest, expandingCentresTheDashboardAndCollapsingReturnsThePetWhereItWas)
{
    const QRect compactFrame = main->geometry();
    main->toggleExpanded(true);
    EXPECT_TRUE(main->model().isExpanded());
    // With no size saved yet the dashboard aims for 980 × 700; the helper fits that to the screen.
    EXPECT_EQ(main->geometry(), Geometry::expandedTargetFrame({980, 700}, area()));
    // On a small screen the window can be smaller than its normal minimum. The minimum then gives
    // way to the actual size, as Qt would otherwise force the window larger than the screen
    // allowed.
    EXPECT_EQ(main->minimumSize(), Geometry::expandedWindowMinimumSize.boundedTo(main->size()));
    EXPECT_EQ(main->maximumSize(), Geometry::expandedWindowMaximumSize);
    EXPECT_FALSE(floats(main.get()));
    EXPECT_EQ(settings.readBool(SettingsKeys::windowIsExpanded), true);
    EXPECT_FALSE(compact().isVisible());
    EXPECT_TRUE(main->expandedView()->isVisible());
    EXPECT_TRUE(main->resizeOverlay()->isVisible());

    // Moved as well as resized, to show that collapsing goes back to the remembered compact frame
    // and takes nothing from where the dashboard was left.
    main->setGeometry(40, 30, 700, 500);
    main->toggleExpanded(false);
    EXPECT_FALSE(main->model().isExpanded());
    EXPECT_EQ(main->geometry(), compactFrame);
    // Equal minimum and maximum fix the compact window at its size.
    EXPECT_EQ(main->minimumSize(), QSize(208, 220));
    EXPECT_EQ(main->maximumSize(), QSize(208, 220));
    EXPECT_TRUE(floats(main.get()));
    EXPECT_EQ(settings.readBool(SettingsKeys::windowIsExpanded), false);
    // Collapsing is what stores the dashboard's size, before the window shrinks to the pet.
    EXPECT_EQ(Geometry::savedExpandedWindowSize(settings), QSize(700, 500));

    // The next expansion opens at the saved size.
    main->toggleExpanded(true);
    EXPECT_EQ(main->size(), QSize(700, 500));
}

TEST_F(MainViewTest, aPinnedDashboardFloatsAndAnUnpinnedOneIsAnOrdinaryWindow)
{
    main->toggleExpanded(true);
    main->setExpandedWindowStaysOnTop(true);
    EXPECT_TRUE(floats(main.get()));
    // Changing window flags makes Qt hide the window, so it has to be shown again after the pin is
    // set. This check fails if that step is lost.
    EXPECT_TRUE(main->isVisible());
    main->setExpandedWindowStaysOnTop(false);
    EXPECT_FALSE(floats(main.get()));
    EXPECT_EQ(settings.readBool(SettingsKeys::expandedWindowStaysOnTop), false);
}

TEST_F(MainViewTest, aNewScaleResizesTheCompactWindowAroundItsCentreButNotTheDashboard)
{
    // Kept in floating point, as the centre of a rectangle may fall on half a pixel and rounding
    // would hide a drift.
    const QPointF centre = Geometry::centreOf(main->geometry());
    main->model().setAppearanceScale(1.5);
    // The window follows the new scale one turn later, not within the setter.
    clock.advance(0ms);
    EXPECT_EQ(main->size(), Geometry::compactWindowSize(1.5));
    EXPECT_EQ(Geometry::centreOf(main->geometry()), centre);
    EXPECT_EQ(compact().size(), Geometry::compactWindowSize(1.5));

    main->toggleExpanded(true);
    const QRect dashboard = main->geometry();
    // While the dashboard is open a new scale only waits: the frame is compared after a full turn
    // and must not have changed.
    main->model().setAppearanceScale(0.5);
    clock.advance(0ms);
    EXPECT_EQ(main->geometry(), dashboard);
    // Collapsing takes the new scale's size.
    main->toggleExpanded(false);
    // The sizes in these tests fit 116 × scale + 92 across and 116 × scale + 104 down: 150 × 162
    // at 0.5, 208 × 220 at 1 and 324 × 336 at 2.
    EXPECT_EQ(main->size(), QSize(150, 162));
}

TEST_F(MainViewTest, aResizeHandleResizesItsOwnWindowEvenWhileAnotherIsActive)
{
    MainView debug(store, debugState, viewSettings, true);
    debug.resize(440, 780);
    debug.show();
    main->toggleExpanded(true);
    main->setGeometry(100, 50, 600, 400);
    debug.activateWindow();
    // Makes the debug window active in Qt's own books at once, without waiting for the platform to
    // grant the request. The overlay must resize the window it sits in, not the active one.
    QApplication::setActiveWindow(&debug);
    const QRect debugFrame = debug.geometry();

    // The bottom-right corner handle, dragged 40 px right and 30 px down.
    WindowResizeOverlay *overlay = main->resizeOverlay();
    // Inside the overlay by 5 px from both edges, which falls in the corner's region and not in
    // that of a single edge.
    const QPoint corner(overlay->width() - 5, overlay->height() - 5);
    QTest::mousePress(overlay, Qt::LeftButton, {}, corner);
    QTest::mouseMove(overlay, corner + QPoint(40, 30));
    // The same local point as the move works, although the overlay has grown meanwhile: a drag of
    // this corner leaves the top-left in place, so local and screen positions keep their relation.
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, corner + QPoint(40, 30));
    // 600 + 40 = 640 and 400 + 30 = 430, with the top-left corner unmoved.
    EXPECT_EQ(main->geometry(), QRect(100, 50, 640, 430));
    EXPECT_EQ(debug.geometry(), debugFrame);
    // A finished drag saves the size as well, without the dashboard being collapsed.
    EXPECT_EQ(Geometry::savedExpandedWindowSize(settings), QSize(640, 430));
    EXPECT_EQ(WindowResizeOverlay::cursorFor(WindowResizeRegion::bottomRight), Qt::SizeFDiagCursor);
}

TEST_F(MainViewTest, aMovedWindowIsPutBackOnItsScreenWithItsTopEdgeVisible)
{
    // Too far right and above the top at once, so both directions have to be corrected.
    main->move(area().right() - 50, area().top() - 80);
    clock.advance(MainView::keepOnScreenDelay);
    // The expected frame comes from the same helper the window may use, so the containment check
    // below states the rule independently.
    EXPECT_EQ(main->geometry(), Geometry::keptOnScreen({QPoint(area().right() - 50, area().top() - 80), main->size()}, area()));
    EXPECT_TRUE(area().contains(main->geometry()));
}

TEST_F(MainViewTest, aClickOnThePetExpandsAfterTheSingleClickDelay)
{
    QTest::mouseClick(compact().interactionLayer(), Qt::LeftButton, {}, QPoint(58, 58));
    // One millisecond short of the 320 ms delay. The wait leaves time for a second click, since a
    // double click closes the pet instead of opening the dashboard.
    clock.advance(319ms);
    EXPECT_FALSE(main->model().isExpanded());
    clock.advance(1ms);
    EXPECT_TRUE(main->model().isExpanded());
}

TEST_F(MainViewTest, draggingThePetMovesTheWindowAndWalksThePetUntilTheRelease)
{
    CompactPetInteractionLayer *layer = compact().interactionLayer();
    const QPoint start = main->pos();
    // The grip is held in screen coordinates, because a point local to the layer means another
    // place once the window has moved.
    const QPoint grip = layer->mapToGlobal(QPoint(58, 58));
    QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(58, 58));
    for (int step = 1; step <= 4; ++step) {
        // The layer moves with the window; the pointer goes 10 px further each time.
        QTest::mouseMove(layer, layer->mapFromGlobal(grip + QPoint(10 * step, 0)));
        // Runs the turn in which the walk takes up the latest move.
        clock.advance(0ms);
    }
    // Four steps of 10 px each. A move counted twice, or measured from the already moved window,
    // would end elsewhere.
    EXPECT_EQ(main->pos(), start + QPoint(40, 0));
    EXPECT_EQ(main->dragWalk()->walkDirection(), 1);
    // The direction must also arrive at the drawn pet, not just at the object that works it out; 1
    // is to the right.
    EXPECT_EQ(compact().petView()->pet().inputs().walkDirection, 1);
    QTest::mouseRelease(layer, Qt::LeftButton, {}, layer->mapFromGlobal(grip + QPoint(40, 0)));
    // The walk ends shortly after the release, not within it.
    clock.advance(50ms);
    EXPECT_EQ(main->dragWalk()->walkDirection(), 0);
    EXPECT_EQ(compact().petView()->pet().inputs().walkDirection, 0);
    // A drag is no click.
    clock.advance(1s);
    EXPECT_FALSE(main->model().isExpanded());
}

// The program moves the pet itself (no window manager's move, whose screen-edge
// behaviour flips workspaces): the pet follows the pointer exactly and lies
// whole on the screen under the pointer, never past an edge or across the seam
// of two screens. (The two-screen cases run in tests_Views_Shell_two_screens.)
TEST_F(MainViewTest, aDraggedPetLiesWholeOnTheScreenUnderThePointer)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The run meant for two screens has them.
    if (qEnvironmentVariable("QT_QPA_PLATFORM").contains(u"configfile"_s)) {
        // Stops a run configured for two screens from passing with one, where the cases across the
        // seam would be left out unnoticed.
        ASSERT_GE(screens.size(), 2);
    }
    const QRect first = screens.first()->availableGeometry();
    const QRect last = screens.last()->availableGeometry();
    CompactPetInteractionLayer *layer = compact().interactionLayer();
    const QPoint grip = layer->mapToGlobal(QPoint(58, 58));
    // Where the grip point lies in the window.
    const QPoint inWindow = grip - main->pos();
    // A case names where the pointer goes and which screen must then hold the whole pet.
    struct Case {
        const char *what;
        QPoint pointer;
        QRect screen;
    };
    // One drag runs through the cases in order, each starting where the one before ended. With a
    // single screen, first and last are the same rectangle.
    QList<Case> cases = {
        {"inside: exactly under the pointer", first.center(), first},
        {"past the right edge", {last.right() + 400, last.center().y()}, last},
        {"past the bottom-left corner", {first.left() - 50, first.bottom() + 90}, first},
    };
    if (screens.size() > 1) {
        const QRect second = screens[1]->availableGeometry();
        // The screens may differ in height, so the two low cases put the pointer near a foot that
        // the neighbouring screen does not share.
        cases += {
            {"just across the seam", {second.left() + 5, second.top() + 100}, second},
            {"back across it", {first.right() - 5, second.top() + 100}, first},
            {"low on the taller screen beside the shorter one's edge", {first.right() - 2, first.bottom() - 3}, first},
            {"on the seam at the shorter one's foot", {second.left() + 2, second.bottom() - 3}, second},
        };
    }
    QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(58, 58));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // In a few steps, as a pointer moves.
        const QPoint from = layer->mapToGlobal(QPoint(58, 58));
        // The product is taken before the division, so a way of 400 px gives 100, 200, 300 and
        // 400, and the fourth step lands exactly on the target. The screen point is mapped again
        // for each step, as the layer has moved since.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(layer, layer->mapFromGlobal(from + (c.pointer - from) * step / 4));
        const QRect frame = main->geometry();
        EXPECT_TRUE(c.screen.contains(frame)) << frame.x() << ',' << frame.y();
        // The exact place is required only where the window would fit there whole. Elsewhere the
        // edge decides, and being on the right screen is all that is asked.
        if (c.screen.contains(QRect(c.pointer - inWindow, frame.size()))) {
            EXPECT_EQ(frame.topLeft(), c.pointer - inWindow);
        }
    }
    QTest::mouseRelease(layer, Qt::LeftButton, {}, layer->mapFromGlobal(cases.last().pointer));
    // Leaves time for any correction after the release, which must not move the pet off the screen
    // it was dropped on.
    clock.advance(1s);
    EXPECT_TRUE(cases.last().screen.contains(main->geometry()));
}

TEST_F(MainViewTest, dragTheEmptyAreaMovesTheWindowAndHidesTheGuide)
{
    // Sets the hover in the model, so no enter event is needed to bring up the guide.
    main->model().hover().updateCompactPetHover(true);
    EXPECT_TRUE(compact().guide()->isVisible());
    const QPoint start = main->pos();
    // The point 10, 200 is outside the pet's square, which spans 46 to 161 across and 52 to 167
    // down, so the press reaches the empty area of the view.
    QTest::mousePress(&compact(), Qt::LeftButton, {}, QPoint(10, 200));
    QTest::mouseMove(&compact(), QPoint(10, 180));
    EXPECT_TRUE(main->model().hover().draggingCompactWindow());
    EXPECT_FALSE(compact().guide()->isVisible());
    QTest::mouseRelease(&compact(), Qt::LeftButton, {}, QPoint(10, 180));
    // The pointer went from 200 to 180, so the window rises by 20. The release repeats the local
    // point, which lies 20 px higher on the screen by now, and must add nothing.
    EXPECT_EQ(main->pos(), start + QPoint(0, -20));
    EXPECT_FALSE(main->model().hover().draggingCompactWindow());
}

TEST_F(MainViewTest, hoverBringsTheToolbarGuideAndPositionsCardAndTheyGoAfterTheirDelays)
{
    store.holdings().setPositions({holding(u"大市值"_s, 9000, u"sh600519"_s), holding(u"第二"_s, 800, u"sz000001"_s),
                        holding(u"第三"_s, 700, u"sz000002"_s), holding(u"第四"_s, 600, u"sz000003"_s)});
    // Only the first holding gets a quote, so the card shows a coloured row and neutral ones
    // together.
    quote(store.holdings().positions().first(), 1.5);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The events go straight to the widgets, wherever the real pointer is: first the view around
    // the pet, then the pet's own layer inside it.
    QApplication::sendEvent(&compact(), &enter);
    QApplication::sendEvent(compact().interactionLayer(), &enter);
    EXPECT_TRUE(compact().toolbar()->isVisible());
    EXPECT_TRUE(compact().guide()->isVisible());
    CompactPositionsCard *card = compact().positionsCard();
    ASSERT_TRUE(card->isVisible());
    const auto rows = card->rowViews();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first()->row().name, u"大市值"_s);
    // The gain colour depends on the chosen price colour style, so it is asked for and not written
    // out.
    EXPECT_EQ(rows.first()->changeColour(), PriceColors::gainColor(store.preferences().priceColorStyle()));
    EXPECT_EQ(rows.first()->accessibleName(), u"大市值，现价 100.00，今日 +1.50%"_s);
    // A holding without a quote is neither gain nor loss.
    EXPECT_EQ(rows.last()->changeColour(), MarketColorPalette::neutralMarketColor());
    EXPECT_TRUE(card->scrollHint()->isVisibleTo(card));
    // The list stays at 72 px with four holdings, and the scroll hint tells that there is more.
    EXPECT_EQ(card->list()->height(), 72);
    // The card lies beside the window, not over it.
    EXPECT_FALSE(card->cardGeometry().intersects(main->geometry()));

    QEvent leave(QEvent::Leave);
    // Leaves in the opposite order of the entry, inner layer first, as a pointer on its way out
    // would.
    QApplication::sendEvent(compact().interactionLayer(), &leave);
    QApplication::sendEvent(&compact(), &leave);
    // Three different delays follow: the guide goes on the next turn, the toolbar within 200 ms,
    // while the card is still there at 200 ms and gone by 450 ms.
    clock.advance(0ms);
    EXPECT_FALSE(compact().guide()->isVisible());
    clock.advance(200ms);
    EXPECT_FALSE(compact().toolbar()->isVisible());
    EXPECT_TRUE(card->isVisible());
    clock.advance(250ms);
    EXPECT_FALSE(card->isVisible());
}

TEST_F(MainViewTest, aPetClickedOpenAndCollapsedAwayFromThePointerIsNotHovered)
{
    // The click that opens the dashboard leaves the pointer over the pet; the
    // dashboard then takes its place, and no leave ever reaches the pet.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&compact(), &enter);
    QApplication::sendEvent(compact().interactionLayer(), &enter);
    ASSERT_TRUE(compact().petView()->pet().inputs().isHovered);
    ASSERT_TRUE(compact().toolbar()->isVisible());
    // No leave event is sent in this test, so the hover state has to be dropped by the change of
    // view itself.
    main->toggleExpanded(true);
    clock.advance(1s);
    main->toggleExpanded(false);
    // Outlasts the delays for hiding, so what shows now would stay.
    clock.advance(1s);
    EXPECT_FALSE(main->model().hover().compactPetHovering());
    EXPECT_FALSE(compact().petView()->pet().inputs().isHovered);
    EXPECT_FALSE(compact().toolbar()->isVisible());
    EXPECT_FALSE(compact().positionsCard()->isVisible());

    // The next entry is an entry again.
    QApplication::sendEvent(compact().interactionLayer(), &enter);
    // Had the earlier hover been left standing, this entry would bring no change and the toolbar
    // would stay away.
    EXPECT_TRUE(compact().petView()->pet().inputs().isHovered);
    EXPECT_TRUE(compact().toolbar()->isVisible());
}

TEST_F(MainViewTest, theReturnBubbleFollowsTheMarketsHoursWithoutARefresh)
{
    // Shanghai 11:29:30 on a Monday, the morning session; no quote arrives from here on.
    clock.setNow(QDateTime::fromString(u"2026-03-09T03:29:30Z"_s, Qt::ISODate));
    // The clock was set, not advanced, so a tick is needed for the view to notice the new time.
    clock.advance(1s);
    const AnimatedTallypupView *pet = compact().petView();
    EXPECT_TRUE(pet->pet().inputs().showsReturnChangeBubble);
    // 11:29:31 plus 40 s is 11:30:11, just past the start of the break.
    clock.advance(40s);
    EXPECT_FALSE(pet->pet().inputs().showsReturnChangeBubble) << "the midday break began at 11:30";
    // 04:59:50 UTC is 12:59:50 in Shanghai; 70 s later it is 13:01:00, inside the afternoon
    // session.
    clock.setNow(QDateTime::fromString(u"2026-03-09T04:59:50Z"_s, Qt::ISODate));
    clock.advance(70s);
    EXPECT_TRUE(pet->pet().inputs().showsReturnChangeBubble) << "the afternoon session began at 13:00";
}

TEST_F(MainViewTest, thePositionsCardOpensAtItsTopEveryTime)
{
    QList<Position> held;
    for (int i = 0; i < 8; ++i)
        held.append(holding(u"持仓%1"_s.arg(i), 9000 - 100 * i, u"sh60000%1"_s.arg(i)));
    // Eight holdings, enough to overflow the list, with values falling from 9000 to 8300 so that
    // their order is settled.
    store.holdings().setPositions(held);
    CompactPositionsCard *card = compact().positionsCard();
    main->model().hover().updateCompactPopoverHostHover(true);
    ASSERT_TRUE(card->isVisible());
    QScrollBar *bar = card->list()->verticalScrollBar();
    // The range of the scroll bar comes from a layout pass in real time. Until then its maximum is
    // 0 and scrolling to the end would do nothing, so the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, 2000));
    bar->setValue(bar->maximum());

    main->model().hover().updateCompactPopoverHostHover(false);
    clock.advance(1s);
    ASSERT_FALSE(card->isVisible());
    main->model().hover().updateCompactPopoverHostHover(true);
    ASSERT_TRUE(card->isVisible());
    // Lets the reopened card finish its layout, which could still shift the list.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    // Measures where the first row really lies, as the bar could read 0 before the contents have
    // followed.
    const QPoint top = card->rowViews().first()->mapTo(card->list()->viewport(), QPoint(0, 0));
    EXPECT_EQ(top.y(), 0);
}

TEST_F(MainViewTest, toolbarButtonsAreLabelledAndOpenTheNewsCardAndTheOtherWindows)
{
    main->model().hover().updateCompactPetHover(true);
    CompactToolbar *toolbar = compact().toolbar();
    EXPECT_EQ(toolbar->newsButton()->accessibleName(), u"热门资讯"_s);
    EXPECT_EQ(toolbar->debugButton()->accessibleName(), u"调试"_s);
    EXPECT_EQ(toolbar->debugButton()->toolTip(), u"调试当前宠物素材"_s);
    EXPECT_EQ(toolbar->settingsButton()->accessibleName(), u"设置"_s);

    store.news().setNewsItems({StockNews{u"cls-1"_s, u"快讯"_s, u"标题"_s, QString(), std::nullopt, QDateTime(), false}});
    EXPECT_EQ(toolbar->newsButton()->badgeCount(), 1);
    toolbar->newsButton()->click();
    EXPECT_TRUE(compact().newsCard()->isVisible());
    // The pet is still hovered, which would bring up the positions card; the news card takes
    // precedence over it.
    EXPECT_FALSE(compact().positionsCard()->isVisible());
    ASSERT_EQ(compact().newsCard()->rowViews().size(), 1);
    EXPECT_EQ(compact().newsCard()->rowViews().first()->row().item.title, u"标题"_s);
    // The same button closes the card again.
    toolbar->newsButton()->click();
    EXPECT_FALSE(compact().newsCard()->isVisible());

    toolbar->debugButton()->click();
    toolbar->settingsButton()->click();
    // Only the ids arrive here, in the order of the clicks, since the fixture's callback opens
    // nothing.
    EXPECT_EQ(opened, (QStringList{u"pet-debug"_s, u"preferences"_s}));
    // The debug button also turns mocking on, so this is its own doing and not that of a debug
    // window.
    EXPECT_TRUE(debugState.isMockingReturn());
}

TEST_F(MainViewTest, theNewsCardClosesOnAPressOutsideItAndStaysClosedAfterTheDashboard)
{
    store.news().setNewsItems({StockNews{u"cls-1"_s, u"快讯"_s, u"标题"_s, QString(), std::nullopt, QDateTime(), false}});
    main->model().hover().updateCompactPetHover(true);
    CompactToolbar *toolbar = compact().toolbar();
    CompactNewsCard *card = compact().newsCard();

    // Presses inside the card are its own.
    toolbar->newsButton()->click();
    ASSERT_TRUE(card->isVisible());
    QTest::mouseClick(card->rowViews().first(), Qt::LeftButton);
    // The model's flag is checked, as it is what decides whether the card stays open.
    EXPECT_TRUE(main->model().hover().showingNews());

    // Elsewhere in the pet's window: the card closes.
    QTest::mousePress(&compact(), Qt::LeftButton, {}, QPoint(10, 200));
    // A press and release on the empty area, clear of the pet's square, so no click on the pet is
    // counted and no dashboard opens.
    QTest::mouseRelease(&compact(), Qt::LeftButton, {}, QPoint(10, 200));
    EXPECT_FALSE(main->model().hover().showingNews());
    EXPECT_FALSE(card->isVisible());

    // Open while the dashboard takes the window's place: closed when the pet comes back.
    toolbar->newsButton()->click();
    ASSERT_TRUE(card->isVisible());
    main->toggleExpanded(true);
    EXPECT_FALSE(card->isVisible());
    main->toggleExpanded(false);
    // The flag has to be cleared on the way, not just the card hidden, or the returning pet would
    // bring the card back with it.
    EXPECT_FALSE(main->model().hover().showingNews());
    EXPECT_FALSE(card->isVisible());
}

TEST_F(MainViewTest, theNewsCardOpensBesideThePetAndKeepsItsTopAsItemsGo)
{
    QList<StockNews> items;
    for (int i = 0; i < 4; ++i)
        items.append(StockNews{u"cls-%1"_s.arg(i), u"快讯"_s, u"第%1条"_s.arg(i), QString(), std::nullopt, QDateTime(), false});
    store.news().setNewsItems(items);
    CompactNewsCard *card = compact().newsCard();
    // The default place, bottom right, and the screen's other corners: the
    // card keeps its margin (its window with the shadow) on the screen.
    const QRect screen = area();
    const QSize pet = main->size();
    // The corners are worked out so that the pet lies flush with the edges; right() and bottom()
    // are the last pixels inside, hence the + 1.
    const QPoint places[] = {Geometry::defaultCompactFrame(pet, screen).topLeft(), screen.topLeft(),
                             QPoint(screen.right() + 1 - pet.width(), screen.top()),
                             QPoint(screen.left(), screen.bottom() + 1 - pet.height())};
    for (const QPoint place : places) {
        main->move(place);
        main->model().hover().updateCompactPetHover(true);
        compact().toolbar()->newsButton()->click();
        ASSERT_TRUE(card->isVisible());
        EXPECT_FALSE(card->cardGeometry().intersects(main->geometry()));
        // geometry() is the card's window with its shadow, cardGeometry() the visible card alone.
        // The larger one has to fit on the screen.
        EXPECT_TRUE(screen.contains(card->geometry())) << "pet at " << place.x() << ',' << place.y();
        // The button toggles, so the card must be closed here or the next round's click would
        // close it instead of opening it.
        main->model().hover().setShowingNews(false);
    }

    // Away from the screen's edges, where nothing holds the card in place.
    main->move(area().center() - QPoint(main->width() / 2, main->height() / 2));
    main->model().hover().setShowingNews(true);
    const QRect before = card->cardGeometry();
    // Hides the second of four rows, so a row moves up into the place that was clicked.
    card->rowViews()[1]->hideButton()->click();
    QCoreApplication::processEvents();
    // Tells the model that the pointer is over the card, as it would be after a click on one of
    // its rows.
    main->model().hover().updateCompactNewsHover(true);
    ASSERT_EQ(card->rowViews().size(), 3);
    // The card gets shorter from below. Placing it anew around its smaller height would move the
    // rows away from the pointer.
    EXPECT_LT(card->cardGeometry().height(), before.height());
    EXPECT_EQ(card->cardGeometry().topLeft(), before.topLeft()) << "the next row's hide button stays under the pointer";
}

TEST_F(MainViewTest, escapeClosesTheNewsCardOnlyOnceTheCardHasTheKeyboard)
{
    main->model().hover().updateCompactPetHover(true);
    compact().toolbar()->newsButton()->click();
    CompactNewsCard *card = compact().newsCard();
    ASSERT_TRUE(card->isVisible());
    EXPECT_FALSE(card->hasKeyboard()) << "opening the card takes no keyboard";
    // Escape meant for another window, the pet's own included, is left to it.
    QTest::keyClick(main.get(), Qt::Key_Escape);
    EXPECT_TRUE(card->isVisible());
    // Clicked into where it has no control, the card takes the keyboard; its Escape closes it.
    const QRect inside = card->cardGeometry().translated(-card->pos());
    // The card's rectangle is in screen coordinates and was shifted by the window's position to
    // get a local one. That skips the shadow's margin and puts the click on the card itself.
    QTest::mouseClick(card, Qt::LeftButton, {}, inside.topLeft() + QPoint(5, 15));
    // Keyboard focus is granted by the platform in its own time, so this waits on the real clock.
    ASSERT_TRUE(QTest::qWaitFor([card] { return card->hasKeyboard(); }, 2000));
    QTest::keyClick(card, Qt::Key_Escape);
    EXPECT_FALSE(main->model().hover().showingNews());
    EXPECT_FALSE(card->isVisible());
}

TEST_F(MainViewTest, theGrowingDashboardShowsItsPanelAloneUntilItHasItsSize)
{
    // Undoes the fixture's setting for this one test, as the states between the two sizes are its
    // subject.
    WindowFrameAnimation::setEnabled(true);
    main->toggleExpanded(true);
    DashboardView *dashboard = main->expandedView();
    ASSERT_TRUE(dashboard->isVisible());
    // On the way from the pet's size it passes the small window's: no layout shows before the final one.
    EXPECT_TRUE(dashboard->isGrowing());
    EXPECT_FALSE(dashboard->topBar()->isVisible());
    EXPECT_FALSE(dashboard->tabStrip()->isVisible());
    // Null and not just hidden: no layout is built for a size the window is only passing through.
    EXPECT_EQ(dashboard->content(), nullptr);
    // The animation needs real time, so advancing the fake clock would not finish it.
    ASSERT_TRUE(QTest::qWaitFor([dashboard] { return !dashboard->isGrowing(); }, 2000));
    // Its layout shows within a pixel of the end; the last frame may still be on its way.
    const QRect target = Geometry::expandedTargetFrame({980, 700}, area());
    // The result is not asserted, so that a timeout is reported by the comparison below with the
    // frame actually reached.
    [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return main->geometry() == target; }, 2000);
    EXPECT_EQ(main->geometry(), target);
    // Grown, the layout of the size it has.
    EXPECT_EQ(dashboard->usesPeekLayout(), DashboardFrame::usesPeekLayout(QSizeF(dashboard->size())));
    EXPECT_TRUE(dashboard->topBar()->isVisible());
    // The tab strip belongs to the full layout only; the small one does without it.
    EXPECT_EQ(dashboard->tabStrip()->isVisible(), !dashboard->usesPeekLayout());
    ASSERT_NE(dashboard->content(), nullptr);
    EXPECT_TRUE(dashboard->content()->isVisible());
}

TEST_F(MainViewTest, thePetsHelpShowsBesideAnOpenCardWithoutCoveringIt)
{
    store.news().setNewsItems({StockNews{u"cls-1"_s, u"快讯"_s, u"标题"_s, QString(), std::nullopt, QDateTime(), false}});
    // Away from the screen's edges: the cards open on the right, where the help would go.
    main->move(area().center() - QPoint(main->width() / 2, main->height() / 2));
    const QPoint inside(compact().width() / 2, compact().height() / 2);
    // QToolTip gives no access to its widget, so it is looked up among the top-level windows by
    // the object name Qt gives it.
    const auto shownHelp = []() -> QWidget * {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == u"qtooltip_label"_s && window->isVisible())
                return window;
        return nullptr;
    };
    const auto askForHelp = [&] {
        // Takes down the previous help first, so that the next request has to place it anew with
        // the cards as they are now.
        QToolTip::hideText();
        // The tip fades out on a timer of its own.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        // Sent directly, without waiting for the pointer to rest; the view gets both the local and
        // the screen position.
        QHelpEvent help(QEvent::ToolTip, inside, compact().mapToGlobal(inside));
        QApplication::sendEvent(&compact(), &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), u"单击查看持仓详情，双击关闭宠物，按住拖动"_s);
        return shownHelp();
    };
    main->model().hover().updateCompactPopoverHostHover(true);
    ASSERT_TRUE(compact().positionsCard()->isVisible());
    QWidget *help = askForHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->geometry().intersects(compact().positionsCard()->cardGeometry()));
    // The pet's square is local to the view, so its corner is mapped to the screen before the two
    // rectangles can be compared.
    const QRect pet(compact().mapToGlobal(compact().petSquare().topLeft()), compact().petSquare().size());
    EXPECT_FALSE(help->geometry().intersects(pet)) << "the help leaves the pet in sight";
    // Widening the window's frame by 20 px lets the help lie beside it, but no farther away than
    // that.
    EXPECT_TRUE(help->geometry().intersects(main->geometry().adjusted(-20, -20, 20, 20))) << "the help stays by the pet";

    // Ends the hover that held the positions card open, so the next answer is about the news card
    // alone.
    main->model().hover().setHoveringCompact(false);
    main->model().hover().setShowingNews(true);
    ASSERT_TRUE(compact().newsCard()->isVisible());
    help = askForHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->geometry().intersects(compact().newsCard()->cardGeometry()));

    // Help up before a card opens steps off it.
    main->model().hover().setShowingNews(false);
    help = askForHelp();
    ASSERT_NE(help, nullptr);
    main->model().hover().updateCompactPetHover(true);
    ASSERT_TRUE(compact().positionsCard()->isVisible());
    EXPECT_TRUE(QToolTip::isVisible());
    // The pointer was taken before the card opened, so this is the help already on show, which has
    // moved out of the way.
    EXPECT_FALSE(help->geometry().intersects(compact().positionsCard()->cardGeometry()));
}

TEST_F(MainViewTest, draggingThereAndBackTurnsThePetAndThePositionsCardStepsAsideMeanwhile)
{
    // Both the surrounding host and the pet count as hovered, as with a pointer over the pet.
    main->model().hover().updateCompactPopoverHostHover(true);
    main->model().hover().updateCompactPetHover(true);
    ASSERT_TRUE(compact().positionsCard()->isVisible());
    CompactPetInteractionLayer *layer = compact().interactionLayer();
    const QPoint grip = layer->mapToGlobal(QPoint(58, 58));
    QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(58, 58));
    QList<int> directions;
    // Moves to a distance from the original grip, not from the last step, and notes the walk's
    // direction only when it differs from the one before.
    const auto moveTo = [&](int dx) {
        QTest::mouseMove(layer, layer->mapFromGlobal(grip + QPoint(dx, 0)));
        clock.advance(0ms);
        EXPECT_FALSE(compact().positionsCard()->isVisible()) << dx;
        if (directions.isEmpty() || directions.last() != main->dragWalk()->walkDirection())
            directions.append(main->dragWalk()->walkDirection());
    };
    for (int step = 1; step <= 4; ++step)
        moveTo(-10 * step);
    // Goes back through -30, -20 and -10 to 0, so the drag ends where it began.
    for (int step = 1; step <= 4; ++step)
        moveTo(-40 + 10 * step);
    // The first move is not yet a walk and gives 0, then the pet walks left. It turns right
    // without a 0 between, so turning does not pass through standing still.
    EXPECT_EQ(directions, (QList<int>{0, -1, 1}));
    QTest::mouseRelease(layer, Qt::LeftButton, {}, layer->mapFromGlobal(grip));
    clock.advance(50ms);
    EXPECT_EQ(main->dragWalk()->walkDirection(), 0);
    // Released over the pet: the card is back.
    EXPECT_TRUE(compact().positionsCard()->isVisible());
}

TEST_F(MainViewTest, screenReadersHearTheMoodAndReturnAsTheyChange)
{
    // Asks through Qt's accessibility interface, which is the path a screen reader takes, and not
    // through the widget's own getters.
    QAccessibleInterface *pet = QAccessible::queryAccessibleInterface(&compact());
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->role(), QAccessible::Button);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(main.get())->role(), QAccessible::Window);
    // The resize overlay has no use while the pet is compact, so it must report itself as
    // invisible.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(main->resizeOverlay())->state().invisible);
    // Without a quote the return reads as two dashes, and the mood is the rising one.
    EXPECT_EQ(pet->text(QAccessible::Name), u"上涨宠物，总收益 --"_s);
    EXPECT_EQ(pet->text(QAccessible::Description), u"单击查看持仓详情，双击关闭宠物，按住拖动"_s);
    EXPECT_EQ(compact().petView()->accessibleDescription(), u"总收益 --"_s);

    // A single quote of -1.25 has to change the mood as well as the number, in the name, the badge
    // and the descriptions alike.
    quote(store.holdings().positions().first(), -1.25);
    EXPECT_EQ(pet->text(QAccessible::Name), u"下跌宠物，总收益 -1.25%"_s);
    EXPECT_EQ(compact().badge()->text(), u"-1.25%"_s);
    EXPECT_EQ(compact().petView()->accessibleDescription(), u"总收益 -1.25%"_s);
    EXPECT_EQ(main->accessibleDescription(), PetAppearance::robot().name() + u"，下跌宠物，总收益 -1.25%"_s);
}

TEST_F(MainViewTest, theDebugCopyLeavesTheMainWindowAloneAndEndsMockingWhenClosed)
{
    auto debug = std::make_unique<MainView>(store, debugState, viewSettings, true);
    debug->resize(440, 780);
    debug->show();
    clock.advance(0ms);
    EXPECT_EQ(debug->windowTitle(), u"宠物调试"_s);
    EXPECT_EQ(debug->compactPet(), nullptr);
    const QRect mainFrame = main->geometry();
    // The scale is set through the debug copy's model but belongs to the view settings both copies
    // share, so it is the main window that has to respond.
    debug->model().setAppearanceScale(2.0);
    clock.advance(0ms);
    EXPECT_EQ(debug->size(), QSize(440, 780));
    // Only the main copy answers the new scale.
    EXPECT_EQ(main->size(), QSize(324, 336));
    EXPECT_NE(main->geometry(), mainFrame);

    debugState.setMockingReturn(true);
    debugState.setMockReturnRate(3.5);
    EXPECT_EQ(debug->findChild<ReturnLockIndicator *>()->shownText(), u"模拟 +3.50%"_s);
    debugState.setPreviewAction(PetAnimationAction::jump);
    // Closing alone must clear both the mock and the previewed action. They live in the shared
    // debug state, which outlasts this window and would otherwise keep them.
    debug->close();
    EXPECT_FALSE(debugState.isMockingReturn());
    EXPECT_EQ(debugState.previewAction(), std::nullopt);
}

TEST_F(MainViewTest, theDashboardsOwnButtonsCollapseAndPinTheWindowAndBothCopiesPresentSheets)
{
    main->toggleExpanded(true);
    auto *dashboard = qobject_cast<DashboardView *>(main->expandedView());
    ASSERT_NE(dashboard, nullptr);
    EXPECT_TRUE(dashboard->isVisible());

    // The button has to reach the shared view settings as well as the window's flag, so both are
    // checked.
    dashboard->topBar()->button(TopBarAction::pin)->click();
    EXPECT_TRUE(floats(main.get()));
    EXPECT_EQ(viewSettings.expandedWindowStaysOnTop(), true);
    dashboard->topBar()->button(TopBarAction::pin)->click();
    EXPECT_FALSE(floats(main.get()));

    // The positions editor shows over the dashboard and over the debug window alike.
    MainView debug(store, debugState, viewSettings, true);
    debug.show();
    // The press changes the session in the shared store, and both windows present the editor from
    // there, each with a dialog of its own.
    dashboard->topBar()->button(TopBarAction::addStock)->click();
    ASSERT_NE(main->sheetHost()->dialog(SheetKind::positionsEditor), nullptr);
    ASSERT_NE(debug.sheetHost()->dialog(SheetKind::positionsEditor), nullptr);
    // With the window as its parent, the dialog lies over that window and is owned by it.
    EXPECT_EQ(main->sheetHost()->dialog(SheetKind::positionsEditor)->parentWidget(), main.get());
    // Ends the editing through the session, the same state that opened both dialogs, before the
    // dashboard is collapsed.
    store.session().setShowingEditor(false);

    dashboard->topBar()->button(TopBarAction::collapse)->click();
    EXPECT_FALSE(main->model().isExpanded());
    EXPECT_TRUE(compact().isVisible());
}
