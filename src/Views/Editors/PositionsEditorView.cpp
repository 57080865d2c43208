/*
 * Builds the holdings sheet in its constructor and then keeps it in step with the store through
 * signals. Search text takes one path whether typed or set: it goes to the shared sheet state,
 * whose change signal updates the field, schedules the delayed search and refreshes the search
 * row. Changes to the holdings go to syncRows(), which reuses row widgets by holding id, folds
 * away those whose holding is gone and rechecks whether saving is allowed. Showing and hiding are
 * paired through m_appeared, so the closing work runs once per closing, whichever way the sheet
 * goes.
 */
#include "Views/Editors/PositionsEditorView.h"

#include "ViewModels/Shared/MainViewSheets.h"
#include "Models/PriceColorStyle.h"
#include "Store/PetStore.h"
#include "Views/Editors/ImportedPositionsPreview.h"
#include "Views/Editors/PetField.h"
#include "Views/Editors/PositionEditorRowView.h"
#include "Views/Editors/PositionScreenshotInput.h"
#include "Views/Editors/StockSearchResultsPanel.h"
#include "Views/Kit/BusySpinner.h"
#include "Views/Kit/KitScrollArea.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QScrollArea>

using namespace Qt::Literals::StringLiterals;
using SheetKit::white;
using SheetKit::withOpacity;
using Accessory = PositionsEditor::SearchFieldAccessory;

namespace {

constexpr int kDeleteFoldMilliseconds = 180;

} // namespace

// The search task is created in the initialiser list because buildSearchBlock() hands a reference
// to it to the results panel. It is built from m_store, so m_store must stay declared before it in
// the class.
PositionsEditorView::PositionsEditorView(MainViewSheets &sheets, QWidget *parent)
    : EditorSheet(u"管理持仓"_s, parent)
    , m_sheets(sheets)
    , m_store(sheets.store())
    , m_stockSearchTask(std::make_unique<DebouncedStockSearch>(m_store))
{
    PetStore &store = m_store;
    setFixedSize(sheetSize);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(buildSearchBlock());
    m_screenshotInput = new PositionScreenshotInput(store);
    column->addWidget(m_screenshotInput);
    m_importedPreview = new ImportedPositionsPreview(store);
    column->addWidget(m_importedPreview);
    column->addWidget(buildPositionsHeader());
    column->addWidget(buildColumnHeaders());
    // The holdings take the room the sheet has left.
    column->addWidget(buildPositionsList(), 1);
    // Results and a review together need more room than the sheet has.
    setSections(buildHeader(), SheetKit::sheetBody(body), buildFooter());

    // Filled before textChanged is connected, so taking over text that is already there schedules
    // no search.
    m_searchField->setText(sheets.stockSearchQuery());
    // The field shows the main view's search text; each change of it, typed or set, schedules a search.
    connect(m_searchField, &QLineEdit::textChanged, &sheets, &MainViewSheets::setStockSearchQuery);
    connect(&sheets, &MainViewSheets::stockSearchQueryChanged, this, [this] {
        // The field is updated before the search is scheduled, because scheduleStockSearch() ends
        // in refreshSearchBlock(), which reads the field and not the query it was given.
        SheetKit::showText(m_searchField, m_sheets.stockSearchQuery());
        scheduleStockSearch(m_sheets.stockSearchQuery());
    });
    connect(m_searchField, &QLineEdit::returnPressed, this, &PositionsEditorView::submitSearch);
    // After a stock is added the search starts over: text and results go, and the focus returns to
    // the field so the next stock can be typed at once.
    connect(m_resultsPanel, &StockSearchResultsPanel::stockAdded, this, [this] {
        setStockSearchQuery(QString());
        m_store.market().clearStockSearch();
        m_searchField->setFocus(Qt::OtherFocusReason);
    });
    connect(&store.market(), &MarketFeed::isSearchingStocksChanged, this, &PositionsEditorView::refreshSearchBlock);
    Holdings &holdings = store.holdings();
    connect(&holdings, &Holdings::positionsChanged, this, &PositionsEditorView::syncRows);
    connect(&holdings, &Holdings::importedPositionsChanged, this, &PositionsEditorView::refreshImport);
    connect(&holdings, &Holdings::unreadScreenshotRowsChanged, this, &PositionsEditorView::refreshImport);
    connect(&store.preferences(), &Preferences::priceColorStyleChanged, this, &PositionsEditorView::applyAccent);
    // When disappear() clears the flag the sheet is already hidden, so the isVisible() test keeps
    // this from dismissing it a second time.
    connect(&store.session(), &AppSession::showingEditorChanged, this, [this] {
        // Alone in a window the sheet closes itself; a host hides it on the same flag.
        if (!m_store.session().showingEditor() && isWindow() && isVisible())
            dismiss();
    });

    // The signals above report later changes, so the present state is fetched once by hand. This
    // has to follow setSections(), since these calls touch widgets from every part of the sheet,
    // the footer's save button included.
    syncRows();
    refreshImport();
    refreshSearchBlock();
    applyAccent();
}

