/*
 * Paints the index cards and places them in their sideways row. MarketIndexStrip::setCards matches
 * each look to a card by id, passes it to the card's setLook, and calls relayout when the order or
 * a card's height has changed. relayout takes the places from MarketDashboard and asks each card
 * for its height at the width it gets. A card measures and paints from the same fonts and the same
 * name box, so a change to one side has to be made on the other.
 */
#include "Views/Dashboard/MarketIndexCardView.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Dashboard/MarketDashboard.h"
#include "Views/Dashboard/DashboardAccessibility.h"
#include "Views/Kit/BackdropPatch.h"
#include "Views/Kit/KitPainting.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace Card = MarketIndexCard;

namespace {

constexpr int nameFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The text width between the side paddings. A width below Card::width counts as Card::width, so a
// card that has not been placed yet still measures sensibly.
double innerWidth(double cardWidth)
{
    return std::max(Card::width, cardWidth) - 2 * Card::padding;
}

} // namespace

MarketIndexCardView::MarketIndexCardView(QWidget *parent)
    : QWidget(parent)
{
    DashboardAccessibility::install();
    // The plate stays as it is from quote to quote; only the figures on it change.
    m_backdrop = new BackdropPatch(*this, [this](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so that a one-pixel outline fills whole pixels: at a width of 150
        // the plate runs from 0.5 to 149.5 and its line covers 0 to 150.
        const QRectF plate(0.5, 0.5, width() - 1, height() - 1);
        KitPainting::paintRoundedBox(painter, plate, Card::cornerRadius, m_look.fill, m_look.outline);
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont MarketIndexCardView::nameFont() const
{
    return KitPainting::pixelFont(font(), 10, QFont::DemiBold);
}

QFont MarketIndexCardView::levelFont() const
{
    return KitPainting::pixelFont(font(), 16, QFont::Bold);
}

QFont MarketIndexCardView::changeFont() const
{
    return KitPainting::pixelFont(font(), 10, QFont::Medium);
}

// Wraps the name at the inner width in a box tall enough not to limit it. An empty name has no
// height of its own, so one line is the least, which keeps the level in place.
QRectF MarketIndexCardView::nameBox(double cardWidth) const
{
    const double inner = innerWidth(cardWidth);
    const QRectF bound = QFontMetricsF(nameFont()).boundingRect(QRectF(0, 0, inner, 10000), nameFlags, m_look.name);
    return {Card::padding, Card::padding, inner, std::max(bound.height(), QFontMetricsF(nameFont()).height())};
}

void MarketIndexCardView::setLook(const Card::Look &look)
{
    if (look == m_look)
        return;
    const bool resized = look.name != m_look.name;
    // Compared before m_look is overwritten below; afterwards both sides would be equal and the
    // old plate would stay.
    if (look.fill != m_look.fill || look.outline != m_look.outline)
        m_backdrop->invalidate();
    m_look = look;
    if (accessibleName() != look.accessibleName)
        setAccessibleName(look.accessibleName);
    // Only the name can change the height, as level and change take one line each.
    if (resized)
        updateGeometry();
    update();
}

QSize MarketIndexCardView::sizeHint() const
{
    return {int(Card::width), heightForWidth(int(Card::width))};
}

// Adds up the same lines and gaps that paintEvent steps through, rounded up so that a fraction of
// a pixel does not cut the last line.
int MarketIndexCardView::heightForWidth(int width) const
{
    const double height = Card::padding + nameBox(width).height() + Card::spacing + QFontMetricsF(levelFont()).height() +
                          Card::spacing + QFontMetricsF(changeFont()).height() + Card::padding;
    return int(std::ceil(height));
}

void MarketIndexCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The plate goes first, as the three texts lie on it.
    m_backdrop->paint(painter);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF name = nameBox(width());
    painter.setFont(nameFont());
    painter.setPen(KitPainting::white(0.62));
    painter.drawText(name, nameFlags, m_look.name);

    const double levelHeight = QFontMetricsF(levelFont()).height();
    const QRectF level(Card::padding, name.bottom() + Card::spacing, innerWidth(width()), levelHeight);
    painter.setFont(levelFont());
    painter.setPen(DashboardFrame::defaultTextColor());
    painter.drawText(level, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_look.level);

    const QRectF change(Card::padding, level.bottom() + Card::spacing, innerWidth(width()), QFontMetricsF(changeFont()).height());
    painter.setFont(changeFont());
    painter.setPen(m_look.color);
    painter.drawText(change, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_look.change);
}

MarketIndexStrip::MarketIndexStrip(QWidget *parent)
    : QScrollArea(parent)
    , m_row(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    // relayout sizes the row itself, so the scroll area must not stretch it.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    m_row->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(m_row);
    // Has to follow setWidget, which turns the background fill on.
    m_row->setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("主要指数"));
}

// Each id should come once in the list, as the hash holds one card per id.
void MarketIndexStrip::setCards(const QList<std::pair<QString, Card::Look>> &cards)
{
    QList<QString> order;
    QHash<QString, MarketIndexCardView *> kept;
    bool resized = false;
    for (const auto &[id, look] : cards) {
        // Taking the card out leaves in m_cards just those whose id has not come up, ready to be
        // deleted after the loop.
        MarketIndexCardView *card = m_cards.take(id);
        if (!card) {
            card = new MarketIndexCardView(m_row);
            // A child added to a parent already on screen stays hidden until it is shown.
            card->show();
        }
        const int before = card->heightForWidth(card->width());
        card->setLook(look);
        resized |= card->heightForWidth(card->width()) != before;
        order.append(id);
        kept.insert(id, card);
    }
    qDeleteAll(m_cards);
    m_cards = std::move(kept);
    // A new or dropped id changes the order too, so the heights matter only for cards that stay.
    // The comparison needs the old m_order, which the next line replaces.
    const bool moved = order != m_order || resized;
    m_order = std::move(order);
    if (moved)
        relayout();
}

QList<MarketIndexCardView *> MarketIndexStrip::cards() const
{
    QList<MarketIndexCardView *> out;
    for (const QString &id : m_order)
        out.append(m_cards.value(id));
    return out;
}

void MarketIndexStrip::setTableBand(const PositionRow::Band &band)
{
    if (band == m_table)
        return;
    m_table = band;
    relayout();
}

void MarketIndexStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void MarketIndexStrip::relayout()
{
    const QList<PositionRow::Band> places = MarketDashboard::indexCardPlaces(m_order.size(), m_table);
    // The row gets its height before the loop, which centres the cards in it: a card 70 high in a
    // row of 100 starts at 15.
    m_row->resize(MarketDashboard::indexStripWidth(places, m_table, viewport()->width()), viewport()->height());
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        MarketIndexCardView *card = m_cards.value(m_order[i]);
        const PositionRow::Band place = places[i];
        const int height = card->heightForWidth(place.width);
        card->setGeometry(place.left, (m_row->height() - height) / 2, place.width, height);
    }
}
