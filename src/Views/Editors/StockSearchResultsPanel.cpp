/*
 * Shows the outcome of a stock search as either a status line or a list of clickable rows. Signals
 * from the market feed, the holdings and the debounced search all lead to refresh(), which reads
 * the state afresh, picks one kind of content and shows the matching part. When there are results
 * it calls rebuildRows(), which replaces the rows only if the hits or positions differ from those
 * last shown. A click on a row goes through add() to the store, and a change in the positions
 * comes back through refresh(), so the rows are built anew with their new state.
 */
#include "Views/Editors/StockSearchResultsPanel.h"

#include "ViewModels/Editors/PositionsEditor.h"
#include "Store/PetStore.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Kit/BusySpinner.h"
#include "Views/Kit/KitScrollArea.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

using namespace Qt::Literals::StringLiterals;
using SheetKit::white;
using Content = StockSearchPanel::Content;

namespace {

// The orange of SheetKit::noteOrange() at 0.82 instead of 0.9 opacity. The numbers are repeated
// here, so a change of hue has to be made in both places.
const QColor kErrorOrange = QColor::fromRgbF(1.0f, 0.584f, 0.0f, 0.82f);

} // namespace

// ---- StockSearchResultRow ----

StockSearchResultRow::StockSearchResultRow(const StockSearchResult &hit, bool alreadyAdded, const QColor &accent,
                                           QWidget *parent)
    : QAbstractButton(parent)
    , m_hit(hit)
    , m_alreadyAdded(alreadyAdded)
    , m_accent(accent)
{
    setFixedHeight(StockSearchPanel::rowHeight);
    // Being added is fixed at construction: the disabled row takes no click or focus, and a change
    // of state needs a new row.
    setEnabled(!alreadyAdded);
    setCursor(alreadyAdded ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The row paints its texts itself and sets no button text, so screen readers depend on this
    // name and description.
    setAccessibleName(hit.name + u' ' + StockSearchPanel::symbolLine(hit));
    setAccessibleDescription(hit.instrumentName() + u" · "_s + StockSearchPanel::addLabel(alreadyAdded));
}

void StockSearchResultRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void StockSearchResultRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void StockSearchResultRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hover is recorded for any row, but an added one is disabled and does not light up.
    if ((m_hovered && isEnabled()) || hasFocus())
        painter.fillRect(rect(), white(isDown() ? 0.07 : 0.04));

    // The kind badge, 36 × 22.
    const QRectF badge(10, (height() - 22) / 2.0, 36, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SheetKit::withOpacity(m_accent, 0.12));
    painter.drawRoundedRect(badge, 6, 6);
    painter.setPen(m_accent);
    painter.setFont(SheetKit::font(8, QFont::Bold));
    painter.drawText(badge, Qt::AlignCenter, m_hit.instrumentName());

    // The add label at the right.
    const QString addText = StockSearchPanel::addLabel(m_alreadyAdded);
    const QColor addColour = m_alreadyAdded ? white(0.28) : m_accent;
    const QFont addFont = SheetKit::font(9, QFont::Medium);
    // The label is measured first, because the name gets what is left. In a row 300 wide with a
    // label of 30, the label starts at 260 and its glyph at 247; the name starts at 56, 10 after
    // the badge, and may take 247 - 10 - 56 = 181.
    const double addWidth = QFontMetricsF(addFont).horizontalAdvance(addText);
    const double addRight = width() - 10;
    const QRectF glyphBox(addRight - addWidth - 13, (height() - 9) / 2.0, 9, 9);
    KitIcons::paint(painter, m_alreadyAdded ? u"checkmark"_s : u"plus"_s, glyphBox, addColour, 1.3);
    painter.setPen(addColour);
    painter.setFont(addFont);
    painter.drawText(QRectF(addRight - addWidth, 0, addWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, addText);

    // Name over code and market, between them.
    const double left = badge.right() + 10;
    const double textWidth = std::max(0.0, glyphBox.left() - 10 - left);
    const QFont nameFont = SheetKit::font(11, QFont::DemiBold);
    const QFont codeFont = KitPainting::monospacedPixelFont(8, QFont::Normal);
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double codeHeight = QFontMetricsF(codeFont).height();
    // Centres the two lines and the 2 pixels between them as one block: in a row 44 high, lines of
    // 14 and 10 start at 9 and 25.
    const double top = (height() - nameHeight - 2 - codeHeight) / 2.0;
    painter.setFont(nameFont);
    painter.setPen(white(0.86));
    painter.drawText(QRectF(left, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(m_hit.name, Qt::ElideRight, int(textWidth)));
    painter.setFont(codeFont);
    painter.setPen(white(0.32));
    painter.drawText(QRectF(left, top + nameHeight + 2, textWidth, codeHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     StockSearchPanel::symbolLine(m_hit));
}

// ---- StockSearchResultsPanel ----

StockSearchResultsPanel::StockSearchResultsPanel(PetStore &store, const DebouncedStockSearch &search, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_search(search)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_status = new QWidget;
    auto *line = new QHBoxLayout(m_status);
    line->setContentsMargins(12, 12, 12, 12);
    line->setSpacing(8);
    m_statusGlyph = new SymbolView(u"magnifyingglass"_s, 11, white(0.38), 1.3);
    line->addWidget(m_statusGlyph);
    m_spinner = new BusySpinner(12);
    m_spinner->setColour(white(0.6));
    line->addWidget(m_spinner);
    m_statusText = SheetKit::label(QString(), 10, QFont::Normal, white(0.38));
    m_statusText->setWordWrap(true);
    line->addWidget(m_statusText, 1);
    column->addWidget(m_status);

    m_list = new QScrollArea;
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScrollArea::makeTransparent(m_list);
    auto *rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_list->setWidget(rows);
    column->addWidget(m_list);

    // As refresh() reads the whole state each time, it does not matter in which order these
    // signals arrive.
    MarketFeed &market = store.market();
    connect(&market, &MarketFeed::stockSearchResultsChanged, this, &StockSearchResultsPanel::refresh);
    connect(&market, &MarketFeed::isSearchingStocksChanged, this, &StockSearchResultsPanel::refresh);
    connect(&market, &MarketFeed::stockSearchErrorChanged, this, &StockSearchResultsPanel::refresh);
    connect(&store.holdings(), &Holdings::positionsChanged, this, &StockSearchResultsPanel::refresh);
    connect(&search, &DebouncedStockSearch::pendingChanged, this, &StockSearchResultsPanel::refresh);
    // The signals report changes only, so the state at opening is read here, once all the widgets
    // that refresh() touches exist.
    refresh();
}

void StockSearchResultsPanel::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    m_shownHits.clear(); // the rows are drawn in the accent: build them anew
    // While the list is hidden this builds no rows; the cleared hits then make the next listing do
    // it.
    refresh();
}

QString StockSearchResultsPanel::statusText() const
{
    // The label keeps its last text while results are listed, so it must not be reported then.
    return m_content == Content::results ? QString() : m_statusText->text();
}

QList<StockSearchResultRow *> StockSearchResultsPanel::rows() const
{
    // Searched by type, as the layout also holds dividers and a stretch. Rows are not removed when
    // the list is hidden, so the last ones built are still returned while the status line shows.
    return m_list->widget()->findChildren<StockSearchResultRow *>();
}

void StockSearchResultsPanel::refresh()
{
    const MarketFeed &market = m_store.market();
    m_content = StockSearchPanel::content({!market.stockSearchResults().isEmpty(), market.isSearchingStocks(),
                                           market.stockSearchError(), m_search.isPending()});
    const bool listing = m_content == Content::results;
    m_status->setVisible(!listing);
    m_list->setVisible(listing);
    // Spinner and glyph take turns in the status line, which is why the searching case below sets
    // no glyph colour.
    m_spinner->setVisible(m_content == Content::searching);
    m_statusGlyph->setVisible(m_content != Content::searching);
    QPalette palette = m_statusText->palette();
    switch (m_content) {
    case Content::error:
        // Dereferenced without a check: this relies on content() choosing `error` only when there
        // is an error text.
        m_statusText->setText(*market.stockSearchError());
        palette.setColor(QPalette::WindowText, kErrorOrange);
        m_statusGlyph->setColour(kErrorOrange);
        break;
    case Content::searching:
        m_statusText->setText(StockSearchPanel::searchingText());
        palette.setColor(QPalette::WindowText, white(0.42));
        break;
    case Content::noMatch:
        m_statusText->setText(StockSearchPanel::noMatchText());
        palette.setColor(QPalette::WindowText, white(0.38));
        m_statusGlyph->setColour(white(0.38));
        break;
    case Content::results:
        break;
    }
    m_statusText->setPalette(palette);
    m_statusText->setAccessibleName(m_statusText->text());
    m_statusGlyph->setSymbol(m_content == Content::error ? u"exclamationmark.circle"_s : u"magnifyingglass"_s);
    if (listing)
        rebuildRows();
    updateGeometry();
}

void StockSearchResultsPanel::rebuildRows()
{
    const QList<StockSearchResult> &hits = m_store.market().stockSearchResults();
    const QList<Position> &positions = m_store.holdings().positions();
    // Refreshes also come for changes that leave the list as it is; returning here keeps the rows,
    // and with them the hover and keyboard focus.
    if (hits == m_shownHits && positions == m_shownPositions)
        return;
    m_shownHits = hits;
    m_shownPositions = positions;
    // takeAt() hands over the layout item but not its widget, so both are deleted. The closing
    // stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < hits.size(); ++i) {
        // A divider stands before each row but the first: three hits give three rows and two
        // dividers.
        if (i > 0) {
            auto *divider = new QWidget;
            auto *inset = new QHBoxLayout(divider);
            inset->setContentsMargins(10, 0, 10, 0);
            auto *line = new RoundedPanel(0, white(0.055));
            line->setFixedHeight(1);
            inset->addWidget(line);
            divider->setFixedHeight(1);
            m_rows->addWidget(divider);
        }
        // The click handler keeps its own copy, so a row adds the stock it shows even if the
        // feed's results have changed since.
        const StockSearchResult hit = hits[i];
        auto *row = new StockSearchResultRow(hit, StockSearchPanel::isAlreadyAdded(hit, positions), m_accent);
        connect(row, &QAbstractButton::clicked, this, [this, hit] { add(hit); });
        m_rows->addWidget(row);
    }
    m_rows->addStretch();
    m_list->setFixedHeight(StockSearchPanel::listHeight(hits.size()));
}

void StockSearchResultsPanel::add(const StockSearchResult &hit)
{
    // Checked against the current positions, since the row's state dates from when it was built. A
    // stock already held is neither added again nor reported by `stockAdded`.
    if (StockSearchPanel::isAlreadyAdded(hit, m_store.holdings().positions()))
        return;
    m_store.addStock(hit);
    emit stockAdded();
}

void StockSearchResultsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset below keeps the whole 1-pixel outline inside the widget.
    painter.setPen(QPen(white(0.07), 1));
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.24f));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
}
