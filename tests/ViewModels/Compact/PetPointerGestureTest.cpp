/*
 * Checks how presses, moves and releases on the pet become a window drag, a delayed single click
 * or a close. Each test passes press() a click count, the pointer position and the window
 * position, then reads the results of moveTo() and release(). A test clock runs the 320 ms click
 * delay, and two counters record the callbacks. The last test also reads the usage events that
 * these gestures send.
 */
#include "ViewModels/Compact/PetPointerGesture.h"
#include "Foundation/Endpoints.h"
#include "Store/AnonymousUsageAnalytics.h"

#include "ViewModels/MainViewTestSupport.h"
#include "fakes/FakeHttpService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Release = PetPointerGesture::Release;

namespace {

// The window and the press have different positions, so a result built on the wrong one would
// show: moving by (3, 0) must give (503, 300), not (563, 360).
const QPoint origin(500, 300);
const QPoint pressAt(560, 360);

class PetPointerGestureTest : public MainViewFixture {
protected:
    // The lambdas reach the counters through `this`. The counters are initialised after the
    // gesture, so its constructor must not call either lambda.
    PetPointerGesture gesture{[this] { ++clicks; }, [this] { ++closes; }, settings};
    int clicks = 0;
    int closes = 0;
};

} // namespace

TEST_F(PetPointerGestureTest, aMoveOfThreePixelsIsADragThatFollowsThePointerFromThePress)
{
    struct Case {
        QList<QPoint> path;
        std::optional<QPoint> windowAt;
        Release release;
    };
    const Case cases[] = {
        // 2 px: still a click, which runs 0.32 s after the release.
        {{{2, 0}}, std::nullopt, Release::singleClickPending},
        // 3 px: the window follows the whole movement; no click follows.
        {{{3, 0}}, origin + QPoint(3, 0), Release::drag},
        {{{2, 2}, {-20, 15}}, origin + QPoint(-20, 15), Release::drag},
        // Away and back: the window ends where it started, and it was a drag.
        {{{10, 0}, {0, 0}}, origin, Release::drag},
    };
    for (const Case &c : cases) {
        gesture.press(1, pressAt, origin);
        std::optional<QPoint> windowAt;
        for (const QPoint &step : c.path) {
            // Keeps the last position returned, and stays empty if the path remains a click. In
            // the away-and-back case the final step is 0 px from the press, yet it must still
            // return a position, because the drag has already begun.
            if (const auto moved = gesture.moveTo(pressAt + step))
                windowAt = moved;
        }
        EXPECT_EQ(windowAt, c.windowAt) << c.path.last().x();
        EXPECT_EQ(gesture.release(), c.release);
        // Lets a pending click run before the next press, which would otherwise cancel it and
        // leave the total at 0.
        clock.advance(1s);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 0);
}

TEST_F(PetPointerGestureTest, theSingleClickWaitsSoThatADoubleClickCancelsItAndCloses)
{
    gesture.press(1, pressAt, origin);
    gesture.release();
    clock.advance(319ms);
    EXPECT_EQ(clicks, 0);
    clock.advance(1ms);
    EXPECT_EQ(clicks, 1);

    gesture.press(1, pressAt, origin);
    gesture.release();
    clock.advance(150ms);
    gesture.press(2, pressAt, origin);
    // The pending click is dropped by the second press itself, before its release asks for the
    // close.
    EXPECT_FALSE(gesture.hasPendingSingleClick());
    EXPECT_EQ(gesture.release(), Release::close);
    clock.advance(1s);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(PetPointerGestureTest, aNewerSingleClickReplacesThePendingOne)
{
    gesture.press(1, pressAt, origin);
    gesture.release();
    clock.advance(200ms);
    gesture.press(1, pressAt, origin);
    gesture.release();
    clock.advance(200ms);
    // 400 ms have passed since the first release, so its click would have run by now. The second
    // is due 200 + 120 = 320 ms after its own release.
    EXPECT_EQ(clicks, 0);
    clock.advance(120ms);
    EXPECT_EQ(clicks, 1);
    clock.advance(1s);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PetPointerGestureTest, withoutAWindowNothingMovesAndAStrayReleaseDoesNothing)
{
    gesture.press(1, pressAt, std::nullopt);
    // Without a window position even 40 px does not count as a drag, so the release is still a
    // click.
    EXPECT_EQ(gesture.moveTo(pressAt + QPoint(40, 0)), std::nullopt);
    EXPECT_EQ(gesture.release(), Release::singleClickPending);
    EXPECT_EQ(gesture.release(), Release::none);
}

TEST_F(PetPointerGestureTest, dragsAndPerformedClicksAreReportedButNotTheMenuClose)
{
    FakeHttpService collector;
    const QString events = u"/api/tallypup/events"_s;
    collector.on(events, FakeHttpService::Reply::json("{}"));
    Endpoints::setOverrides({{QString(Endpoints::Service::Analytics), collector.baseUrl()}});

    gesture.press(1, pressAt, origin);
    gesture.moveTo(pressAt + QPoint(30, 0));
    gesture.release();
    gesture.press(1, pressAt, origin);
    gesture.release();
    // The click is reported when it runs, not at the release, so the delay has to pass first.
    clock.advance(320ms);
    gesture.close();
    // Waiting for every post to finish means that an event wrongly sent by close() would be in the
    // list too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AnonymousUsageAnalytics::eventsInFlight() == 0; }, 5000));
    QStringList names;
    for (const auto &request : collector.requests(events))
        names.append(QJsonDocument::fromJson(request.body).object().value(u"event"_s).toString());
    EXPECT_EQ(names, (QStringList{u"pet_drag"_s, u"holdings_open"_s}));
    EXPECT_EQ(closes, 1);
    // The overrides outlast this test, while the collector ends with it.
    Endpoints::setOverrides({});
}
