/*
 * Checks the bubble that reports how the return changed over a 30 s window, in two layers. The
 * first tests call PetReturnBubble's static functions for text, outline, place, transition and
 * painting, judging painted results by pixels because paint returns nothing to compare. The
 * fixture tests at the end run an AnimatedTallypup against a fake clock: the rate is set, the
 * clock is moved to the window's end, and the pet is then asked for its change and transition at
 * now(). Their times add up from step to step, so inserting an advance shifts each later check in
 * that test.
 */
#include "Pet/PetReturnBubble.h"

#include "Pet/AnimatedTallypup.h"
#include "Pet/PetTime.h"
#include "fakes/FakeClock.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

TEST(PetReturnBubbleTest, textsBySignOfTheChange)
{
    // The sign is chosen before rounding: 0.004 prints as +0.00% and still counts as a rise, while
    // a change of 0.0001 either way is already too small and gets the steady title with an
    // unsigned 0.00%.
    const struct {
        double change;
        QString title;
        QString value;
    } cases[] = {
        {0.12, u"收益上涨"_s, u"+0.12%"_s},  {0.004, u"收益上涨"_s, u"+0.00%"_s}, {-0.004, u"收益回落"_s, u"-0.00%"_s},
        {-1.256, u"收益回落"_s, u"-1.26%"_s}, {0.0001, u"收益稳定"_s, u"0.00%"_s}, {-0.0001, u"收益稳定"_s, u"0.00%"_s},
        {0, u"收益稳定"_s, u"0.00%"_s},
    };
    for (const auto &c : cases) {
        const PetReturnBubble::Content content = PetReturnBubble::content(c.change);
        EXPECT_EQ(content.title, c.title) << c.change;
        EXPECT_EQ(content.value, c.value) << c.change;
        EXPECT_EQ(content.text(), c.title + u"  "_s + c.value);
    }
    EXPECT_EQ(PetReturnBubble::content(0.12).accessibilityLabel(), u"收益上涨，最近30秒收益变化+0.12%"_s);
}

TEST(PetReturnBubbleTest, outlineMeasures)
{
    // The tail is a fifth of the height, at most 11, and the radius half of the body above it, at
    // most 19. For 138 by 44 that is 8.8, then 44 - 8.8 = 35.2, then 17.6. The tip lies at 74% of
    // the width (102.12), unless that comes too near the corner: for width 40 it is 40 - 19 - 7 =
    // 14 instead of 29.6.
    const struct {
        QRectF rect;
        double tail, bottom, radius, tip;
    } cases[] = {
        {{0, 0, 138, 44}, 8.8, 35.2, 17.6, 102.12},
        {{0, 0, 100, 20}, 4, 16, 8, 74},
        {{0, 0, 40, 100}, 11, 89, 19, 14}, // the tail keeps 7 points inside the corner
        {{10, 50, 138, 44}, 8.8, 85.2, 17.6, 112.12}, // anywhere: the radius reads the body's height
    };
    for (const auto &c : cases) {
        const auto m = PetReturnBubbleShape::metrics(c.rect);
        EXPECT_NEAR(m.tail, c.tail, 1e-9);
        EXPECT_NEAR(m.bottom, c.bottom, 1e-9);
        EXPECT_NEAR(m.radius, c.radius, 1e-9);
        EXPECT_NEAR(m.tip, c.tip, 1e-9);
    }
    // The tail's point touches the bottom edge 4 points right of its base centre.
    const QPainterPath path = PetReturnBubbleShape::path(QRectF(0, 0, 138, 44));
    bool touches = false;
    // Searches the path's own points for (102.12 + 4, 44), because the bounding box below proves
    // the depth of the tail but not where along the edge it points.
    for (int i = 0; i < path.elementCount(); ++i)
        touches |= std::abs(path.elementAt(i).x - 106.12) < 1e-9 && std::abs(path.elementAt(i).y - 44) < 1e-9;
    EXPECT_TRUE(touches);
    EXPECT_NEAR(path.boundingRect().bottom(), 44, 1e-9);
    EXPECT_TRUE(path.contains(QPointF(105, 41)));
    // Both this point and the one before lie below the body's bottom at 35.2, so they tell the
    // tail from the empty strip beside it.
    EXPECT_FALSE(path.contains(QPointF(30, 42)));
    EXPECT_TRUE(path.contains(QPointF(69, 17)));
}

