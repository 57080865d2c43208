/*
 * Puts the animated pet widget through its outward behaviour: accessible text, timer use, repaint
 * regions, drawn pixels and the debug state it follows. The fixture builds a fresh view beside a
 * fake clock, so pet time moves when a test advances the clock, and advanceFrame() then brings the
 * view up to that time. Returns go in through setReturnWithMood(), and results are read back from
 * the accessible description, tickInterval(), frameLayout() or pet().inputs(). Tests about timers,
 * painting or the bubble first show the widget and let Qt deliver the pending events.
 */
#include "Views/Pet/AnimatedTallypupView.h"

#include "Pet/PetDebugState.h"
#include "Pet/PetTime.h"
#include "fakes/FakeClock.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using A = PetAnimationAction;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// Records the regions the view paints.
class PaintSpy final : public QObject {
public:
    // No removal is needed: Qt drops an event filter when the filter object is destroyed, and the
    // spy must merely not outlive its use in a test.
    explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent *>(event)->region());
        // Returning false lets the event go on to the widget, so it still paints as usual while
        // being watched.
        return false;
    }
};

class AnimatedTallypupViewTest : public ::testing::Test {
protected:
    // The margins leave a square for the pet: 208 - 46 - 46 = 116 wide and 180 - 52 - 12 = 116
    // high. The pixel test below relies on that 116.
    void SetUp() override
    {
        view = std::make_unique<AnimatedTallypupView>();
        view->setPetFrameMargins(QMargins(46, 52, 46, 12));
        view->resize(208, 180);
    }
    // Destroys the view while the fake clock still exists.
    void TearDown() override { view.reset(); }

    void showAndSettle()
    {
        view->show();
        QApplication::processEvents();
    }

    FakeClock clock;
    std::unique_ptr<AnimatedTallypupView> view;
};

} // namespace

TEST_F(AnimatedTallypupViewTest, accessibleTextSaysMoodAndReturn)
{
    // Zero takes the rising mood and a plus sign. NaN also takes the rising name but shows dashes
    // in place of a number.
    const struct {
        double percent;
        QString name;
        QString description;
    } cases[] = {
        {1.25, u"上涨宠物"_s, u"总收益 +1.25%"_s},
        {-0.4, u"下跌宠物"_s, u"总收益 -0.40%"_s},
        {0, u"上涨宠物"_s, u"总收益 +0.00%"_s},
        {std::nan(""), u"上涨宠物"_s, u"总收益 --"_s},
    };
    for (const auto &c : cases) {
        view->setReturnWithMood(c.percent);
        EXPECT_EQ(view->accessibleName(), c.name);
        EXPECT_EQ(view->accessibleDescription(), c.description);
    }
    view->setReturnLabel(u"贵州茅台"_s);
    view->setReturnWithMood(0.5);
    EXPECT_EQ(view->accessibleDescription(), u"贵州茅台 +0.50%"_s);
}

TEST_F(AnimatedTallypupViewTest, theBubbleIsReadOutWhileShown)
{
    // The first return is the baseline of the bubble's difference: 1.12 - 1.00 = +0.12% over the
    // 30 seconds.
    view->setReturnWithMood(1.0);
    showAndSettle();
    view->setReturnWithMood(1.12);
    clock.advance(30s);
    EXPECT_EQ(view->accessibleDescription(), u"总收益 +1.12%；收益上涨，最近30秒收益变化+0.12%"_s);
    // Five more seconds and one frame end the bubble, and its sentence leaves the description with
    // it.
    clock.advance(5s);
    view->advanceFrame();
    EXPECT_EQ(view->accessibleDescription(), u"总收益 +1.12%"_s);
}

TEST_F(AnimatedTallypupViewTest, aLockedReturnIsSaidAndItsBubbleWearsThePadlock)
{
    view->setReturnSource(ReturnSource::locked);
    view->setReturnWithMood(1.0);
    showAndSettle();
    view->setReturnWithMood(1.12);
    clock.advance(30s);
    EXPECT_EQ(view->accessibleDescription(), u"总收益 +1.12%（已锁定演示收益）；收益上涨，最近30秒收益变化+0.12%"_s);
    EXPECT_EQ(view->frameLayout().bubblePart.source, ReturnSource::locked);
    // The source changes with no clock step, so the bubble already on show must swap its mark at
    // once.
    view->setReturnSource(ReturnSource::live);
    EXPECT_EQ(view->frameLayout().bubblePart.source, ReturnSource::live);
}

TEST_F(AnimatedTallypupViewTest, noTimerWhileHiddenOffScreenOrMinimised)
{
    // The listener count is static and shared by the whole process, so the test compares with the
    // count at its start instead of with zero.
    const int listeners = PetReturnSampleTimer::listenerCount();
    EXPECT_FALSE(view->isTicking());
    showAndSettle();
    EXPECT_TRUE(view->isTicking());
    EXPECT_EQ(PetReturnSampleTimer::listenerCount(), listeners + 1);

    view->setOnScreen(false);
    EXPECT_FALSE(view->isTicking());
    EXPECT_EQ(PetReturnSampleTimer::listenerCount(), listeners);
    view->setOnScreen(true);
    EXPECT_TRUE(view->isTicking());

    view->showMinimized();
    // The window state change reaches the view through the event loop, so events are processed
    // before the timer is checked.
    QApplication::processEvents();
    EXPECT_FALSE(view->isTicking());
    view->showNormal();
    QApplication::processEvents();
    EXPECT_TRUE(view->isTicking());

    view->hide();
    EXPECT_FALSE(view->isTicking());
    EXPECT_EQ(PetReturnSampleTimer::listenerCount(), listeners);
}

