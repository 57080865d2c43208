#include "Views/Dashboard/DashboardPlaceholders.h"

#include "Foundation/Clock.h"
#include "MainView/IntradaySessionPicker.h"
#include "MainView/MainViewModel.h"
#include "Store/PetStore.h"
#include "Views/Dashboard/AnimatedMarketValueView.h"
#include "Views/Dashboard/DashboardSlots.h"
#include "Views/Dashboard/InteractivePositionSparklineView.h"
#include "Views/Dashboard/IntradaySessionPickerView.h"
#include "Views/Dashboard/SessionTagView.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/KitPainting.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using KitPainting::white;

namespace {

// Makes the small translucent white line of text used for the notes and for the trade count.
FittedLabel *note(const QString &text, int pixels, double opacity, QWidget *parent)
{
    auto *label = new FittedLabel(text, parent);
    label->setFont(KitPainting::pixelFont(label->font(), pixels, QFont::Medium));
    label->setColor(white(opacity));
    label->setMinimumScale(0.8);
    return label;
}

// A stand-in's see-through column under its object name (tests find places by it).
QVBoxLayout *placeColumn(QWidget *place, const QString &name, const QMargins &margins, int spacing)
{
    place->setAttribute(Qt::WA_TranslucentBackground);
    place->setObjectName(name);
    auto *column = new QVBoxLayout(place);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

// Wraps the content in a scroll area that paints no background. Scroller, viewport and content are
// separate widgets, so each has to be made see-through by itself.
QScrollArea *transparentScroller(QWidget *content, QWidget *parent)
{
    auto *scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which matters because there is no horizontal
    // scroll bar to reach anything beyond it.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setAttribute(Qt::WA_TranslucentBackground);
    scroller->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership here, so the caller may create the content without a parent.
    scroller->setWidget(content);
    // setWidget() turns the content's background on; the panel shows through instead.
    content->setAutoFillBackground(false);
    return scroller;
}

} // namespace

// Sets up the views of one row, still empty until setRow(). Name and tag have fixed widths, and
// the price and change cells take theirs from the style they are given, so the columns line up
// from row to row.
MarketPreviewRow::MarketPreviewRow(bool compact, QWidget *parent)
    : QWidget(parent)
    , m_compact(compact)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(compact ? 8 : 12);
    m_name = new FittedLabel(QString(), this);
    m_name->setFont(KitPainting::pixelFont(font(), compact ? 11 : 13, QFont::DemiBold));
    m_name->setColor(white(0.9));
    m_name->setMinimumScale(0.8);
    m_name->setFixedWidth(compact ? 84 : 120);
    m_tag = new SessionTagView(this);
    m_tag->setFixedWidth(compact ? 46 : 54);
    m_price = new AnimatedMarketValueView(this);
    m_change = new AnimatedMarketValueView(this);
    m_chart = new InteractivePositionSparklineView(this);
    m_chart->setFixedHeight(compact ? 58 : 64);
    row->addWidget(m_name);
    row->addWidget(m_tag);
    row->addWidget(m_price);
    row->addWidget(m_change);
    // Only the chart stretches; it takes the width the other columns leave.
    row->addWidget(m_chart, 1);
}

// Fills the row, new or reused. It may be called at every refresh: the price and change cells
// compare what they get with what they hold and repaint only on a difference.
void MarketPreviewRow::setRow(const MarketPreview::Row &row, const MarketColorPalette &palette)
{
    m_name->setText(row.name);
    m_tag->setLook(row.tag);
    const QColor base = white(0.9);
    // The compact flag picks the cell styles here as it picked the fonts and widths in the
    // constructor, so the two must agree. The price starts from neutral white, the change from the
    // row's own colour.
    if (m_compact) {
        m_price->set(row.priceText, row.price, AnimatedMarketValue::peekPrice(64, base, palette.gain, palette.loss));
        m_change->set(row.changeText, row.change,
                      AnimatedMarketValue::peekChange(60, row.changeColor, palette.gain, palette.loss, row.hasDisplayableChange));
    } else {
        m_price->set(row.priceText, row.price, AnimatedMarketValue::marketPrice(84, base, palette.gain, palette.loss));
        m_change->set(row.changeText, row.change,
                      AnimatedMarketValue::marketChange(84, row.changeColor, palette.gain, palette.loss, row.hasDisplayableChange));
    }
    m_chart->setInput(row.chart);
    setAccessibleName(row.name);
}

MarketPreviewList::MarketPreviewList(MainViewModel &model, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_compact(compact)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *content = new QWidget;
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 6, 0);
    m_rows->setSpacing(compact ? 4 : 8);
    // The stretch stays last and holds a short list at the top; refresh() inserts its rows before
    // it.
    m_rows->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(transparentScroller(content, this));
    connect(&model, &MainViewModel::positionsChanged, this, &MarketPreviewList::refresh);
    refresh();
}

