/*
 * Checks the parts of a positions editor that need no window: list heights, search panel content,
 * the screenshot card and the import review, mostly as plain functions from state to text or size.
 * The last two tests run a delayed stock search against a fake HTTP server. There the delay runs
 * on a clock the test moves by hand, while the wait for a reply takes real time.
 */
#include "ViewModels/Editors/ImportReview.h"
#include "ViewModels/Editors/PositionsEditor.h"
#include "ViewModels/Editors/ScreenshotIntake.h"
#include "ViewModels/Editors/StockSearchPanel.h"

#include "ViewModels/MainViewTestSupport.h"
#include "fakes/FakeHttpService.h"

#include "Foundation/Endpoints.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Content = StockSearchPanel::Content;

namespace {

Position held(const QString &name, std::optional<QString> symbol)
{
    Position position;
    position.name = name;
    position.symbol = std::move(symbol);
    return position;
}

} // namespace

// The list gives up height to whatever else is open: 166 alone, 72 with results or imported rows,
// 52 with both. A query of spaces costs no height, yet it still offers the clear button.
TEST(PositionsEditor, theListMakesRoomForResultsAndImportedRows)
{
    EXPECT_EQ(PositionsEditor::listHeight(u""_s, false), 166);
    EXPECT_EQ(PositionsEditor::listHeight(u"   "_s, false), 166) << "a blank query shows no results";
    EXPECT_EQ(PositionsEditor::listHeight(u""_s, true), 72);
    EXPECT_EQ(PositionsEditor::listHeight(u"纳指"_s, false), 72);
    EXPECT_EQ(PositionsEditor::listHeight(u"纳指"_s, true), 52);

    using A = PositionsEditor::SearchFieldAccessory;
    EXPECT_EQ(PositionsEditor::searchFieldAccessory(true, u""_s), A::spinner);
    EXPECT_EQ(PositionsEditor::searchFieldAccessory(false, u"  "_s), A::clearButton) << "spaces can be cleared";
    EXPECT_EQ(PositionsEditor::searchFieldAccessory(false, u""_s), A::none);

    const Position typed = PositionsEditor::withTypedSymbol(held(u"甲"_s, std::nullopt), u"  "_s);
    EXPECT_EQ(typed.symbol, u""_s) << "an emptied code is an empty code, not none";
    EXPECT_EQ(PositionsEditor::withTypedSymbol(typed, u" sh600519 "_s).symbol, u"sh600519"_s);
}

// Held results win over the other states, a waiting or running search comes next, then the error,
// and no match is said last. Waiting has to outrank the error, or the previous query's failure
// would appear under a text not yet searched for.
TEST(StockSearchPanel, nothingSaysNoMatchBeforeTheSearchRan)
{
    const struct {
        const char *name;
        StockSearchPanel::State state;
        Content expected;
    } cases[] = {
        {"a query waits out its debounce", {false, false, std::nullopt, true}, Content::searching},
        {"waiting, with the last query's error still held", {false, false, u"没有找到匹配的股票或 ETF"_s, true},
         Content::searching},
        {"searching", {false, true, std::nullopt, false}, Content::searching},
        {"the search found nothing", {false, false, u"没有找到匹配的股票或 ETF"_s, false}, Content::error},
        {"earlier hits stay while a newer search runs", {true, true, std::nullopt, true}, Content::results},
        {"nothing held and nothing asked", {false, false, std::nullopt, false}, Content::noMatch},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StockSearchPanel::content(c.state), c.expected) << c.name;
}

// Codes are compared without regard to case and without the exchange suffix, so AAPL.OQ in the us
// market matches usaapl. A holding without a code does not count as the same stock, even under the
// same name.
TEST(StockSearchPanel, hitsShowTheirCodeAndWhetherTheyAreHeld)
{
    const StockSearchResult moutai{u"sh"_s, u"600519"_s, u"贵州茅台"_s, u"GP-A"_s};
    const StockSearchResult apple{u"us"_s, u"AAPL.OQ"_s, u"苹果"_s, u"GP"_s};
    EXPECT_EQ(StockSearchPanel::symbolLine(moutai), u"SH600519 · 沪市"_s);
    EXPECT_EQ(StockSearchPanel::symbolLine(apple), u"USAAPL · 美股"_s);
    EXPECT_TRUE(StockSearchPanel::isAlreadyAdded(moutai, {held(u"茅台"_s, u"SH600519"_s)}));
    EXPECT_TRUE(StockSearchPanel::isAlreadyAdded(apple, {held(u"苹果"_s, u"usaapl"_s)}));
    EXPECT_FALSE(StockSearchPanel::isAlreadyAdded(moutai, {held(u"贵州茅台"_s, std::nullopt), held(u"x"_s, u""_s)}));
    EXPECT_EQ(StockSearchPanel::addLabel(true), u"已添加"_s);
    EXPECT_EQ(StockSearchPanel::addLabel(false), u"加入持仓"_s);
    // These heights fit rows of 42 with 1 between them: three need 3 × 42 + 2 = 128. Eight rows
    // stop at 132.
    EXPECT_EQ(StockSearchPanel::listHeight(1), 42);
    EXPECT_EQ(StockSearchPanel::listHeight(3), 128);
    EXPECT_EQ(StockSearchPanel::listHeight(8), 132) << "more scroll";
}