PositionsEditorView::~PositionsEditorView()
{
    // The base destructor can no longer reach this class's hideEvent(), so a sheet destroyed while
    // it is showing does its closing work here, the last save included.
    if (m_appeared)
        disappear();
    // A row going with the view still ends its code edit, which may rewrite the
    // holdings; this half-destroyed view must not follow that.
    disconnect(&m_store.holdings(), nullptr, this, nullptr);
}

// ---- Building ----

QWidget *PositionsEditorView::buildHeader()
{
    const SheetKit::SheetHeader header = SheetKit::sheetHeader(
        u"chart.line.uptrend.xyaxis"_s, u"管理持仓"_s, u"搜索股票或 ETF 并补充数量、成本和原币备用市值；美股 USD、港股 HKD、A股 CNY"_s);
    // The badge and its glyph are kept because applyAccent() recolours them whenever the price
    // colour style changes.
    m_badge = header.badge;
    m_badgeGlyph = header.glyph;
    m_close = header.close;
    connect(m_close, &QAbstractButton::clicked, this, &PositionsEditorView::closeEditor);
    return header.bar;
}

QWidget *PositionsEditorView::buildSearchBlock()
{
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_searchRow = new RoundedPanel(11, QColor::fromRgbF(0, 0, 0, 0.2f), white(0.08));
    m_searchRow->setFixedHeight(40);
    auto *row = new QHBoxLayout(m_searchRow);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(9);
    m_searchGlyph = new SymbolView(u"magnifyingglass"_s, 12, white(0.36), 1.4);
    row->addWidget(m_searchGlyph);
    m_searchField = SheetKit::plainField(u"搜索股票或 ETF，例如：纳指 / 513100 / ndq"_s, 12, QFont::Normal, Qt::white);
    m_searchField->setAccessibleName(u"搜索股票或 ETF"_s);
    // Lets eventFilter() see the field gain and lose the focus, which recolours the outline and
    // glyph of the row around it.
    m_searchField->installEventFilter(this);
    row->addWidget(m_searchField, 1);
    m_searchSpinner = new BusySpinner(12);
    row->addWidget(m_searchSpinner);
    m_clear = new SheetButton(QString(), {{16, 16}, 8, std::nullopt, white(0.28), SheetKit::font(9), std::nullopt,
                                          u"xmark.circle.fill"_s, 13, 1.0});
    m_clear->setAccessibleName(u"清空搜索"_s);
    // A click on the button leaves the focus in the search field, so typing can go on after
    // clearing.
    m_clear->setFocusPolicy(Qt::NoFocus);
    connect(m_clear, &QAbstractButton::clicked, this, &PositionsEditorView::clearStockSearchQuery);
    row->addWidget(m_clear);
    column->addWidget(m_searchRow);

    // The gap of 8 above the results belongs to this box and not to the column, whose spacing is
    // 0. Hiding the box therefore removes the gap as well.
    m_resultsBox = new QWidget;
    auto *inset = new QVBoxLayout(m_resultsBox);
    inset->setContentsMargins(0, 8, 0, 0);
    m_resultsPanel = new StockSearchResultsPanel(m_store, *m_stockSearchTask);
    inset->addWidget(m_resultsPanel);
    column->addWidget(m_resultsBox);
    return block;
}

