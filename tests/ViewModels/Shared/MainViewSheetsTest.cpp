/*
 * Checks how the main view's sheets open, close and hand data to their editors. Each copy of the
 * main view has its own MainViewSheets, but the positions editor follows a flag in the store's
 * session, so it opens and closes in both copies. Editor inputs are built on request from the item
 * set on the sheets plus current store data, and their callbacks write back to the store. The
 * fixture therefore runs two copies over one store.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MainViewSheets.h"

#include "ViewModels/MainViewTestSupport.h"

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace {

class MainViewSheetsTest : public MainViewFixture {
protected:
    // Sets the trigger of a sheet as the control that opens it would.
    void open(MainViewSheets &target, SheetKind kind)
    {
        // There is no default branch, so compilers that warn about unhandled enum values will
        // point here when a SheetKind is added.
        switch (kind) {
        case SheetKind::petStore: target.setShowingPetStore(true); break;
        case SheetKind::positionsEditor: target.openPositionEditor(); break;
        case SheetKind::shareCard: target.openShareCard(); break;
        case SheetKind::alpacaSettings: target.setShowingAlpacaSettings(true); break;
        case SheetKind::indexSettings: target.setShowingIndexSettings(true); break;
        case SheetKind::newTradeRecord: target.setShowingTradeRecordEditor(true); break;
        case SheetKind::editTradeRecord: target.setEditingTradeRecord(record); break;
        // first() needs a non-empty list, so this relies on the base fixture's store starting with
        // holdings.
        case SheetKind::holdingEditor: target.setEditingPosition(store.holdings().positions().first()); break;
        case SheetKind::priceAlert: target.setPriceAlertEditingPosition(store.holdings().positions().first()); break;
        }
    }

    // Built once per test, so the record saved, edited and compared is the same value throughout.
    TradeRecord record = [] {
        TradeRecord r;
        r.name = u"贵州茅台"_s;
        r.date = QDateTime::fromString(u"2026-03-02T02:00:00Z"_s, Qt::ISODate);
        r.price = 1600;
        r.quantity = 100;
        return r;
    }();
    MainViewModel mainCopy{store, debugState, viewSettings, false};
    MainViewModel debugCopy{store, debugState, viewSettings, true};
    // A reference into mainCopy, so it has to be declared after it.
    MainViewSheets &sheets = mainCopy.sheets();
};

} // namespace

TEST_F(MainViewSheetsTest, eachTriggerPresentsItsSheetAndAnyDismissalResetsIt)
{
    // Going through all cases brings a new SheetKind into this test automatically; open() then
    // needs a branch for it.
    for (SheetKind kind : Enum::allCases<SheetKind>()) {
        SCOPED_TRACE(Enum::rawValue(kind).toStdString());
        QSignalSpy changed(&sheets, &MainViewSheets::sheetChanged);
        open(sheets, kind);
        EXPECT_EQ(sheets.presented(), QList<SheetKind>{kind});
        // Guards the last() call below, which must not run on an empty spy.
        ASSERT_GE(changed.count(), 1);
        EXPECT_EQ(changed.last().first().value<SheetKind>(), kind);
        sheets.dismiss(kind);
        EXPECT_TRUE(sheets.presented().isEmpty());
    }
}

TEST_F(MainViewSheetsTest, onlyThePositionsEditorIsSharedByBothCopies)
{
    debugCopy.sheets().setShowingPetStore(true);
    EXPECT_FALSE(sheets.showingPetStore());
    // Created after the pet store was opened, so the single signal counted below can only come
    // from the positions editor.
    QSignalSpy debugChanged(&debugCopy.sheets(), &MainViewSheets::sheetChanged);
    sheets.openPositionEditor();
    EXPECT_TRUE(debugCopy.sheets().isPresented(SheetKind::positionsEditor));
    EXPECT_TRUE(store.session().showingEditor());
    EXPECT_EQ(debugChanged.count(), 1);
    // The editor closing itself (the store flag) closes it in every copy.
    store.session().setShowingEditor(false);
    EXPECT_FALSE(sheets.isPresented(SheetKind::positionsEditor));
}

TEST_F(MainViewSheetsTest, openingTheEditorStartsAFreshSearch)
{
    sheets.setStockSearchQuery(u"茅台"_s);
    // The query lives in the sheets and the results in the store, so opening has to clear both
    // places.
    store.market().setStockSearchResults({StockSearchResult{u"sh"_s, u"600519"_s, u"贵州茅台"_s, u"GP-A"_s}});
    sheets.openPositionEditor();
    EXPECT_TRUE(sheets.stockSearchQuery().isEmpty());
    EXPECT_TRUE(store.market().stockSearchResults().isEmpty());
    EXPECT_TRUE(sheets.showingEditor());
}

TEST_F(MainViewSheetsTest, theSharePosterAlwaysOpensWithItsPrivacySwitchesOff)
{
    sheets.setShareShowsProfitAmount(true);
    sheets.setShareIncludePositions(true);
    sheets.setShareFeedback(u"已复制"_s);
    sheets.openShareCard();
    EXPECT_FALSE(sheets.shareShowsProfitAmount());
    EXPECT_FALSE(sheets.shareIncludePositions());
    EXPECT_TRUE(sheets.shareFeedback().isEmpty());
    EXPECT_TRUE(sheets.showingShareCard());
}

TEST_F(MainViewSheetsTest, theHoldingEditorEditsTheHeldCopyAndSavesThroughTheStore)
{
    Position held = store.holdings().positions().first();
    quote(held, 1.5, 1688);
    // The sheets receive the holding under its old name. The store's copy is renamed afterwards
    // with the same id, so the new name in the input shows that the current holding is looked up
    // by id.
    sheets.setEditingPosition(held);
    held.name = u"茅台（改名）"_s;
    // The second holding is passed along because setPositions replaces the whole list.
    store.holdings().setPositions({held, store.holdings().positions()[1]});

    const auto input = sheets.holdingEditorInput();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->position.name, u"茅台（改名）"_s);
    EXPECT_EQ(input->currentPrice, 1688);
    EXPECT_EQ(input->currency, store.currency(held));
    EXPECT_EQ(input->exchangeRate, store.exchangeRateToCNY(held));
    Position edited = input->position;
    edited.quantity = 200;
    input->onSave(edited);
    EXPECT_EQ(store.holdings().positions().first().quantity, 200);

    // A holding removed meanwhile: the stored item is edited and saving changes nothing.
    store.removePosition(held.id);
    const auto orphan = sheets.holdingEditorInput();
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->position.id, held.id);
    // Taken after the removal, so equality shows that saving neither brings the holding back nor
    // touches the others.
    const QList<Position> before = store.holdings().positions();
    orphan->onSave(orphan->position);
    EXPECT_EQ(store.holdings().positions(), before);
}

TEST_F(MainViewSheetsTest, thePriceAlertEditorGetsZeroWithoutAPriceAndSavesAndDeletesThroughTheStore)
{
    const Position held = store.holdings().positions().first();
    sheets.setPriceAlertEditingPosition(held);
    auto input = sheets.priceAlertInput();
    ASSERT_TRUE(input);
    // No quote has arrived yet, and the editor gets 0 rather than an absent price.
    EXPECT_EQ(input->currentPrice, 0);
    EXPECT_EQ(input->existingRule, std::nullopt);

    quote(held, 1, 50);
    // The callback takes its two numbers in the opposite order to PriceAlertRule::make: 60, 40
    // here matches make(id, 40, 60).
    input->onSave(60, 40, false);
    const PriceAlertRule rule = PriceAlertRule::make(held.id, 40, 60, false);
    EXPECT_EQ(store.holdings().priceAlerts(), (PriceAlerts{{held.id, rule}}));
    // Requested again because the earlier input was filled before the quote and the rule existed.
    input = sheets.priceAlertInput();
    EXPECT_EQ(input->currentPrice, 50);
    EXPECT_EQ(input->existingRule, rule);
    input->onDelete();
    EXPECT_TRUE(store.holdings().priceAlerts().isEmpty());
}

TEST_F(MainViewSheetsTest, tradeRecordSheetsAddUpdateAndDeleteTheStoredRecord)
{
    // Without its trigger set, a sheet has no input at all.
    EXPECT_EQ(sheets.tradeRecordEditorInput(SheetKind::newTradeRecord), std::nullopt);
    sheets.setShowingTradeRecordEditor(true);
    const auto fresh = sheets.tradeRecordEditorInput(SheetKind::newTradeRecord);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->record, std::nullopt);
    // A new record has nothing to delete, so the callback is left empty; callers must test it
    // before calling.
    EXPECT_FALSE(fresh->onDelete);
    EXPECT_EQ(fresh->positions, store.holdings().positions());
    fresh->onSave(record);
    EXPECT_EQ(store.holdings().tradeRecords(), QList<TradeRecord>{record});

    sheets.setEditingTradeRecord(record);
    const auto editing = sheets.tradeRecordEditorInput(SheetKind::editTradeRecord);
    ASSERT_TRUE(editing);
    EXPECT_EQ(editing->record, record);
    // A copy that differs only in its note, so saving it should update the stored record.
    TradeRecord changed = record;
    changed.note = u"止盈"_s;
    editing->onSave(changed);
    EXPECT_EQ(store.holdings().tradeRecords().first().note, u"止盈"_s);
    // Delete removes the record by the id stored when the sheet opened.
    editing->onDelete();
    EXPECT_TRUE(store.holdings().tradeRecords().isEmpty());
}
