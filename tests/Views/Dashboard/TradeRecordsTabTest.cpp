/*
 * Exercises the dashboard's trade journal from store to screen. A test puts records in the store's
 * holdings, opens the tab through trades(), and then reads the row widgets, header titles and
 * scroll bars that result. Clicks on the tab's buttons are checked through the sheet state of the
 * shared view. Records must be stored before trades() is called, or a further flushRefresh() is
 * needed before the rows are read.
 */
#include "Views/Dashboard/DashboardEmptyState.h"
#include "ViewModels/Shared/Palette.h"
#include "Views/Dashboard/DashboardTabStrip.h"
#include "Views/Dashboard/LazyRowList.h"
#include "Views/Dashboard/TradeRecordsDashboardView.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/PillButton.h"

#include "DashboardTestSupport.h"

#include <QAccessible>
#include "Views/Dashboard/SidewaysScroller.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::Literals::StringLiterals;

namespace {

class TradeRecordsTabTest : public DashboardFixture {
protected:
    // Opens the tab by clicking it in the strip, as the view is found through the dashboard's
    // current content. flushRefresh() brings the rows up to date at once, so a caller can read
    // them without running the event loop.
    TradeRecordsDashboardView &trades()
    {
        dashboard.tabStrip()->tab(DashboardTab::trades)->click();
        auto *tab = qobject_cast<TradeRecordsDashboardView *>(dashboard.content());
        EXPECT_NE(tab, nullptr);
        tab->flushRefresh();
        return *tab;
    }

    // Derives the price from the day, so day 9 costs 109 and day 10 costs 110. Buy price,
    // category, reasons and note keep their defaults, and a test sets those it checks.
    static TradeRecord trade(int day, TradeRecordType type, const QString &name, const QString &symbol)
    {
        TradeRecord r;
        r.date = QDateTime(QDate(2026, 3, day), QTime(10, 30));
        r.type = type;
        r.name = name;
        r.symbol = symbol;
        r.price = 100 + day;
        r.quantity = 100;
        return r;
    }
};

} // namespace

TEST_F(TradeRecordsTabTest, theJournalNewestFirstWithEveryTextNamedForScreenReaders)
{
    TradeRecord sell = trade(9, TradeRecordType::sell, u"贵州茅台"_s, u"sh600519"_s);
    sell.price = 1700;
    // With 100 units, (1700 - 1650) * 100 = 5000, which the row's name below reads as +5K CNY.
    sell.buyPrice = 1650;
    // The blanks around the reason are there to be trimmed: the row's name has 止盈 without them.
    sell.exitReasons = QStringList{u" 止盈 "_s};
    sell.note = u"分批卖出，留三成底仓"_s;
    TradeRecord futures = trade(10, TradeRecordType::buy, u"沪铜主力"_s, QString());
    futures.category = TradeRecordCategory::futures;
    // The store keeps the journal newest first.
    store.holdings().setTradeRecords({futures, sell});
    TradeRecordsDashboardView &tab = trades();

    const QList<TradeRecordRowView *> rows = tab.rowViews();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->row().id, futures.id);
    EXPECT_LT(rows[0]->y(), rows[1]->y());
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rows[1]);
    EXPECT_EQ(row->role(), QAccessible::Row);
    EXPECT_EQ(row->text(QAccessible::Name), u"日期 2026-03-09，类型 卖出，种类 现货，名称 / 代码 贵州茅台 SH600519，入场理由 --，"
                                             u"出场理由 止盈，买入价 1650，卖出价 1700，数量 100，参考盈亏 +5K CNY，"
                                             u"备注 分批卖出，留三成底仓"_s);
    EXPECT_EQ(rows[0]->row().category.color, Palette::systemOrange());
    EXPECT_EQ(rows[1]->row().type.color, view.lossColor());
    QStringList titles;
    for (FittedLabel *title : tab.headerTitles())
        titles.append(title->text());
    EXPECT_EQ(titles.size(), 12);
    EXPECT_EQ(titles.first(), u"日期"_s);
    EXPECT_EQ(titles.last(), u"操作"_s);

    render(u"trades"_s);
    // The tab is already open and its rows built, so this checks that the same row widgets stretch
    // with the window and the table needs no sideways scrolling.
    dashboard.resize(1500, 700);
    EXPECT_EQ(tab.scroller()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(rows[0]->width(), 1500);
}

