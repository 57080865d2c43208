#include "ViewModels/Shell/MainWindowGeometry.h"
#include "ViewModels/Shell/WindowResize.h"

#include "ViewModels/MainViewTestSupport.h"

#include <array>
#include <cmath>

using namespace MainWindowGeometry;
using R = WindowResizeRegion;

// Screens below are Qt screens: origin top left, y down. A 1440 × 900
// display with a 25 px top bar and an 80 px dock has the usable area
// (0, 25, 1440, 795); the same layout on a screen left of the primary one
// starts at x = -1440.
namespace {
const QRect laptop(0, 25, 1440, 795);
const QRect leftScreen(-1440, 25, 1440, 795);
const QRect small(0, 0, 800, 600);
} // namespace

TEST(MainWindowGeometry, compactSizeGrowsWithTheScaleAroundAFixedSquare)
{
    struct Case {
        double scale;
        QSize size;
        double badge;
    };
    const Case cases[] = {
        {1, {208, 220}, 74},
        {0.5, {150, 162}, 45},
        {2, {324, 336}, 132},
        {1.3, {243, 255}, 91.4},
        {std::nan(""), {208, 220}, 74},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compactWindowSize(c.scale), c.size) << c.scale;
        EXPECT_DOUBLE_EQ(badgeCentreOffset(c.scale), c.badge) << c.scale;
    }
}

TEST(MainWindowGeometry, startUpSizeKeepsEachDimensionInItsRangeOrFallsBack)
{
    const std::pair<QSize, QSize> cases[] = {
        {{150, 162}, {208, 220}}, {{324, 336}, {324, 336}}, {{400, 300}, {208, 300}},
        {{208, 360}, {208, 360}}, {{361, 219}, {208, 220}}, {{360, 220}, {360, 220}},
    };
    for (const auto &[given, expected] : cases)
        EXPECT_EQ(startupCompactWindowContentSize(given), expected);
}

TEST(MainWindowGeometry, startUpPlaceIsAboveTheBottomRightOfTheUsableArea)
{
    const std::tuple<QSize, QRect, QRect> cases[] = {
        // 34 px in from the right edge, 44 px above the dock.
        {{208, 220}, laptop, {1198, 556, 208, 220}},
        {{208, 220}, leftScreen, {-242, 556, 208, 220}},
        {{324, 336}, small, {442, 220, 324, 336}},
    };
    for (const auto &[size, area, expected] : cases)
        EXPECT_EQ(defaultCompactFrame(size, area), expected);
}

TEST(MainWindowGeometry, clampedFrameStaysInsideAndKeepsTheTopAndRightEdgesWhenTooLarge)
{
    const std::tuple<QSize, QPointF, QRect, QRect> cases[] = {
        {{208, 220}, {700, 300}, laptop, {596, 190, 208, 220}},
        // Pushed back from each edge.
        {{208, 220}, {1430, 300}, laptop, {1232, 190, 208, 220}},
        {{208, 220}, {10, 20}, laptop, {0, 25, 208, 220}},
        {{208, 220}, {700, 890}, laptop, {596, 600, 208, 220}},
        {{208, 220}, {-1430, 890}, leftScreen, {-1440, 600, 208, 220}},
        // Larger than the area: the right edge and the top edge lie on the area's,
        // the rest spills left and down.
        {{1000, 700}, {400, 300}, small, {-200, 0, 1000, 700}},
        {{1000, 700}, {10, 590}, small, {-200, 0, 1000, 700}},
    };
    for (const auto &[size, centre, area, expected] : cases)
        EXPECT_EQ(clampedFrame(size, centre, area), expected) << centre.x() << ',' << centre.y();
    EXPECT_EQ(centeredFrame({980, 700}, laptop), QRect(230, 73, 980, 700));
}

TEST(MainWindowGeometry, savedExpandedSizeFallsBackPerDimensionAndIsClamped)
{
    using D = std::optional<double>;
    const std::tuple<D, D, QSize> cases[] = {
        {std::nullopt, std::nullopt, {980, 700}},
        {200, 2000, {360, 1100}},
        {0, 500, {980, 500}},
        {-4, 0, {980, 700}},
        {1200, std::nullopt, {1200, 700}},
        {std::nan(""), 800, {980, 800}},
        {5000, 100, {1600, 280}},
    };
    for (const auto &[width, height, expected] : cases)
        EXPECT_EQ(savedExpandedWindowSize(width, height), expected);
}

