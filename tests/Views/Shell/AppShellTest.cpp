/*
 * Checks how the pet's window and the other windows open, close and come back, and how the
 * application delegate answers launch, activation, deactivation, notifications and quitting. The
 * fixture builds settings, store, debug state and windows around a fake clock, so delayed work
 * runs when a test advances that clock. The delegate shares nothing with the windows object but
 * the settings, so the tests write window state there and then read the result off the real
 * widget. Deferred deletion and window activation still go through Qt's own event queue, and the
 * tests drain it by hand where they depend on it.
 */
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"
#include "Views/Compact/CompactOverlays.h"
#include "Views/Compact/CompactPetView.h"
#include "Views/Shell/MainPetWindow.h"
#include "Views/Shell/MainView.h"
#include "Views/Pet/ReturnLockIndicator.h"
#include "Views/Shell/AppDelegate.h"
#include "Views/Shell/AppWindows.h"

#include "fakes/FakeClock.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
namespace Keys = SettingsKeys;

namespace {

class AppShellTest : public ::testing::Test {
protected:
    // A closed window goes with deleteLater: gone before the clock its views' timers run on.
    ~AppShellTest() override
    {
        // The order matters: dropping the windows may post deferred deletes, and with no event
        // loop running after this point nothing else would deliver them while the clock still
        // exists.
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Settings &settings() { return *m_settings; }
    QWidget *main() { return windows->mainWindow(); }

    // Writes the state into the settings behind the window's back: the window's own flags stay as
    // they were until the delegate acts on these keys.
    void setWindowKeys(bool expanded, bool staysOnTop)
    {
        settings().setBool(Keys::windowIsExpanded, expanded);
        settings().setBool(Keys::expandedWindowStaysOnTop, staysOnTop);
        settings().commit();
    }

    static bool floats(const QWidget *window) { return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

    // Declared in order of dependence: the settings file lies in the directory, the store and
    // debug state refer to the settings, and the windows refer to all three. C++ destroys members
    // in reverse, so a user goes before what it uses.
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<Settings> m_settings = std::make_unique<Settings>(dir.path() + u"/tallypup.conf"_s);
    PetStore store{*m_settings};
    PetDebugState debugState{*m_settings};
    QList<QUrl> opened;
    // The second argument replaces the opening of a browser: links land in the list, where a test
    // can count them.
    AppDelegate delegate{*m_settings, [this](const QUrl &url) { opened.append(url); }};
    std::unique_ptr<AppWindows> windows = std::make_unique<AppWindows>(store, debugState, *m_settings);
};

} // namespace

TEST_F(AppShellTest, theMainWindowIsFoundByItsTitleAndTheOthersOpenOnceById)
{
    EXPECT_EQ(main()->windowTitle(), u"豆丁伙伴"_s);
    EXPECT_EQ(findMainPetWindow(), main());
    // Looking a window up does not create it, so the answer is null until it has been opened.
    EXPECT_EQ(windows->window(u"pet-debug"_s), nullptr);

    struct Case {
        QString id;
        QString title;
        QSize size;
        bool keptWhenClosed;
    };
    // The two ids differ in what closing means: the debug window is destroyed and built anew, the
    // settings window is only hidden and shown again.
    for (const Case &c : {Case{u"pet-debug"_s, u"宠物调试"_s, {440, 780}, false},
                          Case{u"preferences"_s, u"设置"_s, {820, 680}, true}}) {
        // QPointer turns null when its widget is destroyed, which is how the end of the loop tells
        // a deleted window from a hidden one.
        QPointer<QWidget> first = windows->openWindow(c.id);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->windowTitle(), c.title);
        // Its own size, no larger than the screen it opens on.
        EXPECT_EQ(first->size(), c.size.boundedTo(first->screen()->availableGeometry().size()));
        EXPECT_EQ(windows->openWindow(c.id), first);
        first->close();
        EXPECT_FALSE(first->isVisible());
        // Reopened before the deferred delete is delivered. The old debug window still occupies
        // its memory, so the new one cannot have the same address and comparing the pointers is
        // meaningful.
        QWidget *again = windows->openWindow(c.id);
        EXPECT_TRUE(again->isVisible());
        EXPECT_EQ(again == first, c.keptWhenClosed);
        // Delivers the pending deletion. The settings window has none, so its pointer stays set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(first.isNull(), !c.keptWhenClosed);
        EXPECT_EQ(windows->window(c.id), again);
    }
    // An id the windows do not know gives null instead of an empty window.
    EXPECT_EQ(windows->openWindow(u"dashboard"_s), nullptr);
}

TEST_F(AppShellTest, aWindowOpensCentredOnThePetsScreenAndAgainWhereItWasLeftButNeverOffScreen)
{
    // The pet has to be on a screen first, as its screen is the one the others are centred on.
    main()->show();
    main()->move(500, 300);
    const QRect area = main()->screen()->availableGeometry();
    for (const QString &id : {u"preferences"_s, u"pet-debug"_s}) {
        SCOPED_TRACE(id.toStdString());
        QWidget *opened = windows->openWindow(id);
        ASSERT_NE(opened, nullptr);
        // A screen lower than the window's least height (the test screen is 800 × 600) keeps its top edge.
        if (opened->minimumHeight() > area.height()) {
            EXPECT_EQ(opened->frameGeometry().top(), area.top());
            opened->close();
            continue;
        }
        EXPECT_TRUE(area.contains(opened->geometry()));
        // Centres of integer rectangles are rounded, so an exact match cannot be asked for; 2 px
        // in both directions together are allowed.
        EXPECT_LE((opened->geometry().center() - area.center()).manhattanLength(), 2);

        // Made smaller, moved by the user, closed and opened again: where it was left.
        opened->resize(opened->minimumSize());
        // At its opening size the window may fill the screen, and an offset of 4, 6 would then
        // push it over the far edge and get it corrected. The smallest size leaves more room for
        // the place to be kept.
        opened->move(area.topLeft() + QPoint(4, 6));
        const QPoint left = opened->pos();
        opened->close();
        // (The debug window comes back as a fresh copy.)
        opened = windows->openWindow(id);
        EXPECT_EQ(opened->pos(), left);

        // Left partly off the screen: pulled back onto it.
        opened->move(area.right() - 40, area.bottom() - 40);
        opened->close();
        opened = windows->openWindow(id);
        EXPECT_TRUE(area.contains(opened->frameGeometry()));
        opened->close();
    }
}

TEST_F(AppShellTest, aReopenedDebugWindowStartsWithAllPetsInItsPicker)
{
    // The cast holds because the debug window is a second MainView. The chosen tab belongs to that
    // view's model, so it goes when closing destroys the window.
    auto *debug = static_cast<MainView *>(windows->openWindow(u"pet-debug"_s));
    debug->model().setSelectedPetCatalogTab(PetCatalogTab::character);
    debug->close();
    auto *again = static_cast<MainView *>(windows->openWindow(u"pet-debug"_s));
    EXPECT_EQ(again->model().selectedPetCatalogTab(), PetCatalogTab::all);
}

TEST_F(AppShellTest, theMainAndDebugWindowsShareTheStoreButOnlyTheDebugWindowShowsTheMock)
{
    const Position held = store.holdings().positions().first();
    windows->openWindow(u"pet-debug"_s);
    // The debug window marks a return that is not the live one, with its value.
    auto debugReturn = [this] {
        const auto *mark = windows->window(u"pet-debug"_s)->findChild<ReturnLockIndicator *>();
        return mark->isVisibleTo(mark->window()) ? mark->shownText() : u"live"_s;
    };
    auto mainReturn = [this] { return windows->mainView()->compactPet()->badge()->text(); };
    auto mainSource = [this] { return windows->mainView()->compactPet()->badge()->source(); };

    PositionMarketSnapshot snapshot;
    snapshot.currentPrice = 1700;
    snapshot.changePercent = 1.5;
    // The quote goes straight into the shared store, with no request and no waiting; 1.5 must come
    // out as +1.50%.
    store.market().setPositionMarkets({{held.id, snapshot}});
    EXPECT_EQ(mainReturn(), u"+1.50%"_s);
    EXPECT_EQ(debugReturn(), u"live"_s);

    // From here the two windows disagree: the main one stays at the live +1.50% while the debug
    // one shows the mock.
    debugState.setMockingReturn(true);
    debugState.setMockReturnRate(-2.5);
    EXPECT_EQ(mainReturn(), u"+1.50%"_s);
    EXPECT_EQ(mainSource(), ReturnSource::live);
    EXPECT_EQ(debugReturn(), u"模拟 -2.50%"_s);

    // A locked demonstration value shows in both, marked in both.
    debugState.setMockingReturn(false);
    debugState.setOverrideValue(0.75);
    debugState.setOverrideEnabled(true);
    EXPECT_EQ(mainReturn(), u"+0.75%"_s);
    EXPECT_EQ(mainSource(), ReturnSource::locked);
    EXPECT_EQ(debugReturn(), u"锁定 +0.75%"_s);
}

TEST_F(AppShellTest, quittingSavesTheHoldingsAtOnce)
{
    store.holdings().setPositions({store.holdings().positions().first()});
    windows->applicationWillTerminate();
    // A second Settings object on the same path reads what reached the file, not what the first
    // one holds in memory. The clock has not moved since the change, so a save that waited for a
    // timer would fail here.
    EXPECT_EQ(Settings(settings().filePath()).readData(Keys::positions), Positions::encode(store.holdings().positions()));
}

TEST_F(AppShellTest, launchMakesTheMainWindowCompactAtTheBottomRightAFrameLater)
{
    struct Case {
        QSize before;
        QSize after;
    };
    // Width and height are judged separately, and a value out of range falls back to the compact
    // one instead of the nearest limit: 300 wide is kept while 150 and 400 become 208; 250 and 300
    // high are kept while 400 becomes 220.
    for (const Case &c : {Case{{300, 250}, {300, 250}}, Case{{150, 400}, {208, 220}}, Case{{400, 300}, {208, 300}}}) {
        setWindowKeys(true, true);
        // Presented as an expanded window without the floating flag, so the floating found at the
        // end was set by the launch.
        configureMainPetWindowPresentation(main(), true, false);
        main()->show();
        // The main view fits itself to the pet on its first turn; the launch layout comes later.
        clock.advance(0ms);
        main()->resize(c.before);
        delegate.applicationDidFinishLaunching();
        // Nothing has changed yet when the call returns; the layout waits for the clock.
        EXPECT_EQ(settings().readBool(Keys::windowIsExpanded), true);
        clock.advance(150ms);
        EXPECT_EQ(settings().readBool(Keys::windowIsExpanded), false);
        EXPECT_EQ(main()->size(), c.after);
        EXPECT_TRUE(floats(main()));
        const QRect area = main()->screen()->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1. With an area of 800 × 600 at the
        // origin, a 208 × 220 window lands at 800 - 208 - 34 = 558 and 600 - 220 - 44 = 336.
        EXPECT_EQ(main()->pos(), QPoint(area.right() + 1 - c.after.width() - 34, area.bottom() + 1 - c.after.height() - 44));
    }
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

TEST_F(AppShellTest, launchWithoutAMainWindowChangesNothing)
{
    // With the windows gone the delegate finds no main window. The key must stay true even long
    // after the 150 ms in which a launch would have cleared it.
    windows.reset();
    setWindowKeys(true, false);
    delegate.applicationDidFinishLaunching();
    clock.advance(1s);
    EXPECT_EQ(settings().readBool(Keys::windowIsExpanded), true);
}

TEST_F(AppShellTest, afterDeactivationOnlyAFloatingWindowIsBroughtBack)
{
    struct Case {
        bool expanded;
        bool staysOnTop;
        bool shown;
    };
    // A compact pet floats whatever the pin says; an expanded window floats only when pinned. The
    // same widget serves all three cases, so the last one also shows the flag being taken off
    // while the window stays hidden.
    for (const Case &c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
        setWindowKeys(c.expanded, c.staysOnTop);
        main()->hide();
        delegate.applicationDidResignActive();
        EXPECT_FALSE(main()->isVisible());
        clock.advance(50ms);
        EXPECT_EQ(main()->isVisible(), c.shown) << c.expanded << c.staysOnTop;
        EXPECT_EQ(floats(main()), !c.expanded || c.staysOnTop);
    }
}

TEST_F(AppShellTest, aMinimisedPetIsLeftAloneOnDeactivationAndRestoredOnActivation)
{
    // Starts without the floating flag although the keys will ask for it, so the flag shows
    // whether the delegate touched the window.
    configureMainPetWindowPresentation(main(), true, false);
    main()->showMinimized();
    setWindowKeys(false, false);
    delegate.applicationDidResignActive();
    clock.advance(50ms);
    EXPECT_TRUE(main()->isMinimized());
    EXPECT_FALSE(floats(main()));

    // Activation works within the call: the checks follow without moving the clock.
    delegate.applicationDidBecomeActive();
    EXPECT_FALSE(main()->isMinimized());
    EXPECT_TRUE(main()->isVisible());
    EXPECT_TRUE(floats(main()));
}

TEST_F(AppShellTest, becomingActiveRaisesThePetButLeavesTheKeyboardWithTheWindowClickedInto)
{
    main()->show();
    QWidget *settingsWindow = windows->openWindow(u"preferences"_s);
    ASSERT_NE(settingsWindow, nullptr);
    // Activation comes from the platform in real time. Without this wait the later checks could
    // pass or fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(settingsWindow));

    delegate.applicationDidBecomeActive();
    // Lets an activation request caused by the call arrive before asking who is active.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main()->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), settingsWindow);

    // A minimised pet comes back the same way.
    main()->showMinimized();
    delegate.applicationDidBecomeActive();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main()->isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), settingsWindow);
}

