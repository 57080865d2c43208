/*
 * Keeps a sheet at the viewport's height and at the width of the table or the viewport, whichever
 * is wider. A new table width and a viewport resize both end in resizeSheet(), which alone sets
 * the size and tells the owner.
 */
#include "Views/Dashboard/SidewaysScroller.h"

#include "Views/Kit/KitScrollArea.h"

#include <QEvent>

#include <cmath>

SidewaysScroller::SidewaysScroller(bool showsScrollBar, QWidget *parent)
    : QScrollArea(parent)
    , m_sheet(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    // With a resizable widget the scroll area would size the sheet itself and override
    // resizeSheet().
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(showsScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    m_sheet->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(m_sheet);
    // setWidget() turns the sheet's background on; the panel shows through instead.
    m_sheet->setAutoFillBackground(false);
    // The scroll bar coming or going changes the height left for the rows.
    viewport()->installEventFilter(this);
    KitScrollArea::styleBars(this);
}

void SidewaysScroller::setTableWidth(double width)
{
    if (width == m_tableWidth)
        return;
    m_tableWidth = width;
    resizeSheet();
}

bool SidewaysScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Resize)
        resizeSheet();
    return QScrollArea::eventFilter(watched, event);
}

void SidewaysScroller::resizeSheet()
{
    // A table of 900.5 in a viewport of 700 gives a sheet 901 wide; in one of 1000 it gives 1000.
    const QSize size(int(std::ceil(std::max<double>(m_tableWidth, viewport()->width()))), viewport()->height());
    if (size == m_sheet->size())
        return;
    m_sheet->resize(size);
    emit sheetResized();
}
