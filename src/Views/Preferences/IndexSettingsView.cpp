/*
 * Builds the sheet that edits which indices the market bar watches, and keeps it in step with the
 * store's market feed. The page holds no watch state of its own: a click on a row asks the feed to
 * toggle that row's index, the feed's change signal brings refresh(), and refresh() gives each row
 * list new contents. Search text takes the same way round, through IndexSearch and back as a feed
 * signal. Whenever contents or geometry change, the scroll area's height is fitted again, so that
 * the visible part ends at a row's edge.
 */
#include "Views/Preferences/IndexSettingsView.h"

#include "Store/PetStore.h"
#include "Views/Kit/KeyboardFocus.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitScrollArea.h"
#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferenceStyle.h"
#include "Views/Preferences/PreferencesAccessibility.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using PreferenceStyle::white;

namespace {

// The watched mark is one fixed red, whatever the colour style.
const QColor watchedMark = QColor::fromRgbF(1.0f, 0.28f, 0.30f);

// One index as a toggle: name over symbol, the mark at the trailing edge.
// Screen readers see a check box, checked while the index is watched.
class IndexRowButton final : public QAbstractButton {
public:
    explicit IndexRowButton(QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_keyboardFocus(new KeyboardFocus(this))
    {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    const IndexSettingsSheet::Row &row() const { return m_row; }
    // Gives the button another index without replacing it. A list reuses its buttons by position,
    // so text, accessible name and description, checked state and paint must all move to the new
    // row together.
    void setRow(const IndexSettingsSheet::Row &row)
    {
        m_row = row;
        setText(row.index.name);
        setAccessibleName(row.index.name);
        setAccessibleDescription(row.index.symbol);
        setCheckedQuietly(row.watched);
        // The symbol and the mark are painted from m_row, which neither setText() nor setChecked()
        // knows about, so the repaint is asked for here.
        update();
    }
    // Shows the store's state without reporting it as a click. The toggled signal is wired to
    // toggleWatchIndex(), so an unblocked setChecked() during a refresh would flip the index in
    // the store again.
    void setCheckedQuietly(bool on)
    {
        const QSignalBlocker quiet(this);
        setChecked(on);
    }

protected:
    bool hitButton(const QPoint &position) const override { return rect().contains(position); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(isDown() ? 0.08 : 0.04));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // Leaves 10 before the text, 10 between text and mark, 16 for the mark and 10 after it. In
        // a row 368 wide the text runs from 10 to 332 and the mark from 342 to 358.
        const QRectF texts(10, 0, width() - 10 - 10 - 16 - 10, height());
        painter.setFont(PreferenceStyle::font(12, QFont::Medium));
        painter.setPen(Qt::white);
        // The name sits on the bottom of the upper half and the symbol hangs from the top of the
        // lower one. At height 40 the name's box spans 4 to 22 and the symbol's starts at 21. The
        // elision is measured with the painter's current font, so it has to come after setFont().
        painter.drawText(texts.adjusted(0, 4, 0, -height() / 2 + 2), Qt::AlignLeft | Qt::AlignBottom,
                         painter.fontMetrics().elidedText(m_row.index.name, Qt::ElideRight, int(texts.width())));
        painter.setFont(PreferenceStyle::font(9));
        painter.setPen(white(0.35));
        painter.drawText(texts.adjusted(0, height() / 2 + 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, m_row.index.symbol);
        const QRectF mark(width() - 10 - 16, (height() - 16) / 2.0, 16, 16);
        // The mark follows m_row.watched and not isChecked(), so it changes when the store's
        // answer arrives through setRow(), not at the moment of the click.
        KitIcons::paint(painter, m_row.watched ? u"checkmark.circle.fill"_s : u"plus.circle"_s, mark,
                        m_row.watched ? watchedMark : white(0.4));
        // A click focuses the row too; only the keyboard's focus is ringed.
        if (m_keyboardFocus->isShown()) {
            painter.setPen(QPen(QColor::fromRgbF(0.42f, 0.64f, 1.0f, 0.9f), 2));
            painter.setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on its path; insetting the path by 1 keeps the whole
            // ring inside the widget, where it is not clipped.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        }
    }

private:
    KeyboardFocus *m_keyboardFocus;
    IndexSettingsSheet::Row m_row;
};

} // namespace

// A run of index rows, 18 apart. Rows are kept and given new contents, so a
// row that is being clicked (or has the keyboard focus) is never destroyed
// while the store answers its click.
class IndexRowList final : public QWidget {
public:
    explicit IndexRowList(PetStore &store, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_store(store)
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(18);
    }

    // Matches the number of buttons to the number of rows, then fills them by position. Going from
    // 3 rows to 5 creates two buttons and rewrites all five; going back to 3 drops the last two,
    // whichever index was removed.
    void setRows(const QList<IndexSettingsSheet::Row> &rows)
    {
        while (m_rows.size() < rows.size()) {
            auto *button = new IndexRowButton(this);
            // The index is read from the button when it is toggled, not captured when the button
            // is made, because setRow() may have given the button another index since. The new
            // checked state is not passed on: the store does the flipping.
            connect(button, &QAbstractButton::toggled, this, [this, button] {
                m_store.market().toggleWatchIndex(button->row().index);
            });
            m_layout->addWidget(button);
            m_rows.append(button);
        }
        // This can run inside the toggled signal of the very button being dropped, when unwatching
        // an index shortens the list. deleteLater() puts the deletion off until that call has
        // returned, and hide() keeps the button from showing in the meantime.
        while (m_rows.size() > rows.size()) {
            IndexRowButton *extra = m_rows.takeLast();
            m_layout->removeWidget(extra);
            extra->hide();
            extra->deleteLater();
        }
        for (qsizetype i = 0; i < rows.size(); ++i)
            m_rows[i]->setRow(rows[i]);
        // A hidden list takes neither height nor spacing in the column's layout, so an empty one
        // leaves no doubled gap between its neighbours.
        setVisible(!rows.isEmpty());
    }

private:
    PetStore &m_store;
    QVBoxLayout *m_layout;
    QList<IndexRowButton *> m_rows;
};

namespace {

// The least of the sheet's own below the list.
constexpr int listBottomBand = 12;

QLabel *sectionHeader(const QString &text)
{
    return PreferenceStyle::label(text, 11, QFont::DemiBold, white(0.5));
}

} // namespace

IndexSettingsView::IndexSettingsView(PetStore &store, QWidget *parent)
    : SheetPage(parent)
    , m_store(store)
    , m_search(new IndexSearch(store.market(), this))
{
    PreferencesAccessibility::install();
    setAccessibleName(u"自定义指数栏"_s);
    setFixedSize(400, 580);
    PreferenceStyle::applyDarkPalette(this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    // Room between the reset text and the close button, so neither runs into the other.
    header->setSpacing(10);
    header->addWidget(PreferenceStyle::label(u"自定义指数栏"_s, 15, QFont::DemiBold, Qt::white));
    header->addStretch();
    FlatButton::Look resetLook;
    resetLook.font = PreferenceStyle::font(11);
    resetLook.text = white(0.55);
    auto *reset = new FlatButton(u"重置默认"_s, resetLook);
    reset->setAccessibleName(u"重置默认"_s);
    header->addWidget(reset);
    FlatButton *close = makeCloseButton(24, 11, 0.08, 7);
    header->addWidget(close);
    root->addLayout(header);

    auto *column = new QWidget;
    m_column = column;
    auto *list = new QVBoxLayout(column);
    list->setContentsMargins(16, 16, 16, 16);
    list->setSpacing(18);
    m_selectedHeader = sectionHeader(QString());
    list->addWidget(m_selectedHeader);
    m_emptyNote = PreferenceStyle::label(IndexSettingsSheet::emptyNote(), 11, QFont::Normal, white(0.4));
    list->addWidget(m_emptyNote);
    m_selected = new IndexRowList(store);
    list->addWidget(m_selected);
    list->addWidget(sectionHeader(u"搜索添加任意标的"_s));
    m_searchField = new QLineEdit;
    m_searchField->setPlaceholderText(u"股票 / ETF / 指数 名称或代码"_s);
    m_searchField->setAccessibleName(u"搜索添加任意标的"_s);
    m_searchField->setFixedHeight(32);
    PreferenceStyle::styleLineEdit(m_searchField, white(0.06), Qt::transparent, 8, 10, PreferenceStyle::font(12),
                                   Qt::white);
    list->addWidget(m_searchField);
    m_searching = PreferenceStyle::label(u"搜索中…"_s, 11, QFont::Normal, white(0.4));
    list->addWidget(m_searching);
    m_hits = new IndexRowList(store);
    list->addWidget(m_hits);
    // One list is made for each catalogue group, in the catalogue's order. refresh() pairs
    // m_groups with the catalogue sections by position alone, so the two orders have to agree.
    for (const IndexGroup &group : IndexCatalog::groups()) {
        list->addWidget(sectionHeader(group.title));
        auto *rows = new IndexRowList(store);
        list->addWidget(rows);
        m_groups.append(rows);
    }
    list->addStretch();

    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    // Its rows are laid out anew as the list takes its width and as they change.
    column->installEventFilter(this);
    KitScrollArea::styleBars(scroll);
    // The column shows the window's own background (setWidget() turned filling on).
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    root->addWidget(scroll);
    // The spare height goes to this stretch and not to the scroll area, which leaves
    // fitListToWholeRows() free to make the list shorter than the sheet.
    root->addStretch(1);

    connect(reset, &QAbstractButton::clicked, this, [this] { m_store.market().resetWatchIndices(); });
    connect(close, &QAbstractButton::clicked, this, &SheetPage::dismiss);
    connect(m_searchField, &QLineEdit::textChanged, m_search, &IndexSearch::runSearch);
    MarketFeed &market = store.market();
    // All three signals lead to the same full refresh, so it does not matter which of them the
    // feed sends first or how many follow one click.
    for (auto signal : {&MarketFeed::watchIndicesChanged, &MarketFeed::stockSearchResultsChanged,
                        &MarketFeed::isSearchingStocksChanged})
        connect(&market, signal, this, &IndexSettingsView::refresh);
    // Runs last, since it writes to widgets created above and shows or hides row lists that must
    // already have a parent; a list shown without one would open as its own window.
    refresh();
}

IndexSettingsView::~IndexSettingsView() = default;

// Takes one snapshot of the sections from the feed and writes it to the widgets. It only reads the
// store, and the rows are set quietly, so it cannot set off another toggle.
void IndexSettingsView::refresh()
{
    const IndexSettingsSheet::Sections sections = IndexSettingsSheet::sections(m_store.market());
    m_selectedHeader->setText(sections.selectedHeader);
    m_emptyNote->setVisible(sections.selected.isEmpty());
    m_selected->setRows(sections.selected);
    m_searching->setVisible(sections.isSearching);
    m_hits->setRows(sections.searchHits);
    for (qsizetype i = 0; i < m_groups.size() && i < sections.catalogue.size(); ++i)
        m_groups[i]->setRows(sections.catalogue[i].rows);
    // Once the list has laid its rows out.
    QMetaObject::invokeMethod(this, &IndexSettingsView::fitListToWholeRows, Qt::QueuedConnection);
}

// Collects the widgets whose edges may end the visible part and passes them on with the greatest
// height allowed. That height is what lies below the scroll area's top, less the band: with the
// top at 56 in a sheet 580 high, 580 - 56 - 12 = 512.
void IndexSettingsView::fitListToWholeRows()
{
    // The rows of each list of indices, and every other item on its own.
    QList<QWidget *> rows;
    for (QWidget *child : m_column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // IndexRowList carries no Q_OBJECT macro, so qobject_cast cannot be used on it;
        // dynamic_cast tells it from the headers, notes and the search field.
        if (dynamic_cast<IndexRowList *>(child))
            rows += child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        else
            rows.append(child);
    }
    KitScrollArea::fitToWholeRows(m_scroll, rows, height() - m_scroll->y() - listBottomBand);
}

// Only watches: the event goes on to the base class whatever its kind, so the column still handles
// its own resize.
bool IndexSettingsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_column && event->type() == QEvent::Resize)
        fitListToWholeRows();
    return SheetPage::eventFilter(watched, event);
}

// The fit depends on the scroll area's position in the sheet, which is settled only once the
// layout has run, so the fit is repeated when the sheet appears.
void IndexSettingsView::showEvent(QShowEvent *event)
{
    SheetPage::showEvent(event);
    fitListToWholeRows();
}

void IndexSettingsView::resizeEvent(QResizeEvent *event)
{
    SheetPage::resizeEvent(event);
    fitListToWholeRows();
}


void IndexSettingsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.07f, 0.08f, 0.10f));
}
