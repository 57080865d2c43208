/*
 * Checks three small parts of the compact window by feeding them input directly: the layer that
 * takes clicks on the pet, the reporter that turns enter and leave events into hover changes, and
 * the badge that shows a return. Callbacks and signals are counted or listed, and the badge is
 * judged by its width and its pixels. Event order matters in the first two: a double click must
 * not also count as a click, and a leave counts only if no entry follows in the same turn.
 */
#include "Foundation/Settings.h"
#include "Views/Compact/CompactOverlays.h"
#include "Views/Compact/CompactPetInteractionLayer.h"
#include "Views/Compact/HoverReporter.h"

#include "fakes/FakeClock.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

TEST(CompactPetInteractionLayer, aDoubleClickOrTheMenuClosesThePet)
{
    QTemporaryDir dir;
    Settings settings(dir.path() + u"/s.conf"_s);
    FakeClock clock;
    int clicks = 0;
    int closes = 0;
    CompactPetInteractionLayer layer([&] { ++clicks; }, [&] { ++closes; }, settings);
    layer.resize(116, 116);
    layer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layer));
    // What the window system delivers: press, release, the second press as a double click, release.
    QTest::mouseClick(&layer, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseDClick(&layer, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(&layer, Qt::LeftButton, {}, QPoint(50, 50));
    clock.advance(1s);
    // Read after a second on the fake clock: the whole sequence counts as one close, and its first
    // press is not reported as a click.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(closes, 1);

    QMenu *menu = layer.buildContextMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), u"关闭人物"_s);
    EXPECT_FALSE(menu->actions().first()->icon().isNull());
    // The menu's action runs the same close callback as the double click, taking the count from 1
    // to 2.
    menu->actions().first()->trigger();
    EXPECT_EQ(closes, 2);
}

TEST(HoverReporter, aLeaveAndAnEntryInTheSameTurnAreNoLeave)
{
    QWidget widget;
    HoverReporter reporter(&widget);
    QList<bool> reports;
    QObject::connect(&reporter, &HoverReporter::hoverChanged, [&](bool hovering) { reports.append(hovering); });
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once and does not take ownership, so the same event objects serve
    // again and all three arrive before the event loop turns. The leave in between is therefore
    // cancelled by the second entry.
    QApplication::sendEvent(&widget, &enter);
    QApplication::sendEvent(&widget, &leave);
    QApplication::sendEvent(&widget, &enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, QList<bool>{true});
    QApplication::sendEvent(&widget, &leave);
    // With no entry after it, the leave is reported once the loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, (QList<bool>{true, false}));
}

TEST(ReturnBadge, aLockedReturnWearsAPadlockBeforeItsText)
{
    ReturnBadge live;
    live.setContent(u"+3.20%"_s, Qt::red);
    ReturnBadge locked;
    locked.setContent(u"+3.20%"_s, Qt::red, ReturnSource::locked);
    EXPECT_GT(locked.width(), live.width());
    const QImage image = locked.grab().toImage();
    // The padlock: white strokes in the badge's left end.
    int white = 0;
    // A pixel counts when red and green both exceed 200, which pure red (255, 0, 0) does not.
    for (int x = 6; x < 18; ++x)
        for (int y = 0; y < image.height(); ++y)
            white += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) > 200;
    EXPECT_GT(white, 10);
    // Leaving out the source goes back to the unlocked look, so a reused badge must give up the
    // padlock's room too.
    locked.setContent(u"+3.20%"_s, Qt::red);
    EXPECT_EQ(locked.width(), live.width());
}
