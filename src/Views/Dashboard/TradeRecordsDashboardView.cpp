/*
 * Shows the trade records under an action bar, as a header and lazily built rows on a sheet that
 * scrolls sideways, or an empty state when there are none. Changes in the store, the preferences
 * and the pet mark parts, and apply() rebuilds just the parts it is given: it turns records into
 * row models kept by id, and the list's fill callback hands them to the rows. A row paints its
 * cells itself and has one child, the edit button. Placement runs from relayout() to the scroller,
 * whose sheetResized leads to layOutSheet(). Header and rows take their columns from the same
 * spans, so they line up as long as both are as wide as the sheet.
 */
#include "Views/Dashboard/TradeRecordsDashboardView.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/Palette.h"
#include "Store/PetStore.h"
#include "Views/Dashboard/DashboardAccessibility.h"
#include "Views/Dashboard/DashboardEmptyState.h"
#include "Views/Dashboard/LazyRowList.h"
#include "Views/Dashboard/SidewaysScroller.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/PillButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QPaintEvent>
#include <QTextLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
namespace Table = TradeRecordTable;
using KitPainting::white;

namespace {

// Up to `maxLines` wrapped lines in the box, the last one cut with an ellipsis
// when more would follow; vertically centred. 0 lines: as many as fit.
void paintWrapped(QPainter &painter, const QRectF &box, const QString &text, const QFont &font, int maxLines)
{
    const QFontMetricsF metrics(font);
    // At least one line is shown, even in a box lower than a line. A box 40 high with a spacing of
    // 14 holds 2 lines, so a limit of 3 gives 2, and so does a limit of 0.
    const int fitting = std::max(1, int(std::floor(box.height() / metrics.lineSpacing())));
    const int lines = maxLines > 0 ? std::min(maxLines, fitting) : fitting;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line breaks, so it must be set before the line's start and
        // length are read.
        line.setLineWidth(box.width());
        // The last allowed line is given all the remaining text. elidedText() returns it whole if
        // it fits, so an ellipsis appears only when something is cut.
        if (i == lines - 1)
            shown.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width()));
        else
            shown.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    painter.setFont(font);
    // Centres the lines actually found, not the number allowed: two lines of 14 in a box 54 high
    // start 13 below its top.
    double y = box.center().y() - shown.size() * metrics.lineSpacing() / 2;
    for (const QString &line : shown) {
        // Wrapping leaves the space at which a line broke on its end, hence trimmed().
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.trimmed());
        y += metrics.lineSpacing();
    }
}

} // namespace

TradeRecordRowView::TradeRecordRowView(QWidget *parent)
    : QWidget(parent)
{
    DashboardAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    m_edit = new PillButton(u"pencil"_s, Table::editTitle(), this);
    PillButton::Style style;
    style.height = Table::editButtonHeight;
    style.horizontalPadding = 0;
    style.fontPixels = 10;
    style.iconSide = 10;
    style.text = white(0.72);
    style.fillTop = style.fillBottom = white(0.055);
    style.outline = white(0.075);
    m_edit->setStyle(style);
    m_edit->setToolTip(Table::editTooltip());
    m_edit->setFixedSize(int(Table::editButtonWidth), int(Table::editButtonHeight));
    // Reads m_row at the time of the click, so a row that was given another model asks for the
    // record it shows now.
    connect(m_edit, &QAbstractButton::clicked, this, [this] { emit editRequested(m_row.record); });
    setFixedHeight(int(Table::rowHeight));
}

void TradeRecordRowView::setRow(const Table::Row &row)
{
    if (row == m_row)
        return;
    m_row = row;
    // A changed name is announced to assistive technology, so it is set only when it differs.
    if (accessibleName() != row.accessibleName)
        setAccessibleName(row.accessibleName);
    update();
}

void TradeRecordRowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // value() gives an empty span rather than failing if the action column has none. A button 44
    // wide in a column at 900, 60 wide, lands at 908.
    const auto [x, w] = Table::columnSpans(width()).value(Table::actionColumn);
    m_edit->move(int(std::round(x + (w - Table::editButtonWidth) / 2)), int((height() - Table::editButtonHeight) / 2));
}

void TradeRecordRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The same function places the header's titles for the sheet's width. The column numbers used
    // below must follow the order of Table::columns(), and each needs a span, as box() indexes
    // without a check.
    const QList<std::pair<double, double>> spans = Table::columnSpans(width());
    const double h = height();
    const QFont plain = KitPainting::pixelFont(font(), 11, QFont::Medium);
    auto box = [&spans, h](int column) { return QRectF(spans[column].first, 0, spans[column].second, h); };
    // One line, cut with an ellipsis at the column's width; the pen takes the colour the row model
    // chose for the cell.
    auto single = [&](int column, const Table::Cell &cell) {
        painter.setPen(cell.color);
        painter.setFont(plain);
        const QRectF b = box(column);
        const QString text = QFontMetricsF(plain).elidedText(cell.text, Qt::ElideRight, b.width());
        painter.drawText(b, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    };
    auto wrapped = [&](int column, const Table::Cell &cell, int lines) {
        painter.setPen(cell.color);
        paintWrapped(painter, box(column), cell.text, plain, lines);
    };
    single(0, m_row.date);
    single(1, m_row.type);
    single(2, m_row.category);

    // Name above its code.
    const QRectF nameBox = box(3);
    const QFont nameFont = KitPainting::pixelFont(font(), 12, QFont::DemiBold);
    const QFont codeFont = KitPainting::monospacedPixelFont(9, QFont::Medium);
    const double nameHeight = QFontMetricsF(nameFont).height();
    // Includes the gap of 2 between name and code, which is taken off again when the code is
    // drawn. In a row 60 high, a name of 16 and a code of 11 make a block of 29: the name starts
    // at 15.5 and the code at 33.5. Without a symbol the name is centred alone, at 22.
    const double codeHeight = m_row.symbol.isEmpty() ? 0 : QFontMetricsF(codeFont).height() + 2;
    double y = nameBox.center().y() - (nameHeight + codeHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(white(0.86));
    painter.drawText(QRectF(nameBox.left(), y, nameBox.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(m_row.name, Qt::ElideRight, nameBox.width()));
    if (!m_row.symbol.isEmpty()) {
        painter.setFont(codeFont);
        painter.setPen(white(0.34));
        painter.drawText(QRectF(nameBox.left(), y + nameHeight + 2, nameBox.width(), codeHeight - 2),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(codeFont).elidedText(m_row.symbol, Qt::ElideRight, nameBox.width()));
    }

    // Reasons stop at reasonLines, or sooner if the row's height holds fewer.
    wrapped(4, m_row.entryReasons, Table::reasonLines);
    wrapped(5, m_row.exitReasons, Table::reasonLines);
    single(6, m_row.buyPrice);
    single(7, m_row.sellPrice);
    single(8, m_row.quantity);
    single(9, m_row.profit);
    // The note has no line limit of its own: as many lines as the row holds.
    wrapped(Table::noteColumn, m_row.note, 0);
}

TradeRecordsDashboardView::TradeRecordsDashboardView(MainViewModel &view, QWidget *parent)
    : DashboardPlace(view, u"tradeRecordsDashboard"_s, u"交易记录"_s, parent)
{

    m_new = new PillButton(u"plus"_s, Table::newRecordTitle(), this);
    PillButton::Style style;
    style.height = 30;
    style.horizontalPadding = 13;
    style.fontPixels = 10;
    const QColor green = Palette::tradeActionGreen();
    style.fillTop = style.fillBottom = KitPainting::faded(green, 0.24);
    style.outline = KitPainting::faded(green, 0.48);
    m_new->setStyle(style);
    m_new->setToolTip(Table::newRecordTitle());

    m_scroller = new SidewaysScroller(true, this);
    // Set before sheetResized is connected. Setting the width can resize the sheet and send the
    // signal, and layOutSheet() would then reach for a header, list and empty state that do not
    // exist yet.
    m_scroller->setTableWidth(minimumTableWidth());
    m_sheet = m_scroller->sheet();
    connect(m_scroller, &SidewaysScroller::sheetResized, this, &TradeRecordsDashboardView::layOutSheet);
    // The empty state lies on the scrolling sheet, so it must be moved on every scroll step to
    // stay in view.
    connect(m_scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TradeRecordsDashboardView::placeEmptyState);

    m_header = new QWidget(m_sheet);
    m_header->setAttribute(Qt::WA_TranslucentBackground);
    m_header->setFixedHeight(int(Table::headerHeight));
    // The titles keep the order of the columns, since layOutSheet() pairs them with the spans by
    // index.
    for (const Table::Column &column : Table::columns()) {
        auto *title = new FittedLabel(column.title, m_header);
        title->setFont(KitPainting::pixelFont(font(), 10, QFont::Medium));
        title->setColor(white(0.38));
        title->setAlignment(column.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        m_titles.append(title);
    }

    // Captured by reference in the callbacks below, so the sheets must outlive this view and its
    // rows.
    MainViewSheets &sheets = view.sheets();
    m_list = new LazyRowList(
        [&sheets](const QUuid &, QWidget *parent) {
            auto *row = new TradeRecordRowView(parent);
            connect(row, &TradeRecordRowView::editRequested, row,
                    [&sheets](const TradeRecord &record) { sheets.setEditingTradeRecord(record); });
            return row;
        },
        [this](QWidget *widget, const QUuid &key) {
            auto *row = static_cast<TradeRecordRowView *>(widget);
            // The width is fixed at fill time, which is why a changed sheet width has to be
            // followed by a refill. A key without a model keeps the row's earlier content.
            row->setFixedWidth(m_sheet->width());
            if (const auto found = m_rows.constFind(key); found != m_rows.cend())
                row->setRow(*found);
        },
        m_sheet);
    LazyRowList::Style rows;
    rows.rowHeight = Table::rowHeight;
    rows.dividerInset = Table::horizontalPadding;
    m_list->setRowStyle(rows);
    // The document symbol in the pet's mood colour.
    m_empty = new DashboardEmptyState({u"doc.text.fill"_s, Table::emptyTitle(), Table::emptyDetail(), QFont::Medium, 5},
                                      m_sheet);
    m_empty->setObjectName(u"tradeRecordsEmptyState"_s);

    connect(m_new, &QAbstractButton::clicked, this, [&sheets] { sheets.setShowingTradeRecordEditor(true); });
    connect(&view.store().holdings(), &Holdings::tradeRecordsChanged, this, marking(rowsPart));
    // Row models carry their colours, worked out with the market palette, so a new price colour
    // style means building them again.
    connect(&view.store().preferences(), &Preferences::priceColorStyleChanged, this, marking(rowsPart | moodPart));
    // Only the empty state's symbol follows the pet's mood.
    connect(&view, &MainViewModel::petChanged, this, marking(moodPart));
    // The first fill, made directly. It touches both the list and the empty state and so has to
    // come after they are created.
    apply(rowsPart | moodPart);
}

double TradeRecordsDashboardView::minimumTableWidth()
{
    return Table::leastTableWidth();
}

TradeRecordRowView *TradeRecordsDashboardView::rowView(const QUuid &id) const
{
    return static_cast<TradeRecordRowView *>(m_list->row(id));
}

QList<TradeRecordRowView *> TradeRecordsDashboardView::rowViews() const
{
    QList<TradeRecordRowView *> out;
    for (QWidget *row : m_list->builtRows())
        out.append(static_cast<TradeRecordRowView *>(row));
    return out;
}

// The argument is a set of bit flags. A mood change alone recolours the symbol and leaves the rows
// untouched.
void TradeRecordsDashboardView::apply(int parts)
{
    if (parts & moodPart)
        m_empty->setAccent(m_view.moodColor());
    if (!(parts & rowsPart))
        return;
    const MarketColorPalette palette = m_view.marketPalette();
    const QList<TradeRecord> &records = m_view.store().holdings().tradeRecords();
    QList<QUuid> keys;
    // The hash is rebuilt before the list gets its keys, because filling a row looks its model up
    // here. The keys follow the order in which the store holds the records.
    m_rows.clear();
    for (const TradeRecord &record : records) {
        keys.append(record.id);
        m_rows.insert(record.id, Table::row(record, palette));
    }
    m_list->setKeys(keys);
    m_list->refill();
    const bool empty = records.isEmpty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

void TradeRecordsDashboardView::relayout()
{
    const int bar = int(Table::actionBarHeight);
    const QSize button = m_new->sizeHint();
    m_new->setGeometry(width() - int(Table::horizontalPadding) - button.width(), (bar - button.height()) / 2,
                       button.width(), button.height());
    // One pixel is left free between the bar and the table for the line drawn in paintOver(): a
    // bar of 44 puts the table at 45. A window lower than the bar gives height 0.
    m_scroller->setGeometry(0, bar + 1, width(), std::max(0, height() - bar - 1));
    // Needed even when the sheet keeps its size. Widening the window from 600 to 700 over a table
    // 1000 wide sends no sheetResized, yet more of the table shows and the centre moves.
    placeEmptyState();
}

void TradeRecordsDashboardView::layOutSheet()
{
    const int sheetWidth = m_sheet->width();
    const int sheetHeight = m_sheet->height();
    m_header->setGeometry(0, 0, sheetWidth, int(Table::headerHeight));
    // One span is needed per title, since the loop indexes them without a check.
    const QList<std::pair<double, double>> spans = Table::columnSpans(sheetWidth);
    for (qsizetype i = 0; i < m_titles.size(); ++i) {
        const int titleHeight = m_titles[i]->sizeHint().height();
        m_titles[i]->setGeometry(int(std::round(spans[i].first)), (int(Table::headerHeight) - titleHeight) / 2,
                                 int(std::round(spans[i].second)), titleHeight);
    }
    const QRect below(0, int(Table::headerHeight), sheetWidth, std::max(0, sheetHeight - int(Table::headerHeight)));
    m_list->setGeometry(below);
    placeEmptyState();
    // Rows are as wide as the sheet.
    m_list->refill();
}

void TradeRecordsDashboardView::placeEmptyState()
{
    // Centred in what the window shows of the table, not on its whole scrolling width.
    const int shown = std::min(m_sheet->width(), m_scroller->viewport()->width());
    // The scroll value can lie beyond the sheet's end while sizes are changing. With a sheet of
    // 1000 and 600 shown, a value of 450 is held at 400. As shown never exceeds the sheet's width,
    // the upper bound is not negative, which std::clamp requires.
    const int left = std::clamp(m_scroller->horizontalScrollBar()->value(), 0, m_sheet->width() - shown);
    m_empty->setGeometry(left, int(Table::headerHeight), shown,
                         std::max(0, m_sheet->height() - int(Table::headerHeight)));
}

// The header's band is painted here across the view's own width and not on the sheet, so it stays
// put while the titles move sideways.
void TradeRecordsDashboardView::paintOver(QPainter &painter, const QRegion &)
{
    const int bar = int(Table::actionBarHeight);
    painter.fillRect(QRect(0, 0, width(), bar), QColor::fromRgbF(0, 0, 0, 0.08f));
    painter.fillRect(QRect(0, bar, width(), 1), white(0.045));
    // The header's band, under the header as it scrolls.
    const QRect header(m_scroller->geometry().topLeft(), QSize(width(), int(Table::headerHeight)));
    painter.fillRect(header, QColor::fromRgbF(0, 0, 0, 0.14f));
}
