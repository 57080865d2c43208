/*
 * Turns Escape into a dismiss request and passes other keys on.
 */
#include "Views/Preferences/SheetPage.h"

#include <QKeyEvent>

void SheetPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit dismissRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