TEST_F(TradeRecordsTabTest, atTheDefaultSizeEveryColumnFitsWithoutScrollingSideways)
{
    TradeRecord sell = trade(9, TradeRecordType::sell, u"纳指科技ETF景顺"_s, u"sz159509"_s);
    sell.price = 1.6885;
    sell.buyPrice = 1.2345;
    sell.quantity = 28800;
    sell.entryReasons = QStringList{u"突破前高"_s, u"缩量企稳"_s};
    sell.exitReasons = QStringList{u"均线破位"_s};
    sell.note = u"分两笔止盈，留三成底仓"_s;
    TradeRecord buy = trade(10, TradeRecordType::buy, u"腾讯控股"_s, u"hk00700"_s);
    buy.price = 388.2;
    buy.quantity = 12.5;
    store.holdings().setTradeRecords({buy, sell});
    TradeRecordsDashboardView &tab = trades();
    QCoreApplication::processEvents();
    // The fit is claimed for this width; at another one the checks below would measure something
    // else.
    ASSERT_EQ(tab.width(), 980);
    const QImage image = render(u"trades-default-size"_s);
    image.save(QCoreApplication::applicationDirPath() + u"/trade-records-980-offscreen.png"_s);

    EXPECT_EQ(tab.scroller()->horizontalScrollBar()->maximum(), 0);
    const QList<TradeRecordRowView *> rows = tab.rowViews();
    ASSERT_EQ(rows.size(), 2);
    const QRect shown = tab.rect();
    // Every title whole, inside the window: 参考盈亏, 备注 and 操作 included.
    for (FittedLabel *title : tab.headerTitles()) {
        const QRect place(title->mapTo(&tab, QPoint()), title->size());
        EXPECT_TRUE(shown.contains(place)) << title->text().toStdString();
        // Being inside the window is not enough, as a title can be shortened to fit; the fitted
        // text must equal the full one.
        EXPECT_EQ(title->fitted().text, title->text()) << "cut: " << title->text().toStdString();
    }
    // The edit button whole, and the cells after 数量 hold their texts uncut.
    PillButton *edit = rows[1]->editButton();
    EXPECT_TRUE(shown.contains(QRect(edit->mapTo(&tab, QPoint()), edit->size())));
    const auto spans = TradeRecordTable::columnSpans(rows[1]->width());
    // The measure holds only while this font, 11 px medium, matches the one the row paints its
    // cells with.
    const QFontMetricsF cell(KitPainting::pixelFont(rows[1]->font(), 11, QFont::Medium));
    // Columns count from 0 at 日期, so 6 to 9 are buy price, sell price, quantity and profit; the
    // second part of a span is the column's width.
    for (const auto &[column, text] : {std::pair{6, rows[1]->row().buyPrice.text}, std::pair{7, rows[1]->row().sellPrice.text},
                                       std::pair{8, rows[1]->row().quantity.text}, std::pair{9, rows[1]->row().profit.text}})
        EXPECT_LE(cell.horizontalAdvance(text), spans[column].second) << text.toStdString();
    EXPECT_EQ(rows[0]->row().entryReasons.text, u"--"_s);
    EXPECT_EQ(rows[0]->row().note.text, u"--"_s);
}