TEST(MainWindowGeometry, onlyAnExpandedSizeOfAtLeastTheMinimumIsStored)
{
    QTemporaryDir dir;
    Settings settings(dir.path() + QStringLiteral("/s.conf"));
    EXPECT_FALSE(persistExpandedWindowSize(settings, {359, 900}));
    EXPECT_FALSE(persistExpandedWindowSize(settings, {800, 279}));
    EXPECT_FALSE(settings.contains(SettingsKeys::expandedWindowWidth));
    EXPECT_FALSE(settings.contains(SettingsKeys::expandedWindowHeight));
    EXPECT_TRUE(persistExpandedWindowSize(settings, {800, 600}));
    EXPECT_EQ(savedExpandedWindowSize(Settings(settings.filePath())), QSize(800, 600));
}

TEST(MainWindowGeometry, expandingCentresTheSavedSizeNoLargerThanTheUsableArea)
{
    const std::tuple<QSize, QRect, QRect> cases[] = {
        {{980, 700}, laptop, {230, 73, 980, 700}},
        // 1600 × 1100 on a 1280 × 720 area fills it.
        {{1600, 1100}, QRect(0, 0, 1280, 720), {0, 0, 1280, 720}},
        // Narrower than the minimum: the visible width.
        {{980, 700}, QRect(0, 0, 300, 600), {0, 0, 300, 600}},
        {{980, 700}, leftScreen, {-1210, 73, 980, 700}},
    };
    for (const auto &[saved, area, expected] : cases)
        EXPECT_EQ(expandedTargetFrame(saved, area), expected);
}

TEST(MainWindowGeometry, collapsingReturnsToTheOldCentreInsideTheArea)
{
    const std::tuple<QSize, QRect, QRect> cases[] = {
        {{208, 220}, {1198, 556, 208, 220}, {1198, 556, 208, 220}},
        // A larger scale near the right edge is pushed back inside.
        {{324, 336}, {1198, 556, 208, 220}, {1116, 484, 324, 336}},
        {{150, 162}, {600, 300, 208, 220}, {629, 329, 150, 162}},
    };
    for (const auto &[size, anchor, expected] : cases)
        EXPECT_EQ(collapsedTargetFrame(size, anchor, laptop), expected);
}

TEST(MainWindowGeometry, aFrameBelongsToTheScreenOfItsCentreAndIsKeptOnIt)
{
    const QList<QRect> areas{laptop, leftScreen};
    const std::tuple<QRect, int, QRect> cases[] = {
        {{100, 100, 208, 220}, 0, {100, 100, 208, 220}},
        // Straddling: the centre decides.
        {{-150, 100, 208, 220}, 1, {-208, 100, 208, 220}},
        {{-50, 100, 208, 220}, 0, {0, 100, 208, 220}},
        // Above both usable areas (the centre is in neither): the larger overlap.
        {{200, -100, 208, 220}, 0, {200, 25, 208, 220}},
        // Off every screen: the nearest.
        {{3000, 300, 208, 220}, 0, {1232, 300, 208, 220}},
        {{-4000, 2000, 208, 220}, 1, {-1440, 600, 208, 220}},
    };
    for (const auto &[frame, index, kept] : cases) {
        EXPECT_EQ(areaIndexForFrame(frame, areas), index) << frame.x();
        EXPECT_EQ(keptOnScreen(frame, areas[index]), kept) << frame.x();
    }
    EXPECT_EQ(areaIndexForFrame({0, 0, 10, 10}, {}), -1);
}