QWidget *PositionsEditorView::buildPositionsHeader()
{
    auto *header = new QWidget;
    header->setFixedHeight(24);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(SheetKit::label(u"当前持仓"_s, 12, QFont::DemiBold, Qt::white));
    // Made without a valid colour; applyAccent() supplies it before the constructor ends.
    m_countCapsule = new RoundedPanel(8, QColor());
    auto *capsule = new QHBoxLayout(m_countCapsule);
    capsule->setContentsMargins(7, 3, 7, 3);
    m_count = SheetKit::label(QString(), 9, QFont::Bold, Qt::white);
    capsule->addWidget(m_count);
    row->addWidget(m_countCapsule);
    row->addStretch();
    const QFont addFont = SheetKit::font(9, QFont::Medium);
    m_add = new SheetButton(u"手动添加"_s, {{SheetKit::buttonWidth(addFont, u"手动添加"_s, 4, 9), 22}, 6, std::nullopt,
                                            white(0.46), addFont, std::nullopt, u"plus"_s, 9, 1.3});
    m_add->setToolTip(u"搜索不到时手动填写"_s);
    m_add->setAccessibleName(u"手动添加"_s);
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_store.addManualPosition(); });
    row->addWidget(m_add);
    return header;
}

QWidget *PositionsEditorView::buildColumnHeaders()
{
    auto *headers = new QWidget;
    headers->setFixedHeight(18);
    auto *row = new QHBoxLayout(headers);
    // The list's scroll bar (8) stands beside the rows.
    row->setContentsMargins(10, 0, 10 + 8, 0);
    row->setSpacing(PositionEditorRowView::spacing);
    // Adds one column title. A width above 0 fixes the label to that size, while 0 gives it the
    // stretch and so the room left over. The fixed widths and the spacing come from
    // PositionEditorRowView, which keeps titles and row cells in line when either is changed
    // there.
    const auto header = [&](const QString &text, int width) {
        QLabel *label = SheetKit::label(text, 9, QFont::Medium, white(0.38));
        if (width > 0)
            label->setFixedWidth(width);
        row->addWidget(label, width > 0 ? 0 : 1);
    };
    header(u"股票 / 证券代码"_s, 0);
    header(u"备用市值(原币)"_s, PositionEditorRowView::valueWidth);
    header(u"数量"_s, PositionEditorRowView::quantityWidth);
    header(u"成本价"_s, PositionEditorRowView::costWidth);
    header(u"收益%"_s, PositionEditorRowView::changeWidth);
    // An empty title holds the place of the delete column; without it the other titles would shift
    // right against the rows.
    header(QString(), PositionEditorRowView::deleteWidth);
    return headers;
}

QWidget *PositionsEditorView::buildPositionsList()
{
    m_list = new QScrollArea;
    m_list->setAccessibleName(u"持仓列表"_s);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so the rows keep the width the headers assume.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KitScrollArea::makeTransparent(m_list);
    auto *content = new QWidget;
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setContentsMargins(0, 1, 0, 1);
    m_rowsLayout->setSpacing(6);

    m_emptyState = new QWidget;
    m_emptyState->setMinimumHeight(120);
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(6);
    empty->addStretch();
    empty->addWidget(new SymbolView(u"magnifyingglass"_s, 20, white(0.2), 1.2), 0, Qt::AlignHCenter);
    QLabel *hint = SheetKit::label(u"从上方搜索并添加第一只股票"_s, 10, QFont::Normal, white(0.34));
    empty->addWidget(hint, 0, Qt::AlignHCenter);
    empty->addStretch();
    m_emptyState->setAccessibleName(hint->text());
    // The empty state stays in the layout at index 0 even while hidden. syncRows() counts on this
    // when it inserts rows from index 1.
    m_rowsLayout->addWidget(m_emptyState);
    // The stretch at the end keeps a short list at the top. Rows are inserted before it.
    m_rowsLayout->addStretch();
    m_list->setWidget(content);
    return m_list;
}

