/*
 * Shows the current holdings as a short scrolling list of painted rows, rebuilt whole from the
 * store each time. Every path ends in refresh(): the constructor, prepareToShow() before a
 * showing, and the model's positionsChanged signal while the card is visible. It discards the old
 * rows, makes new ones with their colour already chosen, then sets the list height, scroll bar and
 * hint from the number of rows. A row keeps its own copy of its data, so painting never goes back
 * to the store.
 */
#include "Views/Compact/CompactPositionsCard.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "Store/PetStore.h"
#include "Views/Kit/KitPainting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The colour goes into the label's own palette as white at the given opacity, so neither the
// parent's palette nor a style sheet is needed.
QLabel *textLabel(const QString &text, int pixels, QFont::Weight weight, double whiteOpacity, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(KitPainting::pixelFont(label->font(), pixels, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(1, 1, 1, float(whiteOpacity)));
    label->setPalette(palette);
    return label;
}

} // namespace

PositionsCardRowView::PositionsCardRowView(const PositionsCard::Row &row, const QColor &changeColour, QWidget *parent)
    : QWidget(parent)
    , m_row(row)
    , m_changeColour(changeColour)
{
    setFixedHeight(PositionsCard::rowHeight);
    setAccessibleName(row.accessibleText);
}

// The change is measured first because it is always drawn in full, and the name gets what is left.
// In a row 144 px wide with a change of 40 px, the name has 144 - 40 - 10 = 94 px.
void PositionsCardRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont changeFont = KitPainting::pixelFont(font(), 11, QFont::Bold);
    const int changeWidth = QFontMetrics(changeFont).horizontalAdvance(m_row.changeText);
    painter.setFont(changeFont);
    painter.setPen(m_changeColour);
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, m_row.changeText);
    // Ten pixels between name and change; a long name is cut off.
    const QFont nameFont = KitPainting::pixelFont(font(), 11, QFont::Medium);
    // Never below zero, even when the change alone fills the row.
    const int nameWidth = std::max(0, width() - changeWidth - 10);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, nameWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(m_row.name, Qt::ElideRight, nameWidth));
}

CompactPositionsCard::CompactPositionsCard(MainViewModel &model, QWidget *owner)
    : PopoverCard(u"核心仓位"_s, cardWidth, 12, 7, 0.18, 0.58, owner)
    , m_model(model)
{
    setObjectName(u"compactPositionsCard"_s);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(textLabel(u"核心仓位"_s, 10, QFont::DemiBold, 0.72, this));
    header->addStretch(1);
    m_hint = textLabel(u"⇅"_s, 9, QFont::Medium, 0.42, this);
    m_hint->setToolTip(u"上下滚动查看更多仓位"_s);
    m_hint->setAccessibleName(u"上下滚动查看更多仓位"_s);
    header->addWidget(m_hint);
    cardLayout()->addLayout(header);

    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The card's width less the 12 px given to the base class, once for each side: 168 - 24 = 144
    // px.
    m_list = addList(cardWidth - 2 * 12, u"持仓列表"_s, m_rows);

    // A hidden card skips the work; prepareToShow() catches up on whatever changed meanwhile.
    connect(&model, &MainViewModel::positionsChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    refresh();
}

QList<PositionsCardRowView *> CompactPositionsCard::rowViews() const
{
    return m_rows->findChildren<PositionsCardRowView *>(Qt::FindDirectChildrenOnly);
}

void CompactPositionsCard::prepareToShow()
{
    refresh();
    // Every showing starts at the largest holdings.
    m_list->verticalScrollBar()->setValue(0);
}

void CompactPositionsCard::refresh()
{
    // takeAt() hands over the layout item but not its widget, so both are deleted. The stretch at
    // the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The label was deleted with the rows above, so the pointer must not outlive it.
    m_empty = nullptr;
    const QList<PositionsCard::Row> rows = PositionsCard::rows(m_model.store());
    const MarketColorPalette palette = MarketColorPalette::of(m_model.store().preferences().priceColorStyle());
    if (rows.isEmpty()) {
        m_empty = textLabel(u"暂无持仓"_s, 10, QFont::Normal, 0.45, m_rows);
        m_empty->setFixedHeight(PositionsCard::rowHeight);
        m_rowsLayout->addWidget(m_empty);
    }
    for (const PositionsCard::Row &row : rows)
        m_rowsLayout->addWidget(new PositionsCardRowView(row, palette.color(row.change), m_rows));
    // Takes up spare height, so the rows stay together at the top.
    m_rowsLayout->addStretch(1);
    m_list->setFixedHeight(PositionsCard::listHeight(rows.size()));
    const bool scrolls = PositionsCard::showsScrollHint(rows.size());
    m_hint->setVisible(scrolls);
    m_list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Keeps the row contents clear of the scroll bar, only when there can be one.
    m_rowsLayout->setContentsMargins(0, 0, scrolls ? PositionsCard::scrollBarGap : 0, 0);
}
