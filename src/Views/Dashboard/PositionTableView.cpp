/*
 * Lays out a table of holdings on one sheet that scrolls sideways: a header band, and below it
 * either the rows or the empty state. New metrics and row models are stored in members first, and
 * the list's fill callback reads them from there, so a refill must come after the store. Placement
 * ends in relayout(), which runs after a layout change, a resize or the scroller's sheetResized.
 * Button requests from a row are passed on as the table's own signals, which openSheetsOf() ties
 * to the editors.
 */
#include "Views/Dashboard/PositionTableView.h"

#include "ViewModels/Shared/MainViewSheets.h"

#include "Views/Dashboard/LazyRowList.h"
#include "Views/Dashboard/PositionRowView.h"
#include "Views/Dashboard/SidewaysScroller.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/KitPainting.h"

#include <QPainter>

#include <cmath>

namespace Row = PositionRow;

PositionTableHeader::PositionTableHeader(const Style &style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    for (int i = 0; i < Row::columnCount; ++i) {
        auto *title = new FittedLabel(QString(), this);
        title->setFont(KitPainting::pixelFont(font(), style.fontPixels, QFont::Medium));
        title->setColor(style.text);
        m_titles.append(title);
    }
    // All titles must exist by now, because setMetrics() indexes one per column. These starting
    // metrics also give the header its fixed size before an owner sets others.
    setMetrics(Row::full(150, 260));
}

void PositionTableHeader::setMetrics(const Row::Metrics &metrics)
{
    m_metrics = metrics;
    // value() yields an empty text for a column without a title, so a short title list is allowed.
    for (int i = 0; i < Row::columnCount; ++i)
        m_titles[i]->setText(metrics.titles.value(i));
    relayout();
}

// Null takes the control away, and the chart title then gets its whole column width back.
void PositionTableHeader::setChartAccessory(QWidget *accessory)
{
    m_accessory = accessory;
    if (accessory)
        accessory->setParent(this);
    relayout();
}

void PositionTableHeader::relayout()
{
    // Rounded up so that a fractional last column is not cut: a content width of 640.2 gives 641
    // pixels. The table reads this fixed height back to place its rows.
    setFixedSize(int(std::ceil(Row::contentWidth(m_metrics))), int(m_style.height));
    const auto lefts = Row::columnLefts(m_metrics);
    const int h = int(m_style.height);
    for (int i = 0; i < Row::columnCount; ++i) {
        FittedLabel *title = m_titles[i];
        const int titleHeight = title->sizeHint().height();
        const int width = int(Row::columnWidth(m_metrics, Row::Column(i)));
        // The chart's title leaves room for its control.
        const int shown = i == int(Row::Column::chart) && m_accessory ? std::min(width, title->sizeHint().width()) : width;
        title->setGeometry(int(std::round(lefts[size_t(i)])), (h - titleHeight) / 2, shown, titleHeight);
    }
    if (m_accessory) {
        // right() is the last pixel inside the title, hence the + 1 before the gap of 8. With the
        // chart column at 200, 150 wide, and a title 40 wide, the control starts at 248 and may
        // take at most 102 pixels; with no room left its width is 0, not negative.
        const QRect chartTitle = m_titles[int(Row::Column::chart)]->geometry();
        const QSize size = m_accessory->sizeHint();
        const int x = chartTitle.right() + 1 + 8;
        const int room = int(std::round(lefts[size_t(Row::Column::chart)] + m_metrics.chartWidth)) - x;
        m_accessory->setGeometry(x, (h - size.height()) / 2, std::min(size.width(), std::max(0, room)), size.height());
    }
}

void PositionTableHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_style.fill);
}

