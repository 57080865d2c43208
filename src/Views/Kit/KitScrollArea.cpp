#include "Views/Kit/KitScrollArea.h"

#include "Views/Kit/KitAccessibility.h"

#include <QScrollArea>

using namespace Qt::Literals::StringLiterals;

namespace KitScrollArea {

void makeTransparent(QScrollArea *area, const Bars &bars)
{
    KitAccessibility::install();
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(
        u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        " QScrollBar { background: transparent; }"
        " QScrollBar:vertical { width: %1px; margin: %2px; } QScrollBar:horizontal { height: %3px; margin: %4px; }"
        " QScrollBar::handle { background: rgba(255, 255, 255, %5); border-radius: 2px; }"
        " QScrollBar::handle:vertical { min-height: %6px; }"
        " QScrollBar::handle:horizontal { min-width: %6px; }"
        " QScrollBar::handle:disabled { background: transparent; }"
        " QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page"
        " { background: none; width: 0px; height: 0px; }"_s.arg(bars.thickness)
            .arg(bars.margin)
            .arg(bars.horizontalThickness)
            .arg(bars.horizontalMargin)
            .arg(qRound(bars.handleOpacity * 255))
            .arg(bars.minimumHandleLength));
}

} // namespace KitScrollArea
