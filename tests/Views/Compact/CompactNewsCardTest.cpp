/*
 * Runs the compact news card as a real, shown window and checks it against the news store behind
 * it. Items put into the store come back as rows, and clicks on those rows change the store, the
 * hover state or the list of opened links. The fixture opens the card before each test, so a test
 * usually sets items and reads the rows straight away. Where a click takes a row away, pending
 * events run before the rows are read again. Ages are counted back from the fixture's clock, which
 * makes texts such as "5分钟前" predictable.
 */
#include "ViewModels/Shell/MainViewModel.h"
#include "News/NewsText.h"
#include "Views/Compact/CompactNewsCard.h"
#include "Views/Compact/NewsCardParts.h"
#include "Views/Kit/BusySpinner.h"

#include "ViewModels/MainViewTestSupport.h"
#include "support/RecordingUrlOpener.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

class CompactNewsCardTest : public MainViewFixture {
protected:
    void SetUp() override
    {
        // A poll during a test could replace the items that the test puts into the store itself.
        store.news().stopNewsPolling();
        // The card is opened directly below, so the hover state has to be told by hand. The
        // hide-all test depends on it being true at the start.
        model.hover().setShowingNews(true);
        card.showBeside(QRect(800, 400, 25, 25));
        // A fatal failure here makes GoogleTest skip the test body, so no test checks visibility
        // on a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    }

    StockNews item(const QString &id, const QString &title, const QString &source = {},
                   std::optional<QUrl> link = std::nullopt, int minutesAgo = 5)
    {
        // The age becomes a time before now: 5 minutes is 300 seconds back, 125 minutes is 7500.
        return StockNews{id, u"财联社电报"_s, title, source, std::move(link), clock.now().addSecs(-60 * minutesAgo), false};
    }

    // Collects the text of the labels only. The title is a button that breaks its own lines, so it
    // does not turn up here and is read through titleButton()->lines().
    QStringList labels(NewsRowView *row) const
    {
        QStringList texts;
        for (QLabel *label : row->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }

    MainViewModel model{store, debugState, viewSettings, false};
    QWidget owner;
    QList<QUrl> opened;
    // Declared last and so destroyed first: the model, the owner and the list that the callback
    // appends to all outlive the card.
    CompactNewsCard card{model, &owner, [this](const QUrl &url) { opened.append(url); }};
};

} // namespace

TEST_F(CompactNewsCardTest, rowsShowTopicTimeTitleAndSourceInTheStoresOrder)
{
    // The first item takes the default age of 5 minutes. The second has no source and no link and
    // is 125 minutes old, which is 2 hours and 5 minutes and shows as 2 whole hours.
    store.news().setNewsItems({item(u"cls-1"_s, u"央行开展逆回购"_s, u"财联社"_s, QUrl(u"https://m.cls.cn/1"_s)),
                               item(u"jin10-2"_s, u"美元指数走强"_s, QString(), std::nullopt, 125)});
    const QList<NewsRowView *> rows = card.rowViews();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(labels(rows[0]), (QStringList{u"财联社电报"_s, u"5分钟前"_s, u"财联社"_s}));
    EXPECT_EQ(rows[0]->titleButton()->lines(), QStringList{u"央行开展逆回购"_s});
    EXPECT_EQ(rows[0]->titleButton()->toolTip(), u"在浏览器中打开原文"_s);
    // No source: two lines only.
    EXPECT_EQ(labels(rows[1]), (QStringList{u"财联社电报"_s, u"2小时前"_s}));
    EXPECT_EQ(rows[1]->titleButton()->toolTip(), u"暂无原文链接"_s);
    // The divider belongs to the lower of two neighbouring rows, so the first row has none.
    EXPECT_FALSE(rows[0]->row().showsDivider);
    EXPECT_TRUE(rows[1]->row().showsDivider);
    EXPECT_EQ(rows[0]->accessibleName(), u"央行开展逆回购"_s);
    EXPECT_EQ(rows[0]->hideButton()->accessibleName(), u"隐藏此条"_s);
    EXPECT_FALSE(card.emptyText()->isVisible());
    EXPECT_EQ(card.windowTitle(), u"持仓热门资讯"_s);
    EXPECT_EQ(card.accessibleName(), u"持仓热门资讯"_s);
}

TEST_F(CompactNewsCardTest, aLongTitleTakesTwoLinesAndIsCutOffAfterThem)
{
    // Five characters repeated 30 times make 150, far more than two lines of the card hold.
    const QString longTitle = QString(u"很长的标题"_s).repeated(30);
    store.news().setNewsItems({item(u"cls-1"_s, longTitle)});
    const QStringList lines = card.rowViews().first()->titleButton()->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(u"…"_s));
    // The first line is an uncut beginning of the title; only the last one gives up characters for
    // the ellipsis.
    EXPECT_TRUE(longTitle.startsWith(lines.first()));
}

