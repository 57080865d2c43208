/*
 * Lays out the market page as a summary strip, a row of index cards and the position table, and
 * refreshes them in parts. The constructor builds the widgets once and ties each store signal to
 * the part bits it affects; apply() then reads the store afresh and updates just the parts whose
 * bits are set. relayout() places the three blocks by hand from the current width and marks the
 * rows, since their column metrics depend on that width.
 */
#include "Views/Dashboard/MarketDashboardView.h"

#include "Foundation/Clock.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Dashboard/MarketDashboard.h"
#include "Store/PetStore.h"
#include "Views/Dashboard/MarketIndexCardView.h"
#include "Views/Dashboard/MarketSummaryParts.h"
#include "Views/Dashboard/PositionTableView.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Pet/ReturnLockIndicator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
namespace Market = MarketDashboard;

MarketDashboardView::MarketDashboardView(MainViewModel &view, QWidget *parent)
    : DashboardPlace(view, u"marketDashboard"_s, u"持仓行情"_s, parent)
{

    // ---- Summary strip ----
    m_summary = new QWidget(this);
    m_summary->setAttribute(Qt::WA_TranslucentBackground);
    auto *strip = new QHBoxLayout(m_summary);
    strip->setContentsMargins(int(Market::summaryHorizontalPadding), int(Market::summaryVerticalPadding),
                              int(Market::summaryHorizontalPadding), int(Market::summaryVerticalPadding));
    strip->setSpacing(int(Market::summarySpacing));
    // summaryFigure() returns both the figure's label, kept for later updates, and the column that
    // holds it, which still has to be added to the strip.
    const SummaryFigure total = summaryFigure(u"持仓总市值"_s, 10, 0.42, 24, Qt::AlignLeft, m_summary);
    m_figures.totalValue = total.figure;
    strip->addLayout(total.column);
    const SummaryFigure today = summaryFigure(u"今日收益率"_s, 10, 0.42, 20, Qt::AlignLeft, m_summary);
    m_figures.todayReturn = today.figure;
    // The pet may show a locked demonstration return; this says so beside the live one.
    m_figures.lock = new ReturnLockIndicator(m_summary);
    today.figureLine->addWidget(m_figures.lock, 0, Qt::AlignVCenter);
    strip->addLayout(today.column);
    // The stretch takes the spare width, which pushes the status column and the refresh button to
    // the right edge.
    strip->addStretch(1);

    auto *status = new QVBoxLayout;
    status->setSpacing(4);
    // The status text and the brokerage hint below share one role: apply() shows one of them and
    // hides the other.
    m_status = new FittedLabel(QString(), m_summary);
    m_status->setFont(KitPainting::pixelFont(font(), 9, QFont::Normal));
    m_status->setAlignment(Qt::AlignRight);
    m_hint = new BrokerageHintButton(m_summary);
    m_update = new FittedLabel(QString(), m_summary);
    m_update->setFont(KitPainting::monospacedPixelFont(9, QFont::Normal));
    m_update->setColor(KitPainting::white(0.38));
    m_update->setAlignment(Qt::AlignRight);
    status->addWidget(m_status, 0, Qt::AlignRight);
    status->addWidget(m_hint, 0, Qt::AlignRight);
    status->addWidget(m_update, 0, Qt::AlignRight);
    strip->addLayout(status);

    m_refresh = new IconButton(u"arrow.clockwise"_s, u"刷新行情"_s, m_summary);
    IconButton::Style refresh;
    refresh.side = int(Market::refreshButtonSide);
    refresh.iconSide = 11;
    refresh.icon = DashboardFrame::defaultTextColor();
    refresh.fill = KitPainting::white(0.06);
    refresh.outline = Qt::transparent;
    m_refresh->setStyle(refresh);
    strip->addWidget(m_refresh, 0, Qt::AlignVCenter);

    // ---- Index cards and the table ----
    m_indices = new MarketIndexStrip(this);
    // The same empty state goes to the table and stays in a member, because apply() recolours it
    // and its search request is connected below.
    m_empty = new MarketEmptyState;
    m_table = new PositionTableView({}, m_empty, this);

    // The handlers below capture the sheets and the store by reference, so both must outlive this
    // view; passing the view as context ends the connections when it is destroyed.
    MainViewSheets &sheets = view.sheets();
    PetStore &store = view.store();
    connect(m_hint, &QAbstractButton::clicked, this, [&sheets] { sheets.setShowingAlpacaSettings(true); });
    // Nobody waits for it; the button stays off until the store's refresh ends.
    connect(m_refresh, &QAbstractButton::clicked, this, [&store] { store.market().startMarketRefresh(true); });
    connect(m_empty, &MarketEmptyState::searchRequested, this, [&sheets] { sheets.openPositionEditor(); });
    m_table->openSheetsOf(sheets);

    // ---- What each announcement of the store touches ----
    const Holdings &holdings = store.holdings();
    const MarketFeed &market = store.market();
    // Positions feed the totals, the status line and the rows, but not the index cards, so the
    // cards are left alone here.
    connect(&holdings, &Holdings::positionsChanged, this, marking(summaryPart | statusPart | rowsPart));
    connect(&holdings, &Holdings::priceAlertsChanged, this, marking(rowsPart));
    // A new quote also moves the clock on: the session tags and the brokerage hint look again.
    connect(&market, &MarketFeed::positionMarketsChanged, this, marking(summaryPart | statusPart | rowsPart));
    connect(&market, &MarketFeed::currencyRatesChanged, this, marking(summaryPart | rowsPart));
    connect(&market, &MarketFeed::marketIndicesChanged, this, marking(indicesPart));
    // The braced list needs a single element type, so a signal with a different parameter list
    // cannot join this loop and needs its own connect().
    for (auto signal : {&MarketFeed::marketErrorChanged, &MarketFeed::marketUpdatedAtChanged,
                        &MarketFeed::isLoadingMarketChanged, &MarketFeed::alpacaStatusChanged,
                        &MarketFeed::alpacaKeysInUseChanged})
        connect(&market, signal, this, marking(statusPart));
    // The palette colours both the index cards and the rows, so a new colour style redraws
    // everything.
    connect(&store.preferences(), &Preferences::priceColorStyleChanged, this, marking(allParts));
    connect(&store.preferences(), &Preferences::includeUSInReturnChanged, this, marking(summaryPart));
    connect(&view, &MainViewModel::petChanged, this, marking(summaryPart));

    // Both start hidden so that neither shows before the first status line is known; the apply()
    // that follows picks one. It has to come last, as it touches every widget and member set
    // above.
    m_status->hide();
    m_hint->hide();
    apply(allParts);
}