TEST(PetReturnBubbleTest, placedAboveTheFrameAndShiftedLeft)
{
    // Frame centre 46 + 58 = 104, less half the bubble's width (69) and the shift of 28, gives x =
    // 7. The bubble spans y 10 to 54 and so overlaps the frame's top edge at 52 by 2 points.
    EXPECT_EQ(PetReturnBubble::placement(QRectF(46, 52, 116, 116)), QRectF(46 + 58 - 69 - 28, 10, 138, 44));
}

TEST(PetReturnBubbleTest, springsInStaysAndFadesOut)
{
    const auto entering = PetReturnBubble::transition(0);
    ASSERT_TRUE(entering);
    EXPECT_NEAR(entering->scale, 0.9, 1e-9);
    EXPECT_NEAR(entering->opacity, 0, 1e-9);
    const auto shown = PetReturnBubble::transition(2);
    EXPECT_EQ(shown->scale, 1.0);
    EXPECT_EQ(shown->opacity, 1.0);
    // The stay ends at 4.2 s and nothing is left at 4.42 s, so 0.11 s after the stay lies in the
    // middle of the fade, where opacity must be strictly between 0 and 1.
    const auto leaving = PetReturnBubble::transition(4.2 + 0.11);
    EXPECT_GT(leaving->opacity, 0);
    EXPECT_LT(leaving->opacity, 1);
    EXPECT_LT(leaving->scale, 1);
    EXPECT_FALSE(PetReturnBubble::transition(4.42));
    EXPECT_FALSE(PetReturnBubble::transition(-0.1));
}

TEST(PetReturnBubbleTest, paintsTheTextOnALightBody)
{
    QImage image(138, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope destroys the painter, which ends painting before the pixels are read.
        QPainter painter(&image);
        PetReturnBubble::paint(painter, QRectF(0, 0, 138, 44), PetReturnBubble::content(0.12));
    }
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);    // outside the rounded corner
    EXPECT_EQ(qAlpha(image.pixel(30, 42)), 0);  // beside the tail
    EXPECT_GT(qAlpha(image.pixel(105, 40)), 0); // the tail
    int dark = 0;
    for (int x = 0; x < 138; ++x)
        dark += qGray(image.pixel(x, 17)) < 128 && qAlpha(image.pixel(x, 17)) > 128;
    EXPECT_GT(dark, 5); // text across the middle line
}

