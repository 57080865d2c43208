/*
 * Builds the small window's holdings page, a summary strip above the position table, and keeps it
 * in step with the store. The constructor makes the widgets and ties each store signal to the
 * parts it affects; apply then refreshes the parts named in its mask. relayout places the strip
 * and the table for the current width and marks the rows, because their metrics depend on that
 * width. The rows and the table layout must come from the same metrics.
 */
#include "Views/Dashboard/PeekMarketDashboardView.h"

#include "Foundation/Clock.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Dashboard/MarketDashboard.h"
#include "ViewModels/Dashboard/PeekDashboard.h"
#include "Store/PetStore.h"
#include "Views/Dashboard/IntradaySessionPickerView.h"
#include "Views/Dashboard/MarketSummaryParts.h"
#include "Views/Dashboard/PositionTableView.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/PillButton.h"
#include "Views/Pet/ReturnLockIndicator.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;
namespace Peek = PeekDashboard;

PeekMarketDashboardView::PeekMarketDashboardView(MainViewModel &view, QWidget *parent)
    : DashboardPlace(view, u"peekMarketDashboard"_s, u"持仓设置"_s, parent)
{

    m_summary = new QWidget(this);
    m_summary->setAttribute(Qt::WA_TranslucentBackground);
    auto *strip = new QHBoxLayout(m_summary);
    strip->setContentsMargins(int(Peek::summaryPadding), 0, int(Peek::summaryPadding), 0);
    strip->setSpacing(int(Peek::summarySpacing));
    const SummaryFigure total = summaryFigure(u"持仓市值"_s, 9, 0.38, 19, Qt::AlignLeft, m_summary);
    m_figures.totalValue = total.figure;
    // The stretch gives the spare width to the total, which pushes today's return to the right
    // edge at its own width.
    strip->addLayout(total.column, 1);
    strip->addSpacing(8);
    const SummaryFigure today = summaryFigure(u"今日收益"_s, 9, 0.38, 19, Qt::AlignRight, m_summary);
    m_figures.todayReturn = today.figure;
    m_figures.lock = new ReturnLockIndicator(m_summary);
    // Index 0 puts the lock to the left of the figure, so the figure keeps to the right edge.
    today.figureLine->insertWidget(0, m_figures.lock, 0, Qt::AlignVCenter);
    strip->addLayout(today.column);

    m_emptyButton = new PillButton(u"magnifyingglass"_s, Peek::emptyButtonTitle());
    PositionTableView::Style table;
    table.header.height = Peek::headerHeight;
    table.header.fontPixels = 9;
    table.header.text = KitPainting::white(0.4);
    table.header.fill = QColor::fromRgbF(0, 0, 0, 0.14f);
    table.divider = KitPainting::white(0.055);
    table.showsHorizontalScrollBar = true;
    // The button gets this same height in apply, so it fills the empty area from the top down.
    table.emptyStateMinimumHeight = Peek::emptyStateMinimumHeight;
    auto *empty = new QWidget;
    empty->setAttribute(Qt::WA_TranslucentBackground);
    auto *emptyColumn = new QHBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    // The whole width of the table answers the click.
    m_emptyButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button was made without a parent; adding it to this layout makes it a child of the empty
    // widget.
    emptyColumn->addWidget(m_emptyButton, 0, Qt::AlignTop);
    m_table = new PositionTableView(table, empty, this);
    m_picker = new IntradaySessionPickerView(view.store());
    m_table->header()->setChartAccessory(m_picker);

    MainViewSheets &sheets = view.sheets();
    // The lambda holds a reference, so the sheets must live as long as this widget.
    connect(m_emptyButton, &QAbstractButton::clicked, this, [&sheets] { sheets.openPositionEditor(); });
    m_table->openSheetsOf(sheets);

    PetStore &store = view.store();
    connect(&store.holdings(), &Holdings::positionsChanged, this, marking(allParts));
    // Alerts show in the rows alone, so the summary is left as it is. The two connections to
    // summaryPart below are the reverse case.
    connect(&store.holdings(), &Holdings::priceAlertsChanged, this, marking(rowsPart));
    connect(&store.market(), &MarketFeed::positionMarketsChanged, this, marking(allParts));
    connect(&store.market(), &MarketFeed::currencyRatesChanged, this, marking(allParts));
    connect(&store.preferences(), &Preferences::priceColorStyleChanged, this, marking(allParts));
    connect(&store.preferences(), &Preferences::includeUSInReturnChanged, this, marking(summaryPart));
    connect(&view, &MainViewModel::petChanged, this, marking(summaryPart));
    // Fills the page once without waiting for a signal; it needs all the widgets made above.
    apply(allParts);
}

// The mask is a sum of Part values: 1 refreshes the summary and leaves the table alone, 3 does
// both.
void PeekMarketDashboardView::apply(int parts)
{
    PetStore &store = m_view.store();
    const MarketColorPalette palette = m_view.marketPalette();
    if (parts & summaryPart)
        m_figures.show(m_view);
    if (parts & rowsPart) {
        PillButton::Style empty;
        empty.height = Peek::emptyStateMinimumHeight;
        empty.fontPixels = 11;
        // The gain colour follows the price colour style, whose change marks all parts, so the
        // button is restyled here and not just once in the constructor.
        empty.text = palette.gain;
        empty.fillTop = empty.fillBottom = Qt::transparent;
        empty.outline = Qt::transparent;
        m_emptyButton->setStyle(empty);
        const QList<Position> &positions = store.holdings().positions();
        const bool picker = Peek::hasUSPosition(positions);
        m_picker->setVisible(picker);
        // Worked out from the width in the same way as in relayout, so the rows fit the columns
        // the table was given.
        const PositionRow::Metrics metrics = Peek::rowMetrics(Peek::layout(width()));
        m_table->setRows(PositionRow::rows(store, palette, metrics, Clock::current().now()));
    }
}

void PeekMarketDashboardView::relayout()
{
    const int w = width();
    m_summary->setGeometry(0, 0, w, int(Peek::summaryHeight));
    const Peek::Layout layout = Peek::layout(w);
    const PositionRow::Metrics metrics = Peek::rowMetrics(layout);
    m_table->setTableLayout(metrics, layout.tableWidth);
    const int top = int(Peek::summaryHeight);
    // A window shorter than the strip would give a negative height, so the table shrinks to 0
    // instead.
    m_table->setGeometry(0, top, w, std::max(0, height() - top));
    // The rows were built with the metrics of the old width and have to be built again.
    mark(rowsPart);
}

void PeekMarketDashboardView::paintOver(QPainter &painter, const QRegion &region)
{
    // Darkens only the part of the strip inside the region, patch by patch, so the space between
    // distant patches is left alone.
    for (const QRect &patch : region.intersected(m_summary->geometry()))
        painter.fillRect(patch, QColor::fromRgbF(0, 0, 0, 0.08f));
}
