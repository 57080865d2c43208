/*
 * Gives both scroll bars of an area one fixed dark style sheet.
 */
#include "Views/Kit/KitScrollBars.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

using namespace Qt::Literals::StringLiterals;

namespace KitScrollBars {

void applyDarkStyle(QAbstractScrollArea *area)
{
    // The sheet is shared: width counts for the vertical bar and height for the horizontal one,
    // while the two minimum lengths keep the handle at least 24px long in either direction.
    const QString style =
        u"QScrollBar { background: transparent; margin: 2px; }"
        " QScrollBar:vertical { width: 8px; } QScrollBar:horizontal { height: 8px; }"
        " QScrollBar::handle { background: rgba(255, 255, 255, 56); border-radius: 2px; min-height: 24px; min-width: 24px; }"
        " QScrollBar::handle:hover { background: rgba(255, 255, 255, 90); }"
        " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"_s;
    area->verticalScrollBar()->setStyleSheet(style);
    area->horizontalScrollBar()->setStyleSheet(style);
}

} // namespace KitScrollBars