TEST(PetReturnBubbleTest, aLockedOrMockedReturnWearsAPadlockAndSaysSo)
{
    auto firstInkColumn = [](ReturnSource source) {
        QImage image(138, 44, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PetReturnBubble::paint(painter, QRectF(0, 0, 138, 44), PetReturnBubble::content(0.12, source));
        painter.end();
        // Rows 8 to 27 hold the text line and leave out the tail. Columns are scanned from the
        // left, so the first dark, mostly opaque pixel gives the left edge of the ink; 138, one
        // past the last column, means none was found.
        for (int x = 0; x < 138; ++x)
            for (int y = 8; y < 28; ++y)
                if (qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 128)
                    return x;
        return 138;
    };
    // The padlock stands before the text, the pair centred together.
    EXPECT_LE(firstInkColumn(ReturnSource::locked) + 4, firstInkColumn(ReturnSource::live));
    EXPECT_EQ(PetReturnBubble::content(0.12, ReturnSource::locked).accessibilityLabel(),
              u"收益上涨，最近30秒收益变化+0.12%（已锁定演示收益）"_s);
    EXPECT_EQ(PetReturnBubble::content(-0.4, ReturnSource::mocked).accessibilityLabel(),
              u"收益回落，最近30秒收益变化-0.40%（调试模拟收益）"_s);
}

TEST(PetReturnBubbleTest, itsDigitsAreMonospacedSoTheTextKeepsItsPlaceAsTheNumberChanges)
{
    // A face whose own digits are of different widths ("1" narrower than "8").
    QFont proportional(u"Noto Serif CJK SC"_s);
    proportional.setWeight(QFont::DemiBold);
    proportional.setPixelSize(14);
    const QFontMetricsF metrics(proportional);
    // Qt substitutes another family when the wanted one is missing, and a face with equal digits
    // would pass without proving anything, so both cases skip the test.
    if (QFontInfo(proportional).family() != u"Noto Serif CJK SC"_s || metrics.horizontalAdvance(u'1') == metrics.horizontalAdvance(u'8'))
        GTEST_SKIP() << "no font with proportional digits here (fonts-noto-cjk)";
    const auto inkSpan = [&](double change, ReturnSource source) {
        QImage image(138, 44, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // paint takes no font argument, so the proportional face has to reach it through the
        // painter.
        painter.setFont(proportional);
        PetReturnBubble::paint(painter, QRectF(0, 0, 138, 44), PetReturnBubble::content(change, source));
        painter.end();
        int first = 138;
        int last = -1;
        for (int x = 0; x < 138; ++x)
            for (int y = 8; y < 28; ++y)
                if (qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    for (ReturnSource source : {ReturnSource::live, ReturnSource::locked}) {
        // Both values of a pair share sign, title and length, which leaves the digits as the sole
        // possible cause of a moved left edge.
        EXPECT_EQ(inkSpan(1.11, source).first, inkSpan(8.88, source).first);
        EXPECT_EQ(inkSpan(-1.11, source).first, inkSpan(-8.08, source).first);
    }
}

namespace {

class ReturnBubbleTimingTest : public ::testing::Test {
protected:
    double now() const { return PetTime::seconds(clock.now()); }

    // On screen through one window in which the return rose by half a point.
    void showBubble(AnimatedTallypup &pet)
    {
        // The rate is set after the pet comes on screen, so the window starts from the earlier
        // rate of 0 and ends with a change of 0.5. A failing ASSERT_TRUE leaves this helper, not
        // the test that called it.
        pet.setOnScreen(true);
        pet.setReturnRate(0.5);
        clock.advance(30s);
        ASSERT_TRUE(pet.bubbleTransition(now()));
    }

    // As a fixture member the clock exists before a pet made in a test body and outlives it.
    FakeClock clock;
};

} // namespace

TEST_F(ReturnBubbleTimingTest, everyWindowEndShowsTheChangeFor4Point2Seconds)
{
    AnimatedTallypup pet;
    pet.setReturnAnimationEnabled(false); // the bubble does not depend on reactions
    pet.setReturnRate(1.0);
    // Coming on screen opens the window with the rate of that moment, 1.0, so the later 1.12
    // yields a change of 0.12.
    pet.setOnScreen(true);
    pet.setReturnRate(1.12);
    clock.advance(27s);
    EXPECT_FALSE(pet.bubbleTransition(now()));
    clock.advance(3s);
    ASSERT_TRUE(pet.latestWindowChange(now()));
    EXPECT_NEAR(*pet.latestWindowChange(now()), 0.12, 1e-9);
    clock.advance(4100ms);
    EXPECT_TRUE(pet.latestWindowChange(now()));
    clock.advance(100ms);
    EXPECT_FALSE(pet.latestWindowChange(now()));
    // 4.2 s after the window's end the change itself has expired, but the transition goes on to
    // 4.42 s for the fade; the next check is at 4.5 s.
    EXPECT_TRUE(pet.bubbleTransition(now())); // leaving
    clock.advance(300ms);
    EXPECT_FALSE(pet.bubbleTransition(now()));

    // 30 + 4.1 + 0.1 + 0.3 + 25.5 = 60 s: windows follow each other without waiting for the
    // bubble. The rate stayed at 1.12, so the difference is exactly zero, which differs from
    // having no change to show.
    clock.advance(25500ms); // an unchanged return still says so
    ASSERT_TRUE(pet.latestWindowChange(now()));
    EXPECT_EQ(*pet.latestWindowChange(now()), 0.0);
}

TEST_F(ReturnBubbleTimingTest, switchingTheBubbleOffHidesItAndTheNextWindowClearsIt)
{
    AnimatedTallypup pet;
    showBubble(pet);
    pet.setShowsReturnChangeBubble(false);
    EXPECT_FALSE(pet.bubbleTransition(now()));
    pet.setShowsReturnChangeBubble(true);
    EXPECT_TRUE(pet.bubbleTransition(now())); // still within its 4.2 s
    pet.setShowsReturnChangeBubble(false);
    clock.advance(30s);
    // Reads the stored state, so the test shows that the old change was removed at the window's
    // end and not merely hidden by the switch.
    EXPECT_FALSE(pet.state().latestWindowChange);
    pet.setShowsReturnChangeBubble(true);
    EXPECT_FALSE(pet.bubbleTransition(now()));
}

TEST_F(ReturnBubbleTimingTest, changingTheReactionIntervalRemovesTheBubbleAtOnce)
{
    AnimatedTallypup pet;
    showBubble(pet);
    pet.setReturnAnimationIntervalSeconds(60);
    EXPECT_FALSE(pet.bubbleTransition(now()));
    // The bubble keeps its own 30 s window whatever the reaction interval.
    pet.setReturnRate(0.7);
    clock.advance(30s);
    ASSERT_TRUE(pet.latestWindowChange(now()));
    // The new window starts from the rate held when the interval was changed: 0.7 - 0.5 = 0.2.
    EXPECT_NEAR(*pet.latestWindowChange(now()), 0.2, 1e-9);
}