TEST_F(AppShellTest, aNotificationOpensOnlyWebLinks)
{
    // A link opens when its scheme is http or https, in either letter case, and it names a public
    // host. A missing host, a loopback or private address, another scheme, a relative path or a
    // value that is no string opens nothing.
    const std::pair<QVariant, bool> cases[] = {
        {u"https://finance.example.com/a?id=1"_s, true},
        {u"http://news.example.cn/b"_s, true},
        {u"HTTPS://EXAMPLE.COM/"_s, true},
        {u"file:///etc/passwd"_s, false},
        {u"javascript:alert(1)"_s, false},
        {u"ftp://example.com/x"_s, false},
        {u"https:///no-host"_s, false},
        {u"/relative/path"_s, false},
        {u""_s, false},
        {u"not a url"_s, false},
        // A feed has no business sending the user to this machine or its network.
        {u"http://[::1]:631/admin"_s, false},
        {u"http://192.168.1.1/"_s, false},
        {QVariant(42), false},
        {QVariant(), false},
    };
    for (const auto &[link, opens] : cases) {
        opened.clear();
        QVariantMap userInfo;
        // An invalid variant stands for a notification without the key, which differs from one
        // whose link is empty.
        if (link.isValid())
            userInfo.insert(u"link"_s, link);
        delegate.notificationActivated(userInfo);
        EXPECT_EQ(opened.size(), opens ? 1 : 0) << link.toString().toStdString();
    }
}