// Returns the row widgets in the order shown.
QList<MarketPreviewRow *> MarketPreviewList::rows() const
{
    QList<MarketPreviewRow *> out;
    for (int i = 0; i < m_rows->count(); ++i) {
        // The stretch has no widget, and casting its null pointer gives null, so it is skipped.
        if (auto *row = qobject_cast<MarketPreviewRow *>(m_rows->itemAt(i)->widget()))
            out.append(row);
    }
    return out;
}

// Rebuilds the list while keeping the widgets of positions that are still there, so their cells
// can animate from the old value to the new. If A and B are shown and the new rows are B and C, B
// moves to index 0, C is created at index 1, and A is left over and deleted.
void MarketPreviewList::refresh()
{
    const MarketColorPalette palette = m_model.marketPalette();
    const QList<MarketPreview::Row> rows = MarketPreview::rows(m_model.store(), palette, m_compact, Clock::current().now());
    QHash<QUuid, MarketPreviewRow *> kept;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // take() also removes the entry, so whatever remains in m_byID after the loop has no row
        // any more. The ids must be unique, since the map holds one widget for each.
        MarketPreviewRow *widget = m_byID.take(rows[i].id);
        if (widget)
            m_rows->removeWidget(widget);
        else
            widget = new MarketPreviewRow(m_compact);
        // Inserting also gives a new row its parent, the scrolled content.
        m_rows->insertWidget(int(i), widget);
        widget->setRow(rows[i], palette);
        kept.insert(rows[i].id, widget);
    }
    // Deleting a widget takes it out of the layout too. The map is left with dangling pointers,
    // which the next line replaces.
    qDeleteAll(m_byID);
    m_byID = std::move(kept);
}

MarketTabPlaceholder::MarketTabPlaceholder(MainViewModel &model, QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = placeColumn(this, u"marketDashboard"_s, {20, 14, 20, 16}, 10);
    column->addWidget(note(u"指数卡片与完整的持仓行情表将在后续版本提供"_s, 10, 0.34, this));
    // The list refreshes itself, so this place needs no connection of its own.
    column->addWidget(new MarketPreviewList(model, false, this), 1);
}

PeekDashboardPlaceholder::PeekDashboardPlaceholder(MainViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout *column = placeColumn(this, u"peekMarketDashboard"_s, {12, 10, 12, 12}, 8);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(note(u"分时"_s, 9, 0.42, this));
    m_picker = new IntradaySessionPickerView(model.store(), this);
    header->addWidget(m_picker);
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(note(u"小窗持仓表将在后续版本提供"_s, 9, 0.3, this));
    column->addWidget(new MarketPreviewList(model, true, this), 1);
    connect(&model, &MainViewModel::positionsChanged, this, &PeekDashboardPlaceholder::refresh);
    refresh();
}

void PeekDashboardPlaceholder::refresh()
{
    // The picker is hidden rather than removed, so it can come back when the positions change.
    m_picker->setVisible(IntradaySessionPicker::showsFor(m_model.store().holdings().positions()));
}

TradeRecordsPlaceholder::TradeRecordsPlaceholder(MainViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout *column = placeColumn(this, u"tradeRecordsDashboard"_s, {20, 14, 20, 16}, 6);
    column->addWidget(note(u"交易记录表将在后续版本提供"_s, 10, 0.34, this));
    // The label starts empty; refresh() at the end of the constructor fills it.
    m_count = note(QString(), 12, 0.7, this);
    column->addWidget(m_count);
    column->addStretch(1);
    // The count depends on the trade records alone, so it listens to the holdings and not to
    // positionsChanged.
    connect(&model.store().holdings(), &Holdings::tradeRecordsChanged, this, &TradeRecordsPlaceholder::refresh);
    refresh();
}

void TradeRecordsPlaceholder::refresh()
{
    m_count->setText(u"本机已记录 "_s + QString::number(m_model.store().holdings().tradeRecords().size()) + u" 笔交易"_s);
}

DashboardSlots DashboardSlots::defaults()
{
    // The factories are matched to the struct's fields by position, so their order must follow its
    // declaration. Each place belongs to the parent it is given.
    return {
        [](MainViewModel &model, QWidget *parent) { return new MarketTabPlaceholder(model, parent); },
        [](MainViewModel &model, QWidget *parent) { return new TradeRecordsPlaceholder(model, parent); },
        [](MainViewModel &model, QWidget *parent) { return new PeekDashboardPlaceholder(model, parent); },
    };
}