QWidget *PositionsEditorView::buildFooter()
{
    auto *footer = new QWidget;
    QHBoxLayout *row = SheetKit::sheetBar(footer, 58, 8);
    row->addWidget(SheetKit::glyphLabel(u"lock"_s, u"搜索结果来自公开行情服务，数据仅保存在本机"_s, 9, QFont::Normal,
                                        white(0.36)));
    row->addStretch();
    // Which field keeps the save off, while one is refused.
    m_refusal = PetField::makeReason(footer);
    m_refusal->setWordWrap(false);
    row->addWidget(m_refusal);
    // Starts with an empty look; applyAccent() gives it its size, font, glyph and colours, and
    // colours the shadow below too.
    m_save = new SheetButton(u"保存并刷新"_s, {});
    m_save->setAccessibleName(u"保存并刷新"_s);
    connect(m_save, &QAbstractButton::clicked, this, &PositionsEditorView::saveAndRefresh);
    auto *shadow = new QGraphicsDropShadowEffect(m_save);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    m_save->setGraphicsEffect(shadow);
    row->addWidget(m_save);
    return footer;
}

// ---- Actions ----

void PositionsEditorView::closeEditor()
{
    // Saving and clearing the store's flag are left to disappear(), which runs when the sheet is
    // hidden.
    dismiss();
}

QString PositionsEditorView::refusalText() const
{
    return PetField::rowRefusals(rows());
}

// Works out the refusals of all current rows again instead of tracking single fields. It runs
// after each number edit and after each syncRows(), so both typing and deleting a row can turn the
// save back on.
void PositionsEditorView::refreshSave()
{
    if (!m_save)
        return;
    PetField::showRefusals(m_save, m_refusal, refusalText());
}

void PositionsEditorView::saveAndRefresh()
{
    // The check is repeated here because the method is public: a direct call with a refused field
    // neither closes the sheet nor refreshes the market.
    if (!refusalText().isEmpty())
        return;
    m_store.save();
    // Disappearing clears the store's flag.
    dismiss();
    m_store.market().startMarketRefresh(true);
}

void PositionsEditorView::scheduleStockSearch(const QString &query)
{
    // The search itself waits for the delay, but the row is refreshed right away, so the clear
    // button and the results box follow the text without waiting.
    m_stockSearchTask->scheduleStockSearch(query);
    refreshSearchBlock();
}

void PositionsEditorView::submitSearch()
{
    // Takes the text from the field, so Return does not depend on a search that is still waiting
    // for its delay.
    m_stockSearchTask->searchNow(m_searchField->text());
}

void PositionsEditorView::clearStockSearchQuery()
{
    setStockSearchQuery(QString());
    // Needed besides emptying the text: if the query is empty already there is no change signal,
    // and the feed's search would be left as it is.
    m_store.market().clearStockSearch();
}

void PositionsEditorView::deletePosition(const QUuid &id)
{
    // Touches no widget. The row goes when the store reports its changed holdings and syncRows()
    // finds no holding for it.
    m_store.removePosition(id);
}

QString PositionsEditorView::stockSearchQuery() const
{
    return m_sheets.stockSearchQuery();
}

void PositionsEditorView::setStockSearchQuery(const QString &query)
{
    // The change handler runs when this is a change.
    m_sheets.setStockSearchQuery(query);
}

// Walks the holdings because m_rows is a hash and has no order of its own. Rows that are folding
// away have left m_rows, so they are not returned and their refused fields no longer count.
QList<PositionEditorRowView *> PositionsEditorView::rows() const
{
    QList<PositionEditorRowView *> out;
    for (const Position &position : m_store.holdings().positions()) {
        if (PositionEditorRowView *row = m_rows.value(position.id))
            out.append(row);
    }
    return out;
}

