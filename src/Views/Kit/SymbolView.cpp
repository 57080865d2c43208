/*
 * Shows one tinted symbol and asks for a repaint only when its symbol or colour really changes.
 */
#include "Views/Kit/SymbolView.h"

#include "Views/Kit/KitIcons.h"

#include <QPainter>

SymbolView::SymbolView(const QString &symbol, int side, const QColor &colour, double weight, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_side(side)
    , m_colour(colour)
    , m_weight(weight)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    // An empty symbol leaves the widget blank.
    if (m_symbol.isEmpty())
        return;
    QPainter painter(this);
    // The offsets are 0 at the fixed size; were the widget 20 wide for a side of 12, the symbol
    // would start at 4.
    const QRectF box((width() - m_side) / 2.0, (height() - m_side) / 2.0, m_side, m_side);
    KitIcons::paint(painter, m_symbol, box, m_colour, m_weight);
}