// The filters keep an order of their own: webp comes before bmp although the input is
// alphabetical. Formats outside the two groups, such as svg and ico, are left out, and a group
// with nothing readable disappears.
TEST(ScreenshotIntake, theOpenDialogOffersPngAndJpgFirstThenOtherReadablePictures)
{
    const QList<QByteArray> everything{"bmp", "cur", "gif", "icns", "ico", "jpeg", "jpg", "pbm", "png", "svg",
                                       "svgz", "tif", "tiff", "webp", "xbm", "xpm"};
    EXPECT_EQ(ScreenshotIntake::openDialogFilters(everything),
              (QStringList{u"PNG、JPG 截图 (*.png *.jpg *.jpeg)"_s, u"其他图片 (*.webp *.bmp *.gif *.tif *.tiff)"_s}));
    // Only what the reader can open is offered.
    EXPECT_EQ(ScreenshotIntake::openDialogFilters({"png", "svg", "ico"}), QStringList{u"PNG、JPG 截图 (*.png)"_s});
}

// Dragging decides the title before a loaded screenshot does, but the button text still follows
// the screenshot. Either of the two busy flags is enough to make the card busy.
TEST(ScreenshotIntake, theCardFollowsTheDragTheScreenshotAndTheBusyImport)
{
    using S = ScreenshotIntake::State;
    const auto empty = ScreenshotIntake::look(S{});
    EXPECT_EQ(empty.title, u"上传持仓截图"_s);
    EXPECT_EQ(empty.pillText, u"选择图片"_s);
    EXPECT_FALSE(empty.isBusy);
    EXPECT_FALSE(empty.statusMessage);
    EXPECT_EQ(empty.placeholderFill, 0.12);

    const auto dragged = ScreenshotIntake::look(S{true, true, false, false, std::nullopt, false});
    EXPECT_EQ(dragged.title, u"松开图片，立即识别"_s) << "even with a screenshot loaded";
    EXPECT_EQ(dragged.pillText, u"重新选择"_s);
    EXPECT_TRUE(dragged.accentBorder);
    EXPECT_EQ(dragged.wash, 0.08);
    EXPECT_EQ(dragged.thumbnailOutline, 0.35);

    const QString failed = u"没有识别到完整仓位，请换一张同时包含名称、市值和涨跌幅的截图"_s;
    const auto loaded = ScreenshotIntake::look(S{true, false, false, false, failed, false});
    EXPECT_EQ(loaded.title, u"已载入持仓截图"_s);
    EXPECT_EQ(loaded.statusMessage, failed);
    EXPECT_TRUE(loaded.statusIsProblem) << "a page that gave nothing stands out";
    EXPECT_FALSE(ScreenshotIntake::look(S{true, false, false, false, u"已清空旧仓位并写入截图仓位"_s, false}).statusIsProblem);
    EXPECT_FALSE(ScreenshotIntake::look(S{true, false, false, false, failed, true}).statusMessage)
        << "with rows pending the review shows the message";
    EXPECT_TRUE(ScreenshotIntake::look(S{true, false, false, true, std::nullopt, true}).isBusy);
    EXPECT_TRUE(ScreenshotIntake::look(S{false, false, true, false, std::nullopt, false}).isBusy);
}

TEST(ScreenshotIntake, onlyLocalFilesAreRead)
{
    // Remote URLs are skipped rather than ending the search, so the local file after one is still
    // found. A network share is not local either, because its scheme is not file.
    const QUrl remote(u"https://example.com/shot.png"_s);
    const QUrl local = QUrl::fromLocalFile(u"/tmp/截图 1.png"_s);
    EXPECT_EQ(ScreenshotIntake::localFile({remote, local}), u"/tmp/截图 1.png"_s);
    EXPECT_FALSE(ScreenshotIntake::localFile({remote, QUrl(u"smb://host/share/a.png"_s)}));
    EXPECT_FALSE(ScreenshotIntake::localFile({}));
}

