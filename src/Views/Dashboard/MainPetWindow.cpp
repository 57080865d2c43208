/*
 * Finds the main window by its title, sets its frameless and stay-on-top flags, and works out its
 * compact size and starting place. The functions hold no state of their own: each works from its
 * arguments, the application's window lists or the stored settings.
 */
#include "Views/Dashboard/MainPetWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

QString mainPetWindowTitle()
{
    return u"豆丁伙伴"_s;
}

QWidget *findMainPetWindow()
{
    const QString title = mainPetWindowTitle();
    QWidget *found = nullptr;
    int foundOrder = 0;
    const QList<QWindow *> order = QGuiApplication::topLevelWindows();
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (!widget->isWindow() || widget->windowTitle() != title)
            continue;
        // Windows not created yet sort after the ones that exist.
        const qsizetype at = widget->windowHandle() ? order.indexOf(widget->windowHandle()) : -1;
        // With three native windows, existing ones rank 0 to 2 and a widget without one ranks 4,
        // so it wins only when no created window has the title.
        const int rank = at < 0 ? int(order.size()) + 1 : int(at);
        if (!found || rank < foundOrder) {
            found = widget;
            foundOrder = rank;
        }
    }
    return found;
}

void configureMainPetWindowPresentation(QWidget *window, bool isExpanded, bool expandedStaysOnTop)
{
    const bool floating = !isExpanded || expandedStaysOnTop;
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (floating)
        flags |= Qt::WindowStaysOnTopHint;
    // Leaving early when nothing changes spares the window being hidden and shown again.
    if (window->windowFlags() == flags)
        return;
    // Changing the flags re-creates the native window, which hides it.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);
    if (wasVisible)
        window->show();
}

void configureMainPetWindowPresentationFromDefaults(QWidget *window, const Settings &settings)
{
    configureMainPetWindowPresentation(window, settings.readBool(SettingsKeys::windowIsExpanded).value_or(false),
                                       settings.readBool(SettingsKeys::expandedWindowStaysOnTop).value_or(false));
}

QSize startupCompactWindowContentSize(QSize size)
{
    // Out-of-range values fall back to the minimum instead of being clamped, each side by itself:
    // 400 × 300 becomes 208 × 300.
    const int width = size.width() >= 208 && size.width() <= 360 ? size.width() : 208;
    const int height = size.height() >= 220 && size.height() <= 360 ? size.height() : 220;
    return {width, height};
}

QRect defaultCompactWindowFrame(const QWidget *window)
{
    QRect reference;
    if (const QScreen *screen = window->screen())
        reference = screen->availableGeometry();
    else if (const QScreen *primary = QGuiApplication::primaryScreen())
        reference = primary->availableGeometry();
    else
        reference = window->frameGeometry();
    const QSize size = window->size();
    // On an available area of 1920 × 1040 at the origin, a 208 × 220 window lands at x 1920 - 208
    // - 34 = 1678 and y 1040 - 220 - 44 = 776. Adding the area's x and y keeps this right on
    // screens that do not start at zero.
    const QPoint origin(reference.x() + reference.width() - size.width() - 34,
                        reference.y() + reference.height() - size.height() - 44);
    return {origin, size};
}