TEST_F(CompactNewsCardTest, theListScrollsBeyondItsHeight)
{
    // Six repeats make each title long, so that nine rows together are taller than the list may
    // grow.
    QList<StockNews> nine;
    for (int i = 0; i < 9; ++i)
        nine.append(item(u"cls-%1"_s.arg(i), QString(u"第%1条很长的标题"_s.arg(i)).repeated(6), u"财联社"_s));
    store.news().setNewsItems(nine);
    EXPECT_EQ(card.rowViews().size(), 9);
    // The row count stays at nine while the height stops at the cap: rows are scrolled to, not
    // dropped.
    EXPECT_EQ(card.list()->height(), NewsCard::maximumListHeight);
}

TEST_F(CompactNewsCardTest, hidingOneRemovesItsRowAndHidingAllClosesTheCard)
{
    store.news().setNewsItems({item(u"cls-1"_s, u"甲"_s), item(u"cls-2"_s, u"乙"_s)});
    card.rowViews().first()->hideButton()->click();
    // The rows are read after pending events have run, so the check also holds if the card takes
    // the row out in a later turn of the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(card.rowViews().size(), 1);
    EXPECT_EQ(card.rowViews().first()->row().item.id, u"cls-2"_s);
    // Hiding leaves the item's id behind in the store, apart from the row disappearing.
    EXPECT_TRUE(store.news().hiddenNewsIDs().contains(u"cls-1"_s));

    card.rowViews().first()->hideButton()->click();
    QCoreApplication::processEvents();
    // Hiding the last row by its own button leaves the card open with the empty text, unlike the
    // hide-all button further down.
    EXPECT_TRUE(card.rowViews().isEmpty());
    EXPECT_EQ(card.emptyText()->text(), u"暂无新资讯"_s);
    EXPECT_TRUE(model.hover().showingNews());

    // This id has not been hidden yet, so the item shows up and gives the hide-all button
    // something to hide.
    store.news().setNewsItems({item(u"cls-3"_s, u"丙"_s)});
    card.hideAllButton()->click();
    // No events run between the click and these checks: the button closes the card and empties the
    // visible news within the click itself.
    EXPECT_FALSE(model.hover().showingNews());
    EXPECT_TRUE(store.news().visibleNews().isEmpty());
    EXPECT_EQ(card.hideAllButton()->toolTip(), u"隐藏全部"_s);
    // The crossed eye in outline, as drawn by the kit.
    CardGlyphButton outlined(u"eye.slash"_s, 12, 18, 0.8, u"隐藏全部"_s);
    // Both buttons need the same size, or the images would differ in their dimensions before any
    // pixel is compared.
    outlined.resize(card.hideAllButton()->size());
    const auto drawn = [](QWidget *button) {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Without the DrawWindowBackground flag the window background is left out, so the
        // transparent image holds just what the button draws.
        button->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    EXPECT_EQ(drawn(card.hideAllButton()), drawn(&outlined));
}

TEST_F(CompactNewsCardTest, afterHidingOneTheOtherRowsStayInsideTheCard)
{
    QList<StockNews> items;
    for (int i = 0; i < 9; ++i)
        items.append(item(u"cls-%1"_s.arg(i), u"第%1条"_s.arg(i), u"财联社"_s));
    store.news().setNewsItems(items);
    QCoreApplication::processEvents();
    const int fullHeight = card.height();
    // A failed ASSERT leaves only this lambda, not the test. Its return type must stay void for
    // ASSERT to compile.
    const auto checkRowsInside = [this](qsizetype expectedRows) {
        const QList<NewsRowView *> rows = card.rowViews();
        ASSERT_EQ(rows.size(), expectedRows);
        // Rows and list have different parents, so both rectangles are taken to global coordinates
        // before they are compared.
        const QRect list(card.list()->mapToGlobal(QPoint(0, 0)), card.list()->size());
        // Each row is shown and lies within the list, or below it where the list scrolls.
        int shownHeight = 0;
        for (NewsRowView *row : rows) {
            EXPECT_TRUE(row->isVisible()) << row->row().item.id.toStdString();
            shownHeight += row->height();
        }
        // The list is as tall as its rows together until it reaches the cap, then stays there. A
        // row squeezed to nothing would lower the sum and is caught through the other checks on
        // the card's height.
        EXPECT_EQ(card.list()->height(), std::min(shownHeight, NewsCard::maximumListHeight));
        // Only the first row must lie wholly inside the list; later ones may be below its visible
        // part.
        EXPECT_TRUE(list.contains(QRect(rows.first()->mapToGlobal(QPoint(0, 0)), rows.first()->size())));
    };
    checkRowsInside(9);

    // A row from the middle, so that rows both above and below it have to stay in place.
    card.rowViews()[3]->hideButton()->click();
    QCoreApplication::processEvents();
    checkRowsInside(8);
    EXPECT_TRUE(card.isVisible());
    // One row of nine has gone, so a card that lost half its height or more would have collapsed.
    EXPECT_GT(card.height(), fullHeight / 2);

    // Closed and opened again, the rows are still there.
    card.hide();
    card.showBeside(QRect(800, 400, 25, 25));
    QCoreApplication::processEvents();
    checkRowsInside(8);
}

TEST_F(CompactNewsCardTest, aTitleOpensItsArticleOnlyWhenItHasAWebLink)
{
    QUrl unsafe;
    unsafe.setScheme(u"file"_s);
    unsafe.setPath(u"/etc/passwd"_s);
    store.news().setNewsItems({item(u"cls-1"_s, u"有链接"_s, {}, QUrl(u"https://m.cls.cn/1"_s)),
                               item(u"cls-2"_s, u"无链接"_s), item(u"cls-3"_s, u"本地文件"_s, {}, unsafe)});
    // All three titles are clicked, yet only the https address arrives: a missing link and a file
    // address are both ignored.
    for (NewsRowView *row : card.rowViews())
        row->titleButton()->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://m.cls.cn/1"_s)});
}

TEST_F(CompactNewsCardTest, aTitleOpensThroughTheProgramsOneWayOfOpeningAddresses)
{
    RecordingUrlOpener opener;
    // Built without a callback, so its clicks go through the default way of opening, which the
    // recorder above picks up.
    CompactNewsCard standard(model, &owner);
    store.news().setNewsItems({item(u"cls-1"_s, u"有链接"_s, {}, QUrl(u"https://m.cls.cn/detail/1?from=tallypup"_s))});
    standard.showBeside(QRect(800, 400, 25, 25));
    ASSERT_EQ(standard.rowViews().size(), 1);
    standard.rowViews().first()->titleButton()->click();
    // The recorder ends each address with a newline, so this one string proves both a single
    // opening and an untouched query part.
    EXPECT_EQ(opener.opened(), "https://m.cls.cn/detail/1?from=tallypup\n");
}

TEST_F(CompactNewsCardTest, everyShowingStartsAtTheNewestItem)
{
    QList<StockNews> nine;
    for (int i = 0; i < 9; ++i)
        nine.append(item(u"cls-%1"_s.arg(i), QString(u"第%1条很长的标题"_s.arg(i)).repeated(6), u"财联社"_s));
    store.news().setNewsItems(nine);
    QScrollBar *bar = card.list()->verticalScrollBar();
    // The scroll range exists only once the rows are laid out. With a maximum of 0 the next line
    // would be clamped to 0 and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, 2000));
    // Somewhere in the middle: a maximum of 200 gives 105, so a position kept from the last
    // showing would be seen.
    bar->setValue(bar->maximum() / 2 + 5);

    card.hide();
    card.showBeside(QRect(800, 400, 25, 25));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    // A bar at 0 is not enough by itself, so the first row's top must also coincide with the top
    // of the viewport.
    const QPoint top = card.rowViews().first()->mapTo(card.list()->viewport(), QPoint(0, 0));
    EXPECT_EQ(top.y(), 0) << "the newest item's top line is whole";
}

TEST_F(CompactNewsCardTest, refreshShowsTheSpinnerAndATotalFailureShowsTheError)
{
    // Every service is a closed port: the refresh fails as a whole.
    EXPECT_TRUE(card.refreshButton()->isVisible());
    EXPECT_EQ(card.refreshButton()->toolTip(), u"刷新"_s);
    card.refreshButton()->click();
    // The click starts loading at once. No events run before these checks, so the failure cannot
    // have arrived yet.
    EXPECT_TRUE(store.news().isLoadingNews());
    EXPECT_TRUE(card.spinner()->isVisible());
    EXPECT_FALSE(card.refreshButton()->isVisible());
    EXPECT_EQ(card.emptyText()->text(), u"正在获取最新资讯…"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.news().isLoadingNews(); }, 5000));
    EXPECT_EQ(card.emptyText()->text(), u"资讯暂时不可用，稍后自动重试"_s);
    EXPECT_TRUE(card.refreshButton()->isVisible());

    // Items from an earlier refresh stay listed without any error mark.
    store.news().setNewsItems({item(u"cls-1"_s, u"旧闻"_s)});
    EXPECT_EQ(card.rowViews().size(), 1);
    EXPECT_FALSE(card.emptyText()->isVisible());
}