// A code of one space is missing just like none. Holdings are matched to rows by code, so the row
// 丙 with sh600519 covers 茅台, 中信证券 is reported, and 苹果 is passed over because US holdings are kept.
TEST(ImportReview, countsTheRowsWithoutACodeAndTheHoldingsLeftOut)
{
    const QList<Position> rows{held(u"甲"_s, u" "_s), held(u"乙"_s, std::nullopt), held(u"丙"_s, u"sh600519"_s)};
    EXPECT_EQ(ImportReview::missingCodeCount(rows), 2);
    EXPECT_TRUE(ImportReview::messageIsWarning(rows));
    EXPECT_FALSE(ImportReview::messageIsWarning({rows[2]}));
    EXPECT_EQ(ImportReview::rowCountText(rows.size()), u"3 条"_s);
    EXPECT_EQ(ImportReview::missingCodesText(2), u"还有 2 条需要手动输入证券代码"_s);
    EXPECT_EQ(ImportReview::applyTitle(true, false), u"正在匹配证券代码…"_s);
    EXPECT_EQ(ImportReview::applyTitle(true, true), u"正在匹配证券代码…"_s);
    EXPECT_EQ(ImportReview::applyTitle(false, true), u"正在查询名称…"_s);
    EXPECT_EQ(ImportReview::applyTitle(false, false), u"更新仓位（保留美股）"_s);
    EXPECT_EQ(ImportReview::missingHoldingNames({rows[2]}, {held(u"中信证券"_s, u"sh600030"_s), held(u"茅台"_s, u"sh600519"_s),
                                                            held(u"苹果"_s, u"usAAPL"_s)}),
              QStringList{u"中信证券"_s});
}

// What needs the user, counted once a row; the header's "all found" gives way while anything does.
TEST(ImportReview, countsWhatNeedsTheUserAndSaysOneThingAtATime)
{
    // This name differs from the one stored in names under the row's id, and that difference alone
    // puts the row on the list.
    Position misread = held(u"普门科技"_s, u"sh688389"_s);
    const Position missing = held(u"乙"_s, std::nullopt);
    const Position apple = held(u"苹果"_s, u"usAAPL"_s);
    const Position appleAgain = held(u"苹果公司"_s, u"aapl"_s);
    const Position fine = held(u"丙"_s, u"sh600519"_s);
    const ScreenshotImport::RowNames names{{misread.id, u"曾门科技"_s}};
    PositionScreenshotOCR::UnreadRow cut;
    cut.changeText = u"-3.58%"_s;
    const QList<ScreenshotImport::UnreadReviewRow> unread = ScreenshotImport::underReview({cut});
    const ImportReview::Attention attention =
        ImportReview::attention({misread, missing, apple, appleAgain, fine}, names, unread);
    EXPECT_EQ(attention.unread, QList<QUuid>{unread.first().id});
    EXPECT_EQ(attention.missingCodes, QList<QUuid>{missing.id});
    EXPECT_EQ(attention.sharedCodes, (QList<QUuid>{apple.id, appleAgain.id}));
    EXPECT_EQ(attention.disagreeingNames, QList<QUuid>{misread.id});
    // One unread row, one missing code, two rows sharing a code and one disagreeing name: 1 + 1 +
    // 2 + 1 = 5. The row 丙 adds nothing.
    EXPECT_EQ(attention.count(), 5);
    EXPECT_EQ(ImportReview::countText(120, 1), u"120 条 · 1 条待处理"_s);
    EXPECT_EQ(ImportReview::countText(3, 0), u"3 条"_s);

    const QString allFound = u"证券代码已自动匹配，请核对后更新仓位"_s;
    // The all-found message is held back while something is open; the message asking for a code
    // passes through unchanged.
    EXPECT_FALSE(ImportReview::headerMessage(allFound, attention));
    EXPECT_EQ(ImportReview::headerMessage(allFound, {}), allFound);
    EXPECT_EQ(ImportReview::headerMessage(u"请先为「乙」手动输入证券代码"_s, attention), u"请先为「乙」手动输入证券代码"_s);

    EXPECT_EQ(ImportReview::recordedNameText(misread, names), u"记为「普门科技」"_s);
    EXPECT_EQ(ImportReview::cardName(misread, names), u"曾门科技"_s);
    EXPECT_TRUE(ImportReview::recordedNameText(fine, names).isEmpty());
    EXPECT_EQ(ImportReview::changeTitle(u"盈亏%"_s), u"盈亏"_s);
    EXPECT_EQ(ImportReview::changeTitle(u"涨跌幅(%)"_s), u"涨跌幅"_s);
    EXPECT_EQ(ImportReview::changeTitle(), u"涨跌幅"_s);
}