PositionTableView::PositionTableView(const Style &style, QWidget *emptyState, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_scroller = new SidewaysScroller(style.showsHorizontalScrollBar, this);
    m_sheet = m_scroller->sheet();
    // relayout() uses the header, the list and the empty state, so the sheet must not be resized
    // before all three are created below.
    connect(m_scroller, &SidewaysScroller::sheetResized, this, &PositionTableView::relayout);

    m_header = new PositionTableHeader(style.header, m_sheet);
    m_list = new LazyRowList(
        [this](const QUuid &, QWidget *parent) {
            auto *row = new PositionRowView(parent);
            connect(row, &PositionRowView::editRequested, this, &PositionTableView::editRequested);
            connect(row, &PositionRowView::priceAlertRequested, this, &PositionTableView::priceAlertRequested);
            return row;
        },
        [this](QWidget *widget, const QUuid &key) {
            // Runs whenever the list fills a row. Metrics and model come from the members at that
            // moment; a key without a model leaves the row's model as it was.
            auto *row = static_cast<PositionRowView *>(widget);
            row->setMetrics(m_metrics);
            if (const auto found = m_rows.constFind(key); found != m_rows.cend())
                row->setRow(*found);
        },
        m_sheet);
    m_empty = emptyState;
    m_empty->setParent(m_sheet);
    m_empty->hide();
}

void PositionTableView::setTableLayout(const Row::Metrics &metrics, double tableWidth)
{
    const bool changed = metrics != m_metrics || tableWidth != m_tableWidth;
    m_metrics = metrics;
    m_tableWidth = tableWidth;
    if (!changed)
        return;
    // The metrics are already stored here, since refill() hands m_metrics to the rows. The closing
    // relayout() is needed because setTableWidth() announces only a changed sheet size, while new
    // metrics can move the band on a sheet of the same size.
    m_header->setMetrics(metrics);
    m_list->refill();
    m_scroller->setTableWidth(tableWidth);
    relayout();
}

// The models go into the hash before the list gets its keys, because filling a row looks its model
// up there. If two rows share an id, the later model stands for both.
void PositionTableView::setRows(const QList<Row::Row> &rows)
{
    QList<QUuid> keys;
    keys.reserve(rows.size());
    m_rows.clear();
    for (const Row::Row &row : rows) {
        keys.append(row.id);
        m_rows.insert(row.id, row);
    }
    m_list->setKeys(keys);
    m_list->refill();
    const bool empty = rows.isEmpty();
    // isHidden() reads the widget's own flag, so this also works before the table is on screen.
    // The condition holds only when the state must flip: hidden with no rows, or shown with some.
    if (m_empty->isHidden() != !empty) {
        m_empty->setVisible(empty);
        m_list->setVisible(!empty);
    }
}

void PositionTableView::openSheetsOf(MainViewSheets &sheets)
{
    // The sheets are captured by reference and must outlive this table. Each call adds
    // connections, so call it once.
    connect(this, &PositionTableView::editRequested, this,
            [&sheets](const Position &position) { sheets.setEditingPosition(position); });
    connect(this, &PositionTableView::priceAlertRequested, this,
            [&sheets](const Position &position) { sheets.setPriceAlertEditingPosition(position); });
}

PositionRowView *PositionTableView::rowView(const QUuid &id) const
{
    return static_cast<PositionRowView *>(m_list->row(id));
}

QList<PositionRowView *> PositionTableView::rowViews() const
{
    QList<PositionRowView *> out;
    for (QWidget *row : m_list->builtRows())
        out.append(static_cast<PositionRowView *>(row));
    return out;
}

void PositionTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroller->setGeometry(rect());
    // Called directly as well, since the sheet may keep its size and then sends no signal.
    relayout();
}

void PositionTableView::relayout()
{
    const int height = m_sheet->height();
    const int width = m_sheet->width();
    const int headerHeight = m_header->height();
    const Row::Band band = Row::tableBand(width, Row::contentWidth(m_metrics));
    m_header->move(band.left, 0);
    // The rows and their dividers keep to the header's edges, whatever the
    // list's own scroll bar takes from its width.
    LazyRowList::Style rows;
    rows.rowHeight = m_metrics.height;
    rows.divider = m_style.divider;
    rows.band = std::pair{double(band.left), double(band.width)};
    m_list->setRowStyle(rows);
    const QRect below(0, headerHeight, width, std::max(0, height - headerHeight));
    if (m_list->geometry() != below)
        m_list->setGeometry(below);
    // The empty state keeps its minimum height even in a low place: a sheet 200 high under a
    // header of 36 leaves 164, yet it gets 240 and is clipped at the sheet's edge.
    const QRect empty(0, headerHeight, width, std::max(below.height(), int(m_style.emptyStateMinimumHeight)));
    if (m_empty->geometry() != empty)
        m_empty->setGeometry(empty);
}
