/*
 * Supplies the parts that the dashboard's summary strips and its empty market table are built
 * from. A view calls summaryFigure for each caption and figure pair, keeps the figure labels and
 * the lock in a SummaryFigures, and calls show to fill them from the store. The hint button paints
 * itself from a status line, and the empty state passes its button's click on as a signal. Fonts
 * come from the widget or parent at hand, while the texts and most colours come from
 * MarketDashboard, DashboardFrame and KitPainting.
 */
#include "Views/Dashboard/MarketSummaryParts.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Pet/ReturnLockIndicator.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/PillButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Both the text size and the side of the symbol. sizeHint and paintEvent share it, along with the
// spacing, so the width asked for matches what is painted.
constexpr int hintPixels = 9;
constexpr double hintSpacing = 4;

} // namespace

BrokerageHintButton::BrokerageHintButton(QWidget *parent)
    : KitButton(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BrokerageHintButton::setLook(const MarketDashboard::StatusLine &look)
{
    if (look == m_look)
        return;
    m_look = look;
    setToolTip(look.tooltip);
    // Without an action the name is the text alone, with no trailing space.
    const QString name = look.action.isEmpty() ? look.text : look.text + u' ' + look.action;
    if (name != accessibleName())
        setAccessibleName(name);
    // The width follows the two texts, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

// Symbol, gap and text, then another gap and the bolder action if there is one. With a text 40
// wide and an action 30 wide that is 9 + 4 + 40 + 4 + 30 = 87.
QSize BrokerageHintButton::sizeHint() const
{
    const QFontMetricsF plain(KitPainting::pixelFont(font(), hintPixels, QFont::Normal));
    const QFontMetricsF bold(KitPainting::pixelFont(font(), hintPixels, QFont::DemiBold));
    double width = hintPixels + hintSpacing + plain.horizontalAdvance(m_look.text);
    if (!m_look.action.isEmpty())
        width += hintSpacing + bold.horizontalAdvance(m_look.action);
    return {int(std::ceil(width)), int(std::ceil(plain.height()))};
}

void BrokerageHintButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = isDown() ? KitPainting::faded(m_look.color, 0.7) : m_look.color;
    const double h = height();
    // Centred in the height: in a button 13 high the symbol starts at 2.
    KitIcons::paint(painter, m_look.symbol, QRectF(0, (h - hintPixels) / 2, hintPixels, hintPixels), colour);
    double x = hintPixels + hintSpacing;
    const QFont plain = KitPainting::pixelFont(font(), hintPixels, QFont::Normal);
    painter.setFont(plain);
    painter.setPen(colour);
    const double textWidth = QFontMetricsF(plain).horizontalAdvance(m_look.text);
    // The spare pixel keeps a rounded text width from cutting off the last character.
    painter.drawText(QRectF(x, 0, textWidth + 1, h), Qt::AlignLeft | Qt::AlignVCenter, m_look.text);
    if (!m_look.action.isEmpty()) {
        x += textWidth + hintSpacing;
        painter.setFont(KitPainting::pixelFont(font(), hintPixels, QFont::DemiBold));
        painter.drawText(QRectF(x, 0, width() - x, h), Qt::AlignLeft | Qt::AlignVCenter, m_look.action);
    }
    // Painted last so that the ring lies over the texts, inset by half a pixel to stay within the
    // widget.
    if (hasKeyboardFocus())
        KitPainting::paintRoundedBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, Qt::NoBrush,
                                     KitPainting::white(0.45));
}

// The labels become children of the parent passed in, which must not be null because its font is
// read. The returned column has no parent until the caller adds it to a layout.
SummaryFigure summaryFigure(const QString &caption, int captionPixels, double captionOpacity, int figurePixels,
                            Qt::Alignment alignment, QWidget *parent)
{
    SummaryFigure out;
    out.caption = new FittedLabel(caption, parent);
    out.caption->setFont(KitPainting::pixelFont(parent->font(), captionPixels, QFont::Medium));
    out.caption->setColor(KitPainting::white(captionOpacity));
    out.caption->setAlignment(alignment);
    out.figure = new FittedLabel(QString(), parent);
    out.figure->setFont(KitPainting::pixelFont(parent->font(), figurePixels, QFont::Bold));
    out.figure->setColor(DashboardFrame::defaultTextColor());
    out.figure->setAlignment(alignment);
    out.figure->setMinimumScale(0.72);
    out.column = new QVBoxLayout;
    out.column->setContentsMargins(0, 0, 0, 0);
    // A figure of 19 pixels gets a gap of 3, one of 20 a gap of 4.
    out.column->setSpacing(figurePixels >= 20 ? 4 : 3);
    // Centred as a pair in whatever height the strip has.
    out.column->addStretch(1);
    out.column->addWidget(out.caption, 0, alignment);
    // The figure has a line of its own so that a caller can insert a mark before or after it
    // without moving the caption.
    out.figureLine = new QHBoxLayout;
    out.figureLine->setSpacing(6);
    out.figureLine->addWidget(out.figure, 0, Qt::AlignVCenter);
    out.column->addLayout(out.figureLine);
    out.column->addStretch(1);
    return out;
}

// All three pointers must be set before the call, as none is checked. It is const because it
// changes the widgets pointed to, not the struct.
void SummaryFigures::show(const MainViewModel &view) const
{
    const MarketDashboard::Summary summary = MarketDashboard::summary(view.store(), view.marketPalette());
    totalValue->setText(summary.totalValue);
    todayReturn->setText(summary.returnText);
    todayReturn->setColor(summary.returnColor);
    // Only a stand-in return is shown beside the live one.
    const ReturnSource source = view.returnSource();
    // With any other source the text is empty, so the lock still learns the new source but gets no
    // return to show.
    lock->setSource(source, ReturnSources::isStandIn(source) ? view.displayReturnText() : QString());
}

MarketEmptyState::MarketEmptyState(QWidget *parent)
    : DashboardEmptyState({QStringLiteral("chart.line.uptrend.xyaxis"), MarketDashboard::emptyTitle(),
                           MarketDashboard::emptyDetail()},
                          parent)
{
    setObjectName(QStringLiteral("marketEmptyState"));
    m_search = addButton(QStringLiteral("magnifyingglass"), MarketDashboard::emptyButtonTitle());
    connect(m_search, &QAbstractButton::clicked, this, &MarketEmptyState::searchRequested);
    // Comes after the button is made, because setGainColor styles it as well as the symbol.
    setGainColor(QColor::fromRgbF(1.0f, 0.28f, 0.30f));
}

void MarketEmptyState::setGainColor(const QColor &gain)
{
    // The base class's accent serves as the record of the last colour, so the same gain does not
    // restyle the button.
    if (gain == accent())
        return;
    setAccent(gain);
    PillButton::Style style;
    style.height = 30;
    style.horizontalPadding = 14;
    style.fontPixels = 10;
    style.text = DashboardFrame::defaultTextColor();
    // The same colour at both ends makes a flat fill instead of a gradient.
    style.fillTop = style.fillBottom = KitPainting::faded(gain, 0.18);
    style.outline = KitPainting::faded(gain, 0.35);
    m_search->setStyle(style);
}