void MarketDashboardView::apply(int parts)
{
    PetStore &store = m_view.store();
    const MarketColorPalette palette = m_view.marketPalette();
    // The time is read once per pass, so the status line and the rows judge the market by the same
    // instant.
    const QDateTime now = Clock::current().now();
    // Each bit is tested by itself, so one call can carry several parts: summaryPart | rowsPart
    // updates the figures and the table and skips the two blocks between.
    if (parts & summaryPart)
        m_figures.show(m_view);
    if (parts & statusPart) {
        const Market::StatusLine line = Market::statusLine(store, now);
        // Only the widget about to be shown gets new content; the hidden one keeps its old text
        // until its turn comes.
        const bool hint = line.kind == Market::StatusLine::Kind::brokerageHint;
        if (hint) {
            m_hint->setLook(line);
        } else {
            m_status->setText(line.text);
            m_status->setColor(line.color);
        }
        m_hint->setVisible(hint);
        m_status->setVisible(!hint);
        const MarketFeed &market = store.market();
        m_update->setText(Market::marketUpdateText(market.marketUpdatedAt(), market.isLoadingMarket()));
        // isLoadingMarketChanged marks the status part, so the button goes off when loading starts
        // and comes back on when it ends, without the click handler tracking anything.
        m_refresh->setEnabled(!market.isLoadingMarket());
    }
    if (parts & indicesPart) {
        // The id travels with each look, giving the strip a key for every card besides its
        // position.
        QList<std::pair<QString, MarketIndexCard::Look>> cards;
        for (const MarketIndexSnapshot &index : Market::displayedIndices(store.market().marketIndices()))
            cards.append({index.id, MarketIndexCard::look(index, palette)});
        m_indices->setCards(cards);
    }
    if (parts & rowsPart) {
        // The table's empty state gets its colour here because a change of colour style reaches
        // this part too.
        m_empty->setGainColor(palette.gain);
        // Metrics come from the width at this moment, so rows built before a resize hold outdated
        // columns until this part runs again.
        const PositionRow::Metrics metrics = Market::rowMetrics(Market::widths(width()));
        m_table->setRows(PositionRow::rows(store, palette, metrics, now));
    }
}

void MarketDashboardView::relayout()
{
    const int w = width();
    // The strip's height follows its contents through the size hint, and everything below is
    // stacked from it.
    const int summaryHeight = m_summary->sizeHint().height();
    m_summary->setGeometry(0, 0, w, summaryHeight);
    const int stripTop = summaryHeight;
    m_indices->setGeometry(0, stripTop, w, int(Market::indexStripHeight));
    // The cards keep to the table's edges below them.
    m_indices->setTableBand(Market::tableBand(w));
    const int tableTop = stripTop + int(Market::indexStripHeight + Market::indexStripSpaceBelow);
    // The same width calculation is used in apply(), which keeps the table's layout and the rows'
    // metrics in agreement.
    const Market::Widths widths = Market::widths(w);
    const PositionRow::Metrics metrics = Market::rowMetrics(widths);
    m_table->setTableLayout(metrics, widths.tableWidth);
    // A window shorter than the blocks above would give a negative height: 300 - 320 becomes 0
    // instead of -20.
    m_table->setGeometry(0, tableTop, w, std::max(0, height() - tableTop));
    // The rows are built for the new width.
    mark(rowsPart);
}
