/*
 * Routes Escape through the virtual dismiss(), so a subclass's override runs for it too.
 */
#include "Views/Sheets/SheetPage.h"

#include <QKeyEvent>

void SheetPage::dismiss()
{
    emit dismissRequested();
}

void SheetPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}