// ---- Appearing and disappearing ----

void PositionsEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a window is minimised or
    // restored. They are not an opening or closing of the sheet, so they must not clear the
    // search. hideEvent() makes the same distinction.
    if (!event->spontaneous() && !m_appeared)
        appear();
}

void PositionsEditorView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_appeared)
        disappear();
}

void PositionsEditorView::appear()
{
    m_appeared = true;
    setStockSearchQuery(QString());
    m_store.market().clearStockSearch();
    // The sheet may be gone again when the delay ends, so the flag is checked before the focus is
    // taken.
    m_focusSearch.schedule(PositionsEditor::searchFocusDelay, [this] {
        if (m_appeared)
            m_searchField->setFocus(Qt::OtherFocusReason);
    });
}

void PositionsEditorView::disappear()
{
    // Cleared first: resetting the store's flag below can make the host hide the sheet, and
    // neither that nor the destructor may run this a second time.
    m_appeared = false;
    m_focusSearch.renew();
    m_stockSearchTask->cancel();
    m_store.market().clearStockSearch();
    // Edits made less than the save delay ago are written now.
    m_store.save();
    m_store.session().setShowingEditor(false);
}

// ---- Following the store ----

void PositionsEditorView::refreshSearchBlock()
{
    const QString query = m_searchField->text();
    // One value decides between the spinner, the clear button and neither, so the two are not
    // shown together.
    const Accessory accessory = PositionsEditor::searchFieldAccessory(m_store.market().isSearchingStocks(), query);
    m_searchSpinner->setVisible(accessory == Accessory::spinner);
    m_clear->setVisible(accessory == Accessory::clearButton);
    m_resultsBox->setVisible(!PositionsEditor::isBlank(query));
    // Results and review take their height from the same fixed sheet as the list, so its minimum
    // is worked out again whenever either may have changed. This is why refreshImport() ends in
    // this method.
    m_list->setMinimumHeight(PositionsEditor::listHeight(query, reviewShown()));
}

bool PositionsEditorView::reviewShown() const
{
    const Holdings &holdings = m_store.holdings();
    // Either kind is enough: an import with no readable position but two unread rows still shows
    // the review.
    return !holdings.importedPositions().isEmpty() || !holdings.unreadScreenshotRows().isEmpty();
}

void PositionsEditorView::refreshImport()
{
    m_importedPreview->setVisible(reviewShown());
    refreshSearchBlock();
}

void PositionsEditorView::syncRows()
{
    const QList<Position> &positions = m_store.holdings().positions();
    // take() moves each row still wanted out of m_rows, so what remains there afterwards belongs
    // to deleted holdings. With rows A, B, C and holdings C, A, the loop keeps C and A and leaves
    // B to fold.
    QHash<QUuid, PositionEditorRowView *> kept;
    for (const Position &position : positions) {
        PositionEditorRowView *row = m_rows.take(position.id);
        if (row) {
            // The widget is reused, so an edit that comes back as a change of the holdings does
            // not replace the row being typed in.
            row->setPosition(position);
        } else {
            row = new PositionEditorRowView(m_store, position);
            connect(row, &PositionEditorRowView::deleteRequested, this, &PositionsEditorView::deletePosition);
            connect(row, &PositionEditorRowView::numberTextEdited, this, &PositionsEditorView::refreshSave);
        }
        kept.insert(position.id, row);
    }
    for (PositionEditorRowView *gone : std::as_const(m_rows))
        foldAway(gone);
    // From here on the folding rows are unknown to rows() and to the order check below.
    m_rows = kept;
    // In list order after the empty state; rows folding away stay where they were.
    QList<PositionEditorRowView *> wanted;
    for (const Position &position : positions)
        wanted.append(m_rows.value(position.id));
    // Reads the order the layout has now, passing over the empty state, the stretch and rows
    // without a holding.
    QList<PositionEditorRowView *> placed;
    for (int i = 0; i < m_rowsLayout->count(); ++i) {
        auto *row = qobject_cast<PositionEditorRowView *>(m_rowsLayout->itemAt(i)->widget());
        if (row && m_rows.contains(row->positionID()))
            placed.append(row);
    }
    // The layout is left alone when the order already fits, as after a number edit. Deleting B
    // from A, B, C gives A, C on both sides, so nothing moves and B folds in its place.
    if (placed != wanted) {
        for (PositionEditorRowView *row : std::as_const(wanted))
            m_rowsLayout->removeWidget(row);
        // Index 0 is the empty state, so the first row goes to 1. For C, A the layout becomes
        // empty state, C, A, then any folding row and the stretch.
        for (qsizetype i = 0; i < wanted.size(); ++i)
            m_rowsLayout->insertWidget(int(i) + 1, wanted[i]);
    }
    m_emptyState->setVisible(positions.isEmpty());
    m_count->setText(QString::number(positions.size()));
    m_countCapsule->setAccessibleName(u"当前持仓 "_s + m_count->text());
    // A deleted row may have been the one whose field was refused, and a new row has to be
    // counted.
    refreshSave();
}