// A single name gets 这条, several are joined with 、 and counted. Passing true changes the opening
// to sample data replacing the holdings and keeps the same warning.
TEST(ImportReview, theRemovalQuestionSaysThemOnlyOfMoreThanOne)
{
    EXPECT_EQ(ImportReview::removalMessage({u"中信证券"_s}),
              u"截图里没有「中信证券」：更新后这条持仓连同数量、成本和价格提醒一并删除，无法从应用内恢复。"_s);
    EXPECT_EQ(ImportReview::removalMessage({u"贵州茅台"_s, u"宁德时代"_s, u"腾讯控股"_s}),
              u"截图里没有「贵州茅台、宁德时代、腾讯控股」：更新后这 3 条持仓连同数量、成本和价格提醒一并删除，"
              u"无法从应用内恢复。"_s);
    EXPECT_EQ(ImportReview::removalMessage({u"甲"_s, u"乙"_s}, true),
              u"将用虚构示例替换「甲、乙」：这 2 条持仓连同数量、成本和价格提醒一并删除，无法从应用内恢复。"_s);
    EXPECT_EQ(ImportReview::removalQuestion(3), u"删除 3 条持仓？"_s);
}

namespace {

class DebouncedSearchTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        // Polling is stopped so that it adds no requests while a test runs, and the wildcard
        // override below points the stock search at the fake server.
        store.market().stopMarketPolling();
        Endpoints::setOverrides({{u"*"_s, service.baseUrl()}, {QString(Endpoints::Service::Analytics), QUrl()}});
        // The same single hit answers whatever is asked, so the result count shows that a search
        // finished, not which query was sent; asked() covers that.
        service.on(u"/s3/"_s, FakeHttpService::Reply::text("v_hint=\"sh~600519~贵州茅台~gzmt~GP-A\";"));
    }

    QStringList asked() const
    {
        QStringList out;
        for (const auto &request : service.requests()) {
            if (request.path == u"/s3/"_s)
                out.append(request.query.queryItemValue(u"q"_s, QUrl::FullyDecoded));
        }
        return out;
    }

    // Types one letter at a time, gzm as g, gz and gzm, and lets the gap pass after the last
    // letter too, where it counts towards the delay.
    void typeEach(DebouncedStockSearch &search, const QString &text, std::chrono::milliseconds gap)
    {
        for (qsizetype i = 1; i <= text.size(); ++i) {
            search.scheduleStockSearch(text.left(i));
            clock.advance(gap);
        }
    }

    // Returns at once when no search is running, so a delayed query must first be sent by
    // advancing the clock. The wait keeps the event loop running so that the reply can arrive.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store.market().isSearchingStocks(); }, 5000));
    }

    FakeHttpService service;
};

} // namespace

TEST_F(DebouncedSearchTest, onlyAQueryThatStoodStillIsSent)
{
    DebouncedStockSearch search(store);
    typeEach(search, u"gzmta"_s, 100ms);
    EXPECT_TRUE(search.isPending());
    EXPECT_TRUE(asked().isEmpty());
    // With the 100 ms already passed since the last letter this makes 280 ms, enough for the query
    // to go out.
    clock.advance(180ms);
    EXPECT_FALSE(search.isPending());
    settle();
    EXPECT_EQ(asked(), QStringList{u"gzmta"_s});

    service.clearRequests();
    typeEach(search, u"gzm"_s, 100ms);
    clock.advance(280ms);
    settle();
    search.scheduleStockSearch(u"gzmt"_s);
    clock.advance(100ms);
    // Replaces gzmt after 100 ms and starts the delay again, so gzmt is not asked for; the spaces
    // are trimmed before sending.
    search.scheduleStockSearch(u" gzmtx "_s);
    clock.advance(280ms);
    settle();
    EXPECT_EQ(asked(), (QStringList{u"gzm"_s, u"gzmtx"_s}));
    EXPECT_EQ(store.market().stockSearchResults().size(), 1);
}

TEST_F(DebouncedSearchTest, aBlankQueryClearsAtOnceAndReturnSkipsTheWait)
{
    DebouncedStockSearch search(store);
    QSignalSpy pending(&search, &DebouncedStockSearch::pendingChanged);
    search.searchNow(u"gzmt"_s);
    settle();
    ASSERT_EQ(store.market().stockSearchResults().size(), 1);

    search.scheduleStockSearch(u"gz"_s);
    EXPECT_TRUE(search.isPending());
    // A blank text ends the wait and drops the earlier hit before any time passes.
    search.scheduleStockSearch(u"   "_s);
    EXPECT_FALSE(search.isPending());
    EXPECT_TRUE(store.market().stockSearchResults().isEmpty());
    EXPECT_FALSE(store.market().stockSearchError());
    clock.advance(1s);
    EXPECT_EQ(asked(), QStringList{u"gzmt"_s}) << "neither the blank query nor the one it replaced was sent";
    // One change when gz starts waiting and one when the blank text ends it; searchNow adds none.
    EXPECT_EQ(pending.size(), 2);

    search.scheduleStockSearch(u"gzmt"_s);
    search.cancel();
    clock.advance(1s);
    EXPECT_EQ(asked().size(), 1) << "a cancelled wait sends nothing";
}
