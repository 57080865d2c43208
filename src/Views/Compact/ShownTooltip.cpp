/*
 * Shows a widget's tooltip through QToolTip, then finds the window Qt made for it by its text and
 * object name, and makes that window let pointer events through.
 */
#include "Views/Compact/ShownTooltip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

QWidget *shownTooltip(const QString &text)
{
    if (!QToolTip::isVisible() || QToolTip::text() != text)
        return nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Qt gives no public access to its tooltip widget; this is the object name Qt sets on it.
        if (window->objectName() == u"qtooltip_label"_s && window->isVisible())
            return window;
    }
    return nullptr;
}

QWidget *showTooltipLettingThePointerThrough(QWidget *widget, const QHelpEvent &event)
{
    QToolTip::showText(event.globalPos(), widget->toolTip(), widget, widget->rect());
    QWidget *tip = shownTooltip(widget->toolTip());
    QWindow *handle = tip ? tip->windowHandle() : nullptr;
    if (handle && !handle->flags().testFlag(Qt::WindowTransparentForInput)) {
        // Told to the window in place: QWidget::setWindowFlags would hide it.
        const Qt::WindowFlags flags = tip->windowFlags() | Qt::WindowTransparentForInput;
        // The widget's record of its flags and the native window's flags are both changed, so that
        // they agree.
        tip->overrideWindowFlags(flags);
        handle->setFlags(flags);
    }
    return tip;
}