void PositionsEditorView::foldAway(PositionEditorRowView *row)
{
    // The holding is gone already; only its row takes a moment to fold.
    row->setEnabled(false);
    // Animates the maximum height, since the layout would override a plain height. The animation
    // is a child of the row and goes with it.
    auto *fold = new QPropertyAnimation(row, "maximumHeight", row);
    fold->setDuration(kDeleteFoldMilliseconds);
    // Starts at the present height. A widget's default maximum is far larger, and starting there
    // would show no change for most of the time.
    fold->setStartValue(row->height());
    fold->setEndValue(0);
    fold->setEasingCurve(QEasingCurve::OutCubic);
    // With the row as context the connection ends if the row is destroyed first. deleteLater() is
    // needed because the animation sending this signal is the row's own child.
    connect(fold, &QPropertyAnimation::finished, row, [this, row] {
        m_rowsLayout->removeWidget(row);
        row->deleteLater();
    });
    fold->start();
}

void PositionsEditorView::applyAccent()
{
    // The accent is the gain colour of the chosen price style, so a change of that preference
    // recolours the whole sheet.
    m_accent = PriceColors::gainColor(m_store.preferences().priceColorStyle());
    m_badge->setColours(withOpacity(m_accent, 0.16), std::nullopt);
    m_badgeGlyph->setColour(m_accent);
    m_countCapsule->setColours(withOpacity(m_accent, 0.13), std::nullopt);
    QPalette palette = m_count->palette();
    palette.setColor(QPalette::WindowText, m_accent);
    m_count->setPalette(palette);
    m_searchSpinner->setColour(white(0.7));
    // The focus is read afresh on each call, so a change of colour style while the field is
    // focused keeps its accented outline.
    const bool focused = m_searchField->hasFocus();
    m_searchRow->setColours(QColor::fromRgbF(0, 0, 0, 0.2f), focused ? withOpacity(m_accent, 0.55) : white(0.08));
    m_searchGlyph->setColour(focused ? m_accent : white(0.36));
    m_resultsPanel->setAccent(m_accent);
    m_screenshotInput->setAccent(m_accent);
    m_importedPreview->setAccent(m_accent);

    const QFont saveFont = SheetKit::font(10, QFont::DemiBold);
    // setLook() is given the complete look, size included; the width is measured from the button's
    // own text.
    m_save->setLook({{SheetKit::buttonWidth(saveFont, m_save->text(), 15, 10), 32}, 9,
                     withOpacity(m_accent, 0.88), Qt::white, saveFont, std::nullopt, u"arrow.clockwise"_s, 10, 1.3});
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(m_save->graphicsEffect()))
        shadow->setColor(withOpacity(m_accent, 0.2));
}

// ---- Events ----

bool PositionsEditorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchField && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        applyAccent();
    // The base returns false, so the field still handles its own focus event.
    return QWidget::eventFilter(watched, event);
}
