/*
 * Checks how a SheetHost turns the triggers in a view model's sheets() into dialogs over a window,
 * and how closing a dialog resets its trigger. Setting a trigger makes the host build a page from
 * its SheetPages table and put it in a SheetDialog, which the tests fetch with dialog(kind)
 * straight afterwards; once the trigger is cleared, that call returns null. Some tests attach a
 * second host, either to the same view model or to another one on the same store, to show which
 * state is shared. Expected sizes are worked out from the actual screen and window, because a
 * sheet is limited by both.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Sheets/SheetHost.h"
#include "Views/Sheets/SheetPages.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Shop/PetStorePage.h"
#include "Views/Share/ShareCardPage.h"
#include "Views/Share/ShareCardView.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Editors/PositionHoldingEditorView.h"
#include "Views/Editors/PositionsEditorView.h"
#include "Views/Editors/TradeRecordEditorView.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The control of a page that closes it without saving anything.
QAbstractButton *closeControl(QWidget *page)
{
    // qobject_cast gives null for a page of another class, so the checks fall through one by one
    // until a type matches. A page that matches none of them is searched by accessible name at the
    // end.
    if (auto *stand = qobject_cast<PlaceholderSheetPage *>(page))
        return stand->closeButton();
    if (auto *shop = qobject_cast<PetStorePage *>(page))
        return shop->closeButton();
    if (auto *share = qobject_cast<ShareCardPage *>(page))
        return share->closeButton();
    if (auto *editor = qobject_cast<PositionHoldingEditorView *>(page))
        return editor->closeButton();
    if (auto *editor = qobject_cast<PositionsEditorView *>(page))
        return editor->closeButton();
    if (auto *editor = qobject_cast<TradeRecordEditorView *>(page))
        return editor->closeButton();
    // The settings sheets: their "关闭" cross, or the alert editor's "取消".
    for (const QString &name : {u"关闭"_s, u"取消"_s})
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
            if (button->accessibleName() == name)
                return button;
    // No closing control was found; the caller asserts on this, so a new page without a known
    // control fails the test instead of being skipped.
    return nullptr;
}

// Gives each test a shown window, a view model on the fixture's store and a host joining the two.
// The host is built before SetUp shows the window, which works because the triggers are set later,
// in the test bodies.
class SheetHostTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        // Within the offscreen screen, so a sheet can be centred on it.
        window.resize(600, 420);
        window.move(60, 40);
        // The window has to be visible before a trigger is set, as a host shows no sheet over a
        // window that is not open.
        window.show();
    }

    // Sets the sheet's trigger as the control that opens it would.
    void open(MainViewSheets &sheets, SheetKind kind)
    {
        // A copy, taken whichever kind is asked for, so the store needs at least one position even
        // for sheets that don't use it.
        const Position held = store.holdings().positions().first();
        // There is no default branch, so a compiler that warns about unhandled enumerators can
        // point at a new SheetKind missing here.
        switch (kind) {
        case SheetKind::petStore: sheets.setShowingPetStore(true); break;
        case SheetKind::positionsEditor: sheets.openPositionEditor(); break;
        case SheetKind::shareCard: sheets.openShareCard(); break;
        case SheetKind::alpacaSettings: sheets.setShowingAlpacaSettings(true); break;
        case SheetKind::indexSettings: sheets.setShowingIndexSettings(true); break;
        case SheetKind::newTradeRecord: sheets.setShowingTradeRecordEditor(true); break;
        case SheetKind::editTradeRecord: sheets.setEditingTradeRecord(TradeRecord{}); break;
        case SheetKind::holdingEditor: sheets.setEditingPosition(held); break;
        case SheetKind::priceAlert: sheets.setPriceAlertEditingPosition(held); break;
        }
    }

    QWidget window;
    MainViewModel view{store, debugState, viewSettings, false};
    // Declared last because it is built from view and window; it is therefore destroyed first,
    // while both still exist.
    SheetHost host{view, window};
};

} // namespace

TEST_F(SheetHostTest, everyTriggerPresentsItsPageOverTheWindowAndItsCloseButtonDismissesIt)
{
    // Runs over the enum itself, so a newly added kind is tested without touching this loop,
    // provided open() and closeControl() know it.
    for (SheetKind kind : Enum::allCases<SheetKind>()) {
        SCOPED_TRACE(Enum::rawValue(kind).toStdString());
        open(view.sheets(), kind);
        SheetDialog *dialog = host.dialog(kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->parentWidget(), &window);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Name), Enum::label(kind));
        // Every page asks to be dismissed through the one signal the host connects.
        EXPECT_NE(qobject_cast<SheetPage *>(dialog->page()), nullptr);
        QAbstractButton *close = closeControl(dialog->page());
        ASSERT_NE(close, nullptr);
        // Centred on the window when the screen has room for that.
        const QRect centred = QRect(QPoint(), dialog->size()).translated(window.frameGeometry().center() -
                                                                         QRect(QPoint(), dialog->size()).center());
        // Near a screen edge the sheet may be shifted to stay visible, so centring is checked only
        // if the centred rectangle leaves 24 px free on all sides.
        if (window.screen()->availableGeometry().adjusted(24, 24, -24, -24).contains(centred)) {
            // The distance is |dx| + |dy|, so 2 allows a rounding error of one pixel on each axis
            // when odd and even sizes meet.
            EXPECT_LE((dialog->geometry().center() - window.frameGeometry().center()).manhattanLength(), 2);
        }
        EXPECT_TRUE(window.screen()->availableGeometry().contains(dialog->geometry()));

        close->click();
        EXPECT_FALSE(view.sheets().isPresented(kind));
        EXPECT_EQ(host.dialog(kind), nullptr);
        // Runs pending deleteLater() deletions now. No event loop is entered between the rounds to
        // do it, and old dialogs would otherwise pile up under the next kind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SheetHostTest, everySheetOpensAtItsOwnSize)
{
    // Width and height of each page; a height of 0 follows the content.
    const struct {
        SheetKind kind;
        QSize size;
    } cases[] = {
        {SheetKind::positionsEditor, {680, 620}}, {SheetKind::holdingEditor, {560, 610}},
        {SheetKind::indexSettings, {400, 580}},   {SheetKind::alpacaSettings, {460, 0}},
        {SheetKind::petStore, {440, 560}},        {SheetKind::priceAlert, {500, 0}},
        {SheetKind::newTradeRecord, {460, 0}},    {SheetKind::editTradeRecord, {460, 0}},
        {SheetKind::shareCard, {356, 0}},
    };
    window.resize(980, 700);
    // The screen's room, no taller than the window's (a band of 12 px showing above and below).
    const int roomHeight = std::min(window.screen()->availableGeometry().height() - 48, window.frameGeometry().height() - 24);
    for (const auto &sheet : cases) {
        SCOPED_TRACE(Enum::rawValue(sheet.kind).toStdString());
        open(view.sheets(), sheet.kind);
        SheetDialog *dialog = host.dialog(sheet.kind);
        ASSERT_NE(dialog, nullptr);
        // Lets pending layout and resize events run before the sizes are read.
        QCoreApplication::processEvents();
        QWidget *page = dialog->page();
        EXPECT_EQ(page->width(), sheet.size.width());
        // A height of 0 skips both branches, which leaves the width and the upper limit as the
        // checks for pages that follow their content.
        if (sheet.size.height() > 0 && sheet.size.height() <= roomHeight) {
            EXPECT_EQ(page->height(), sheet.size.height());
            EXPECT_EQ(dialog->size(), sheet.size);
        } else if (sheet.size.height() > 0) {
            // A screen or window too low for it: the page keeps its size and the sheet scrolls.
            EXPECT_EQ(page->height(), sheet.size.height());
        }
        EXPECT_LE(dialog->height(), roomHeight);
        // Closes through the sheets object instead of a button, so this test doesn't depend on the
        // controls inside the pages.
        view.sheets().dismiss(sheet.kind);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SheetHostTest, escapeDismissesTheSheetAndResetsItsTrigger)
{
    const Position held = store.holdings().positions().first();
    view.sheets().setEditingPosition(held);
    SheetDialog *dialog = host.dialog(SheetKind::holdingEditor);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Escape must clear the trigger as well as the dialog. If the position stayed set, asking for
    // the same one again might not count as a change.
    EXPECT_EQ(view.sheets().editingPosition(), std::nullopt);
    EXPECT_EQ(host.dialog(SheetKind::holdingEditor), nullptr);
    // Opening it again works as the first time.
    view.sheets().setEditingPosition(held);
    ASSERT_NE(host.dialog(SheetKind::holdingEditor), nullptr);
    EXPECT_TRUE(host.dialog(SheetKind::holdingEditor)->isVisible());
}

TEST_F(SheetHostTest, thePositionsEditorKeepsItsSizeAndScrollsInsideASmallWindowAndShowsInEveryCopy)
{
    window.resize(360, 280);
    // A second view model on the same store. The positions editor's trigger lives in the store's
    // session, so opening it through one copy opens it in both hosts.
    MainViewModel debugCopy{store, debugState, viewSettings, true};
    QWidget debugWindow;
    debugWindow.resize(440, 680);
    debugWindow.show();
    SheetHost debugHost{debugCopy, debugWindow};

    view.sheets().openPositionEditor();
    SheetDialog *main = host.dialog(SheetKind::positionsEditor);
    SheetDialog *debug = debugHost.dialog(SheetKind::positionsEditor);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(debug, nullptr);
    // The page is larger than this 360 by 280 window, yet it isn't squeezed: the dialog shrinks
    // around it and the scroll area takes up the difference.
    EXPECT_EQ(main->page()->size(), SheetHost::positionsEditorSize);
    // No taller than its window, and always on the screen: the page scrolls up and down in it.
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(main->geometry()));
    // The sheet leaves 24 px of the window's height uncovered: a frame 280 px high gives a sheet
    // of 256 px.
    EXPECT_EQ(main->height(), window.frameGeometry().height() - 24);
    // One pixel of slack covers the integer rounding of the two centres.
    EXPECT_LE(std::abs(main->geometry().center().y() - window.frameGeometry().center().y()), 1);
    auto *scroller = main->findChild<QScrollArea *>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());

    // The editor closing itself closes it everywhere.
    store.session().setShowingEditor(false);
    // Neither host was told directly; both follow the session flag that was just cleared.
    EXPECT_EQ(host.dialog(SheetKind::positionsEditor), nullptr);
    EXPECT_EQ(debugHost.dialog(SheetKind::positionsEditor), nullptr);
}

TEST_F(SheetHostTest, aClosedWindowShowsNoSheetUntilItOpensAgain)
{
    MainViewModel debugCopy{store, debugState, viewSettings, true};
    QWidget debugWindow;
    debugWindow.resize(440, 680);
    // The host is attached while its window is still hidden, so it has to notice the later show()
    // by itself.
    SheetHost debugHost{debugCopy, debugWindow};

    // The debug window was never opened (or was closed): the editor shows over the main window alone.
    view.sheets().openPositionEditor();
    ASSERT_NE(host.dialog(SheetKind::positionsEditor), nullptr);
    EXPECT_EQ(debugHost.dialog(SheetKind::positionsEditor), nullptr);

    // Opened, the window shows the sheet its trigger asks for.
    debugWindow.show();
    // The trigger isn't set a second time: showing the window is enough for the host to catch up
    // with a trigger that is already on.
    SheetDialog *debug = debugHost.dialog(SheetKind::positionsEditor);
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->isVisible());
    EXPECT_TRUE(host.dialog(SheetKind::positionsEditor)->isVisible());
}

TEST_F(SheetHostTest, aRealPageIsOneEntryOfThePageTable)
{
    // Gets one entry per call of the page factory, so its size tells rebuilding a page from
    // reusing it.
    QList<SheetKind> built;
    // Starts from the standard table and replaces a single entry, so the other kinds keep their
    // usual pages.
    SheetPages pages = SheetPages::defaults();
    std::function<void()> dismissHoldingEditor;
    // The lambda captures by reference, so built and dismissHoldingEditor are declared before the
    // host that keeps calling it and outlive that host.
    pages[SheetKind::holdingEditor] = [&](const SheetPageContext &context, QWidget *parent) {
        built.append(context.kind);
        // Keeps a copy of the callback so the test can later close the sheet the way a control
        // inside the page would.
        dismissHoldingEditor = context.dismiss;
        auto *page = new QLabel(context.view.sheets().holdingEditorInput()->position.name, parent);
        page->setObjectName(u"realHoldingEditor"_s);
        return page;
    };
    QWidget other;
    other.show();
    // The fixture's own host listens to the same view model and opens its standard editor
    // alongside; the checks below look at this host alone.
    SheetHost custom{view, other, pages};

    const QList<Position> held = store.holdings().positions();
    view.sheets().setEditingPosition(held[0]);
    ASSERT_NE(custom.dialog(SheetKind::holdingEditor), nullptr);
    EXPECT_EQ(custom.dialog(SheetKind::holdingEditor)->page()->objectName(), u"realHoldingEditor"_s);
    // Another item: the page is built again for it.
    view.sheets().setEditingPosition(held[1]);
    // The static_cast is valid because the replaced factory returns a QLabel for this kind. The
    // label's text shows which position the page was built for.
    EXPECT_EQ(static_cast<QLabel *>(custom.dialog(SheetKind::holdingEditor)->page())->text(), held[1].name);
    // One build for held[0] and one for held[1]; the dialog() lookups in between add none.
    EXPECT_EQ(built.size(), 2);
    // The page's own control closes it.
    dismissHoldingEditor();
    EXPECT_EQ(view.sheets().editingPosition(), std::nullopt);
    EXPECT_EQ(custom.dialog(SheetKind::holdingEditor), nullptr);
}

TEST_F(SheetHostTest, theHoldingEditorSavesThroughTheStoreAndFollowsNewQuotes)
{
    Position held = store.holdings().positions().first();
    view.sheets().setEditingPosition(held);
    auto *editor = qobject_cast<PositionHoldingEditorView *>(host.dialog(SheetKind::holdingEditor)->page());
    ASSERT_NE(editor, nullptr);

    PositionMarkets markets = store.market().positionMarkets();
    // This changes a local copy of the quotes; the editor can only learn of the price through
    // setPositionMarkets() on the next line.
    markets[held.id].currentPrice = 123.45;
    store.market().setPositionMarkets(markets);
    EXPECT_EQ(editor->latestPriceBox()->valueText(), u"123.45"_s);

    // Selects the old name so that the typed text replaces it instead of being added to it.
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), u"Renamed"_s);
    editor->saveButton()->click();
    // Read from the store again, because held is a copy from before the edit and still carries the
    // old name.
    EXPECT_EQ(store.holdings().positions().first().name, u"Renamed"_s);
    EXPECT_EQ(view.sheets().editingPosition(), std::nullopt);
    EXPECT_EQ(host.dialog(SheetKind::holdingEditor), nullptr);
}

TEST_F(SheetHostTest, aPinnedWindowKeepsItsSheetsAboveIt)
{
    QWidget pinned(nullptr, Qt::WindowStaysOnTopHint);
    pinned.show();
    SheetHost pinnedHost{view, pinned};
    view.sheets().setShowingPetStore(true);
    ASSERT_NE(pinnedHost.dialog(SheetKind::petStore), nullptr);
    // The flag has to be carried over to the dialog, or a sheet could end up behind the pinned
    // window it blocks.
    EXPECT_TRUE(pinnedHost.dialog(SheetKind::petStore)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SheetHostTest, theShareButtonsSheetIsTheSharePageOnThisCopysOwnState)
{
    // Turned on beforehand so that the unchecked switch below proves the share action resets it,
    // not that it was off from the start.
    view.sheets().setShareIncludePositions(true);
    // The dashboard's share button.
    view.dashboard().perform(TopBarAction::share);
    SheetDialog *dialog = host.dialog(SheetKind::shareCard);
    ASSERT_NE(dialog, nullptr);
    auto *page = qobject_cast<ShareCardPage *>(dialog->page());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->holdingsSwitch()->isChecked());
    EXPECT_TRUE(page->preview()->card().positions.isEmpty());

    // The click passes from the page's switch to this copy's sheets state and back into the
    // preview, so both ends are checked.
    page->holdingsSwitch()->click();
    EXPECT_TRUE(view.sheets().shareIncludePositions());
    EXPECT_FALSE(page->preview()->card().positions.isEmpty());
    // Escape on the page closes the sheet and resets its trigger.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_FALSE(view.sheets().showingShareCard());
    EXPECT_EQ(host.dialog(SheetKind::shareCard), nullptr);
    // The switches stay until the next opening resets them.
    EXPECT_TRUE(view.sheets().shareIncludePositions());
}

TEST_F(SheetHostTest, aSheetFollowsItsPageWhenThePageGrows)
{
    // Tall enough for the share page to open at full height with room left to grow; the 420 px
    // from SetUp would cap the sheet at once.
    window.resize(600, 720);
    view.sheets().openShareCard();
    SheetDialog *dialog = host.dialog(SheetKind::shareCard);
    ASSERT_NE(dialog, nullptr);
    auto *page = qobject_cast<ShareCardPage *>(dialog->page());
    ASSERT_NE(page, nullptr);
    auto *scroller = dialog->findChild<QScrollArea *>();
    ASSERT_NE(scroller, nullptr);
    const int before = dialog->height();
    // True when at least 748 px of screen height are available. On a lower screen the sheet may
    // scroll from the start, so the exact height and the hidden bar are not checked there.
    const bool roomy = window.screen()->availableGeometry().height() - 48 >= 700;
    // Opened at the height its page asks for.
    if (roomy) {
        EXPECT_EQ(before, page->sizeHint().height());
    }

    // A long answer wraps onto more lines: the page grows, and the sheet with it.
    view.sheets().setShareFeedback(u"保存失败："_s + QString(120, u'长'));
    // The growth arrives through posted layout events, so the test runs the event loop for up to a
    // second instead of comparing right away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->height() > before; }, 1000));
    if (roomy) {
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    }
}

TEST_F(SheetHostTest, aPageTallerThanTheScreenScrollsUpAndDownWithItsBarBesideIt)
{
    SheetPages pages = SheetPages::defaults();
    pages[SheetKind::newTradeRecord] = [](const SheetPageContext &, QWidget *parent) {
        auto *page = new QWidget(parent);
        // Far taller than the window, so the vertical bar is sure to be needed, while the fixed
        // 460 px width makes the expected dialog width exact.
        page->setFixedSize(460, 3000);
        return page;
    };
    SheetHost tall{view, window, pages};
    view.sheets().setShowingTradeRecordEditor(true);
    SheetDialog *dialog = tall.dialog(SheetKind::newTradeRecord);
    ASSERT_NE(dialog, nullptr);
    auto *scroller = dialog->findChild<QScrollArea *>();
    ASSERT_NE(scroller, nullptr);

    EXPECT_TRUE(window.screen()->availableGeometry().contains(dialog->geometry()));
    // The bar may appear only after a layout pass, hence the wait; the width checks below rely on
    // it being there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroller->verticalScrollBar()->isVisible(); }, 1000));
    // The whole width of the page shows: no sideways bar, the up-and-down one beside the page.
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_GE(scroller->viewport()->width(), 460);
    // The bar's width is added to the page's, not taken from it: with a bar 16 px wide the dialog
    // is 476 px. Without the extra, the page would lose that strip or need a sideways bar.
    EXPECT_EQ(dialog->width(), 460 + scroller->verticalScrollBar()->sizeHint().width());
}

TEST_F(SheetHostTest, aPageOfFixedWidthGetsASheetOfThatWidthWhateverItsContentAsks)
{
    window.resize(980, 700);
    // The price-alert page is 500 wide; its rows together ask for more.
    open(view.sheets(), SheetKind::priceAlert);
    SheetDialog *dialog = host.dialog(SheetKind::priceAlert);
    ASSERT_NE(dialog, nullptr);
    // Establishes the premise: the page caps its own width at 500, and that cap has to win over
    // the larger width its rows ask for.
    ASSERT_EQ(dialog->page()->maximumWidth(), 500);
    EXPECT_EQ(dialog->width(), 500);
    EXPECT_EQ(dialog->page()->width(), 500);
}
