#include "Views/Dashboard/MarketIndexCardView.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Dashboard/MarketDashboard.h"
#include "Views/Dashboard/DashboardAccessibility.h"
#include "Views/Kit/BackdropPatch.h"
#include "Views/Kit/KitPainting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Card = MarketIndexCard;

namespace {

constexpr int nameFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

double innerWidth()
{
    return Card::width - 2 * Card::padding;
}

} // namespace

MarketIndexCardView::MarketIndexCardView(QWidget *parent)
    : QWidget(parent)
{
    DashboardAccessibility::install();
    // The plate stays as it is from quote to quote; only the figures on it change.
    m_backdrop = new BackdropPatch(*this, [this](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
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

QRectF MarketIndexCardView::nameBox() const
{
    const QRectF bound = QFontMetricsF(nameFont()).boundingRect(QRectF(0, 0, innerWidth(), 10000), nameFlags, m_look.name);
    return {Card::padding, Card::padding, innerWidth(), std::max(bound.height(), QFontMetricsF(nameFont()).height())};
}

void MarketIndexCardView::setLook(const Card::Look &look)
{
    if (look == m_look)
        return;
    const bool resized = look.name != m_look.name;
    if (look.fill != m_look.fill || look.outline != m_look.outline)
        m_backdrop->invalidate();
    m_look = look;
    if (accessibleName() != look.accessibleName)
        setAccessibleName(look.accessibleName);
    if (resized)
        updateGeometry();
    update();
}

QSize MarketIndexCardView::sizeHint() const
{
    const double height = Card::padding + nameBox().height() + Card::spacing + QFontMetricsF(levelFont()).height() +
                          Card::spacing + QFontMetricsF(changeFont()).height() + Card::padding;
    return {int(Card::width), int(std::ceil(height))};
}

void MarketIndexCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_backdrop->paint(painter);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF name = nameBox();
    painter.setFont(nameFont());
    painter.setPen(KitPainting::white(0.62));
    painter.drawText(name, nameFlags, m_look.name);

    const double levelHeight = QFontMetricsF(levelFont()).height();
    const QRectF level(Card::padding, name.bottom() + Card::spacing, innerWidth(), levelHeight);
    painter.setFont(levelFont());
    painter.setPen(DashboardFrame::defaultTextColor());
    painter.drawText(level, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_look.level);

    const QRectF change(Card::padding, level.bottom() + Card::spacing, innerWidth(), QFontMetricsF(changeFont()).height());
    painter.setFont(changeFont());
    painter.setPen(m_look.color);
    painter.drawText(change, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_look.change);
}

MarketIndexStrip::MarketIndexStrip(QWidget *parent)
    : QScrollArea(parent)
    , m_row(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    m_row->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(m_row);
    m_row->setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("主要指数"));
}

void MarketIndexStrip::setCards(const QList<std::pair<QString, Card::Look>> &cards)
{
    QList<QString> order;
    QHash<QString, MarketIndexCardView *> kept;
    bool resized = false;
    for (const auto &[id, look] : cards) {
        MarketIndexCardView *card = m_cards.take(id);
        if (!card) {
            card = new MarketIndexCardView(m_row);
            card->show();
        }
        const QSize before = card->sizeHint();
        card->setLook(look);
        resized |= card->sizeHint() != before;
        order.append(id);
        kept.insert(id, card);
    }
    qDeleteAll(m_cards);
    m_cards = std::move(kept);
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

void MarketIndexStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void MarketIndexStrip::relayout()
{
    const double offered = viewport()->width();
    const double stripWidth = MarketDashboard::widths(offered, m_order.size()).indexStripWidth;
    m_row->resize(int(std::ceil(stripWidth)), viewport()->height());
    const double n = double(m_order.size());
    const double cardsWidth = n * Card::width + std::max(0.0, n - 1) * MarketDashboard::indexCardSpacing;
    double x = std::round((stripWidth - cardsWidth) / 2);
    for (const QString &id : m_order) {
        MarketIndexCardView *card = m_cards.value(id);
        const QSize size = card->sizeHint();
        card->setGeometry(int(x), (m_row->height() - size.height()) / 2, size.width(), size.height());
        x += Card::width + MarketDashboard::indexCardSpacing;
    }
}