TEST(MainWindowGeometry, aFramedWindowFitsWithItsTitleBarOnTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QMargins titleBar(2, 26, 2, 2);
    const QSize debugSize(440, 780);
    const QSize debugLeast(420, 620);
    struct Case {
        QSize wanted;
        QMargins decoration;
        QRect area;
        std::optional<QPoint> leftAt;
        QRect content;
    };
    const Case cases[] = {
        // Too tall with its title bar: the content gives way, the frame fills the height.
        {debugSize, titleBar, screen, std::nullopt, {420, 26, 440, 772}},
        {{820, 680}, titleBar, screen, std::nullopt, {230, 72, 820, 680}},
        // Left low and far right: pulled back whole, title bar at the top.
        {debugSize, titleBar, screen, QPoint(1200, 700), {838, 26, 440, 772}},
        // Lower than the least height: the title bar still stays on the screen.
        {debugSize, titleBar, small, std::nullopt, {180, 26, 440, 620}},
        {debugSize, {}, laptop, std::nullopt, {500, 33, 440, 780}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decoratedWindowContent(c.wanted, debugLeast, c.decoration, c.area, c.leftAt), c.content)
            << c.wanted.width() << " in " << c.area.height();
}

TEST(MainWindowGeometry, aPopoverGoesRightWhenThereIsRoomElseLeftAndStaysOnScreen)
{
    const QSize card(168, 120);
    const std::tuple<QRect, QRect, QRect> cases[] = {
        {{600, 300, 208, 220}, laptop, {816, 350, 168, 120}},
        // The start-up place leaves no room on the right.
        {{1198, 556, 208, 220}, laptop, {1022, 606, 168, 120}},
        // Low on the screen: moved up to stay inside.
        {{600, 750, 208, 220}, laptop, {816, 700, 168, 120}},
        // No room on either side: the roomier one, clamped.
        {{0, 0, 700, 200}, small, {632, 40, 168, 120}},
    };
    for (const auto &[anchor, area, expected] : cases)
        EXPECT_EQ(popoverFrame(anchor, card, area, 8), expected) << anchor.x();
}

TEST(MainWindowGeometry, thePetsHelpTipMovesOffThePetsWindowAndTheOpenCards)
{
    const QSize tip(260, 22);
    const QRect middle(600, 300, 208, 220);
    const QRect rightCard(816, 350, 168, 120);
    const QRect leftCard(424, 350, 168, 120);
    struct Case {
        const char *what;
        QRect window;
        QList<QRect> cards;
        QPoint placedAt;
        QPoint expected;
    };
    const Case cases[] = {
        {"covering nothing: where Qt put it", middle, {rightCard}, {706, 530}, {706, 530}},
        {"over the pet: below the window", middle, {}, {706, 360}, {706, 528}},
        // Beside the pet, in the window's top, it would cover the return bubble.
        {"over the bubble", middle, {}, {620, 310}, {620, 528}},
        {"over a card too: below them all", middle, {leftCard, rightCard}, {500, 360}, {500, 528}},
        {"the start place, the card on the left", {1198, 556, 208, 220}, {{1022, 606, 168, 120}}, {1180, 682}, {1180, 784}},
        {"the bottom-left corner", {34, 556, 208, 220}, {{250, 606, 168, 120}}, {140, 682}, {140, 784}},
        {"no room below: above", {600, 580, 208, 220}, {{424, 630, 168, 120}}, {706, 640}, {706, 550}},
        // The first-hover guide above the window is one more card to keep off.
        {"above the guide", {600, 580, 208, 220}, {{640, 530, 128, 42}}, {706, 640}, {706, 500}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(helpTipFrame({c.placedAt, tip}, c.window, c.cards, laptop, 8).topLeft(), c.expected) << c.what;
}

// The guide keeps off the pet and its bubble inside the window: above it, else below it; never on a card.
TEST(MainWindowGeometry, theFirstHoverGuideLiesAboveThePetsWindowElseBelow)
{
    const QSize guide(128, 42);
    const struct {
        const char *what;
        QRect window;
        QList<QRect> cards;
        QPoint expected;
    } cases[] = {
        {"centred above", {600, 300, 208, 220}, {{816, 350, 168, 120}}, {640, 250}},
        {"at the top: below", {600, 25, 208, 220}, {}, {640, 253}},
        {"at the left edge: inside", {-40, 300, 208, 220}, {}, {0, 250}},
        {"a card over the place above: below", {600, 300, 208, 220}, {{560, 200, 168, 90}}, {640, 528}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(guideFrame(guide, c.window, c.cards, laptop, 8), QRect(c.expected, guide)) << c.what;
}

// The column stands at the window's right edge, beside the pet: its tips all go right of it, else above the
// window, else below it, never over the pet, whichever button the pointer rests on.
TEST(MainWindowGeometry, aToolbarColumnsTipsAllGoToOneSideAwayFromThePet)
{
    const QSize tip(60, 21);
    const int widest = 120;
    // The column of a compact window (208 × 220) and its news, debug and settings buttons.
    const auto columnOf = [](const QRect &window) { return QRect(window.right() + 1 - 39, window.y(), 39, 101); };
    const auto buttonsOf = [](const QRect &window) {
        const int x = window.right() + 1 - 30;
        return std::array<QRect, 3>{QRect(x, window.y() + 1, 29, 29), QRect(x, window.y() + 38, 25, 25),
                                    QRect(x, window.y() + 71, 25, 25)};
    };
    struct Case {
        const char *where;
        QRect window;
        QList<QRect> cards;
        // Where each button's tip lies.
        std::array<QPoint, 3> expected;
    };
    const Case cases[] = {
        {"middle", {600, 300, 208, 220}, {}, {QPoint(816, 305), QPoint(816, 340), QPoint(816, 373)}},
        // Too near the right edge for the widest tip: all above the window, right-aligned with the column.
        {"start place", {1198, 556, 208, 220}, {{1022, 606, 168, 120}}, {QPoint(1346, 527), QPoint(1346, 527), QPoint(1346, 527)}},
        // At the top as well: below the window.
        {"top right", {1232, 25, 208, 220}, {{1056, 75, 168, 120}}, {QPoint(1380, 253), QPoint(1380, 253), QPoint(1380, 253)}},
        // The card opened on the right lies beside the lower buttons: all above, none on the pet's ear.
        {"bottom left", {0, 600, 208, 220}, {{216, 650, 168, 120}}, {QPoint(148, 571), QPoint(148, 571), QPoint(148, 571)}},
        // Cards on the right and below, the screen's top above: no side is clear; the first that fits.
        {"no clear side", {0, 25, 208, 220}, {{216, 25, 168, 120}, {0, 250, 208, 40}},
         {QPoint(216, 30), QPoint(216, 65), QPoint(216, 98)}},
    };
    for (const Case &c : cases) {
        const auto buttons = buttonsOf(c.window);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(toolbarTipFrame(tip, widest, buttons[i], columnOf(c.window), c.window, c.cards, laptop, 8),
                      QRect(c.expected[i], tip))
                << c.where << " button " << i;
    }
}

TEST(WindowResize, handlesFollowTheEdgesButLeaveTheTopOfTheSidesToTheDashboard)
{
    const QSize window(980, 700);
    const std::pair<QPoint, R> cases[] = {
        {{3, 3}, R::topLeft},      {{19, 19}, R::topLeft},    {{3, 30}, R::none},        {{3, 55}, R::none},
        {{3, 56}, R::left},        {{6, 400}, R::left},       {{7, 400}, R::none},       {{3, 690}, R::bottomLeft},
        {{25, 675}, R::bottomLeft}, {{500, 3}, R::top},        {{500, 7}, R::none},       {{500, 695}, R::bottom},
        {{975, 300}, R::right},    {{965, 5}, R::topRight},   {{970, 690}, R::bottomRight}, {{500, 300}, R::none},
    };
    for (const auto &[point, region] : cases)
        EXPECT_EQ(WindowResize::regionAt(point, window), region) << point.x() << ',' << point.y();
}

TEST(WindowResize, aDragMovesOnlyTheDraggedEdgesWithinTheLimits)
{
    const QRect f(200, 100, 980, 700);
    const QPoint press(600, 400);
    const QSize minimum(360, 280);
    const QSize maximum(1600, 1100);
    const std::tuple<R, QPoint, QRect> cases[] = {
        // Left edge 50 px left: 50 px wider, right edge where it was.
        {R::left, {-50, 0}, {150, 100, 1030, 700}},
        // Bottom edge 30 px down: 30 px taller, top edge where it was.
        {R::bottom, {0, 30}, {200, 100, 980, 730}},
        // Top edge 40 px up: taller, bottom edge kept.
        {R::top, {0, -40}, {200, 60, 980, 740}},
        // Top-left corner up and left: both rules.
        {R::topLeft, {-20, -10}, {180, 90, 1000, 710}},
        {R::bottomRight, {15, 25}, {200, 100, 995, 725}},
        // Shrinking stops at the minimum with the fixed edges in place.
        {R::left, {900, 0}, {820, 100, 360, 700}},
        {R::top, {0, 600}, {200, 520, 980, 280}},
        // Growing stops at the maximum.
        {R::right, {2000, 0}, {200, 100, 1600, 700}},
        {R::bottomLeft, {-2000, 2000}, {-420, 100, 1600, 1100}},
        // Press and release without moving: the same frame.
        {R::right, {0, 0}, f},
        {R::none, {50, 50}, f},
    };
    for (const auto &[region, delta, expected] : cases)
        EXPECT_EQ(WindowResize::resizedFrame(region, f, press, press + delta, minimum, maximum), expected)
            << int(region) << ' ' << delta.x() << ',' << delta.y();
}

TEST(WindowResize, aMinimumBelowOneIsOneAndNoMaximumIsUnlimited)
{
    const QRect f(0, 0, 400, 300);
    EXPECT_EQ(WindowResize::resizedFrame(R::right, f, {0, 0}, {-1000, 0}, {0, 0}, {0, 0}), QRect(0, 0, 1, 300));
    EXPECT_EQ(WindowResize::resizedFrame(R::bottom, f, {0, 0}, {0, 5000}, {0, 0}, {-1, -1}), QRect(0, 0, 400, 5300));
}
