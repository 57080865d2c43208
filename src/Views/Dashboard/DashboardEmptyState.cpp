/*
 * Centres a symbol, two texts and optional buttons in a column with a stretch at either end. The
 * symbol is no widget: the column leaves a gap for it, and paintEvent() finds its place from the
 * title's laid-out position. A new accent therefore needs only a repaint, while addButton()
 * changes the column and moves everything in it.
 */
#include "Views/Dashboard/DashboardEmptyState.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "Views/Kit/FittedLabel.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/PillButton.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int symbolSide = 30;
constexpr int spacing = 12;

} // namespace

DashboardEmptyState::DashboardEmptyState(const Content &content, QWidget *parent)
    : QWidget(parent)
    , m_symbol(content.symbol)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(spacing);
    m_column->addStretch(1);
    // The symbol is painted in the space this leaves.
    m_column->addSpacing(symbolSide);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(content.textSpacing);
    m_title = new FittedLabel(content.title, this);
    m_title->setFont(KitPainting::pixelFont(font(), 14, QFont::DemiBold));
    m_title->setColor(DashboardFrame::defaultTextColor());
    m_title->setAlignment(Qt::AlignHCenter);
    auto *detail = new FittedLabel(content.detail, this);
    detail->setFont(KitPainting::pixelFont(font(), 10, content.detailWeight));
    detail->setColor(KitPainting::white(0.36));
    detail->setAlignment(Qt::AlignHCenter);
    texts->addWidget(m_title);
    texts->addWidget(detail);
    m_column->addLayout(texts);
    m_column->addStretch(1);
}

void DashboardEmptyState::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    // The strip is twice as wide as the symbol: at a width of 400 it covers 170 to 230, the symbol
    // 185 to 215. It is full height because the symbol's height on the page depends on the layout.
    update(QRect(width() / 2 - symbolSide, 0, 2 * symbolSide, height()));
}

PillButton *DashboardEmptyState::addButton(const QString &symbol, const QString &title)
{
    auto *button = new PillButton(symbol, title, this);
    // The last item is the lower stretch, so buttons go in just before it. The constructor leaves
    // four items: the first button gets index 3, the second index 4, below it.
    m_column->insertWidget(m_column->count() - 1, button, 0, Qt::AlignHCenter);
    return button;
}

void DashboardEmptyState::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the title's top at 200, the symbol spans 158 to 188, one spacing above it.
    const QRectF symbol(width() / 2.0 - symbolSide / 2.0, m_title->geometry().top() - spacing - symbolSide, symbolSide,
                        symbolSide);
    KitIcons::paint(painter, m_symbol, symbol, KitPainting::faded(m_accent, 0.72));
}