TEST_F(AnimatedTallypupViewTest, sleepsUntilTheNextVisibleChangeAndNeverBeyondTheFrameRate)
{
    view->setReturnWithMood(1.25);
    showAndSettle();
    // A whole number of thirtieths of a second, at least one, at most two seconds.
    const double frames = view->tickInterval() * PetAnimTuning::activeFrameRate / 1000;
    // The interval is in whole milliseconds, so it can miss an exact frame count slightly: 33 ms
    // at 30 frames a second gives 0.99 frames, within the 0.02 allowed.
    EXPECT_NEAR(frames, std::round(frames), 0.02);
    EXPECT_GE(std::round(frames), 1);
    EXPECT_LE(std::round(frames), 60);

    view->setThrottled(true);
    const int throttled = int(std::lround(1000 * PetAnimTuning::frameInterval(true)));
    EXPECT_EQ(view->tickInterval() % throttled, 0);
    // Zero would pass the remainder check above, so the interval must also be at least one
    // throttled frame long.
    EXPECT_GE(view->tickInterval(), throttled);
}

TEST_F(AnimatedTallypupViewTest, repaintsOnlyThePetAndOnlyWhenItsLookChanges)
{
    view->setReturnWithMood(1.25);
    showAndSettle();
    // Installed after the window has settled, so the first full paint is not recorded.
    PaintSpy spy(view.get());

    view->advanceFrame(); // same instant: nothing new to show
    QApplication::processEvents();
    EXPECT_TRUE(spy.regions.isEmpty());

    const QRect whole = view->rect();
    int repaints = 0;
    for (int k = 0; k < 60; ++k) {
        clock.advance(100ms);
        // The pet's bounds are taken before the frame advances because the place it leaves must be
        // repainted as well as the place it moves to.
        const QRect pet = view->frameLayout().petBounds();
        view->advanceFrame();
        QApplication::processEvents();
        for (const QRegion &region : std::as_const(spy.regions)) {
            ++repaints;
            const QRegion allowed = QRegion(pet) + view->frameLayout().petBounds() + view->frameLayout().shadowBounds() +
                                    view->frameLayout().bubbleBounds();
            EXPECT_TRUE((region - allowed).isEmpty());
            // The view is 208 x 180 = 37440 pixels, so each region's bounding box must stay under
            // 28080.
            EXPECT_LT(region.boundingRect().width() * region.boundingRect().height(), whole.width() * whole.height() * 3 / 4);
        }
        spy.regions.clear();
    }
    EXPECT_GT(repaints, 0);
    EXPECT_LT(repaints, 40); // a resting pet does not change at every step
}

TEST_F(AnimatedTallypupViewTest, grabShowsThePetInItsFrame)
{
    view->setReturnWithMood(0.5);
    showAndSettle();
    const QImage image = view->grab().toImage();
    const QRectF frame = view->petFrameRect();
    // The left dot eye of the calm bull, give or take the breathing.
    const QPointF eye = frame.center() + QPointF(-0.0975, -0.095) * 116;
    // The offset is 11.3 pixels left and 11.0 up from the frame's centre. Five pixels in that
    // column are tried, and one bright cyan one is enough.
    int glowing = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        const QColor c = image.pixelColor(eye.toPoint() + QPoint(0, dy));
        glowing += c.blue() > 200 && c.green() > 200 && c.red() < 160;
    }
    EXPECT_GT(glowing, 0);
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0); // translucent outside the pet
}

TEST_F(AnimatedTallypupViewTest, followsTheDebugState)
{
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/pet.conf"_s);
    PetDebugState debug(settings);
    view->setAppearance(*PetAppearance::fromRawValue(u"sprout"_s));
    view->followDebugState(&debug);
    showAndSettle();

    debug.setPreviewAction(A::review);
    EXPECT_EQ(view->pet().inputs().previewAction, A::review);
    debug.updateSettings(view->appearance(), [](PetAnimationSettings &s) { s.hoverAction = A::jump; });
    EXPECT_EQ(view->pet().inputs().animationSettings.hoverAction, A::jump);

    // The view sleeps until its next change; a new speed times that anew.
    debug.setPreviewAction(std::nullopt);
    // The clock stands still between the two readings, so the shorter interval comes from the
    // speed alone.
    const int atNormalSpeed = view->tickInterval();
    debug.setSpeedMultiplier(4);
    const int atFourTimes = view->tickInterval();
    view->advanceFrame();
    // Advancing at the same instant works the interval out again. An equal result shows that the
    // speed change had already retimed the view.
    EXPECT_EQ(atFourTimes, view->tickInterval());
    EXPECT_LT(atFourTimes, atNormalSpeed);
    debug.setSpeedMultiplier(1);

    // Moves the clock so that the restart time differs from the moment the view was shown.
    clock.advance(2s);
    debug.restartAnimation();
    EXPECT_EQ(view->pet().state().actionStartedAt, PetTime::seconds(clock.now()));

    // Another pet takes its own settings from the debug state.
    view->setAppearance(PetAppearance::robot());
    EXPECT_EQ(view->pet().inputs().animationSettings, debug.settings(PetAppearance::robot()));
    // The debug state is a local destroyed before the view, so the view is detached from it here.
    // Later changes to it must then have no effect.
    view->followDebugState(nullptr);
    debug.setPreviewAction(A::idle);
    EXPECT_FALSE(view->pet().inputs().previewAction);
}