TEST_F(TradeRecordsTabTest, theButtonsOpenTheEditorForANewOrTheRowsRecord)
{
    const TradeRecord record = trade(9, TradeRecordType::buy, u"宁德时代"_s, u"sz300750"_s);
    store.holdings().setTradeRecords({record});
    TradeRecordsDashboardView &tab = trades();
    EXPECT_EQ(tab.newRecordButton()->toolTip(), u"添加交易记录"_s);
    tab.newRecordButton()->click();
    EXPECT_TRUE(view.sheets().showingTradeRecordEditor());
    EXPECT_FALSE(view.sheets().editingTradeRecord().has_value());
    // Cleared so that the check after the edit click can tell that editing leaves this flag alone.
    view.sheets().setShowingTradeRecordEditor(false);

    PillButton *edit = tab.rowViews().first()->editButton();
    EXPECT_EQ(edit->title(), u"编辑"_s);
    EXPECT_EQ(edit->toolTip(), u"编辑交易记录"_s);
    edit->click();
    EXPECT_EQ(view.sheets().editingTradeRecord(), store.holdings().tradeRecords().first());
    EXPECT_FALSE(view.sheets().showingTradeRecordEditor());

    // A record the store republishes changes its row in place.
    TradeRecordRowView *row = tab.rowViews().first();
    TradeRecord changed = store.holdings().tradeRecords().first();
    changed.quantity = 12.5;
    store.holdings().updateTradeRecord(changed);
    tab.flushRefresh();
    // The same pointer means the widget was reused, so a caller still holding the row sees the new
    // quantity.
    EXPECT_EQ(tab.rowViews().first(), row);
    EXPECT_EQ(row->row().quantity.text, u"12.50"_s);
}

TEST_F(TradeRecordsTabTest, anEmptyJournalKeepsTheBarAndTheHeader)
{
    store.holdings().setTradeRecords({});
    TradeRecordsDashboardView &tab = trades();
    EXPECT_TRUE(tab.emptyState()->isVisible());
    EXPECT_TRUE(tab.newRecordButton()->isVisible());
    EXPECT_TRUE(tab.headerTitles().first()->isVisible());
    render(u"trades-empty"_s);
}

TEST_F(TradeRecordsTabTest, theEmptyStateIsCentredInWhatTheWindowShowsOfANarrowTable)
{
    store.holdings().setTradeRecords({});
    // Narrower than the table's twelve columns (the full layout still): the table scrolls sideways.
    dashboard.resize(830, 700);
    TradeRecordsDashboardView &tab = trades();
    QCoreApplication::processEvents();
    // Guards the premise: if the table fitted, its centre and the window's would coincide and the
    // check below would prove nothing.
    ASSERT_LT(tab.width(), TradeRecordsDashboardView::minimumTableWidth());
    const auto centreInTab = [&] {
        DashboardEmptyState *empty = tab.emptyState();
        return empty->mapTo(&tab, empty->rect().center()).x();
    };
    // Allows 2 px for rounding; centring over the full table would miss by half the hidden width.
    EXPECT_NEAR(centreInTab(), tab.width() / 2, 2);
}

TEST_F(TradeRecordsTabTest, aLongJournalBuildsOnlyTheRowsInView)
{
    QList<TradeRecord> journal;
    // i % 28 keeps the day between 1 and 28, so i = 27 gives day 28 and i = 28 starts again at day
    // 1. Odd numbers sell and even ones buy.
    for (int i = 0; i < 400; ++i)
        journal.append(trade(1 + i % 28, i % 2 ? TradeRecordType::sell : TradeRecordType::buy, u"记录"_s + QString::number(i),
                             u"sh600519"_s));
    store.holdings().setTradeRecords(journal);
    TradeRecordsDashboardView &tab = trades();
    const int inView = int(tab.rowViews().size());
    EXPECT_GT(inView, 5);
    EXPECT_LT(inView, 20);

    LazyRowList *list = tab.findChild<LazyRowList *>();
    ASSERT_NE(list, nullptr);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const QList<TradeRecordRowView *> last = tab.rowViews();
    // After scrolling, a row may be cut at both the top and the bottom edge, which takes one more
    // widget than the view from the top.
    EXPECT_LE(last.size(), inView + 1);
    EXPECT_EQ(last.last()->row().id, store.holdings().tradeRecords().last().id);
}
