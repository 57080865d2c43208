#include "Views/Shell/MainPetWindow.h"

#include "Platform/X11Desktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isFloating(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The compact pet is a panel on the desktop, not a window one works in.
bool isPanel(const QWidget *window)
{
    return window->testAttribute(Qt::WA_ShowWithoutActivating);
}

} // namespace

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
    Qt::WindowFlags flags = floating ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                     : Qt::Window | Qt::FramelessWindowHint;
    // The compact pet never takes the keyboard, not even when clicked: the
    // window the user types in keeps it (its cards close on Escape all the same).
    if (!isExpanded)
        flags |= Qt::WindowDoesNotAcceptFocus;
    if (window->windowFlags() != flags) {
        if (QWindow *handle = window->windowHandle(); handle && window->testAttribute(Qt::WA_WState_Created)) {
            // Told to the window system in place: QWidget::setWindowFlags
            // would hide the window and show it again, which flickers.
            window->overrideWindowFlags(flags);
            handle->setFlags(flags);
        } else {
            window->setWindowFlags(flags);
        }
        // Utility windows do not end the program by default; this one does.
        window->setAttribute(Qt::WA_QuitOnClose, true);
    }
    // It appears without taking the keyboard from the window the user types in,
    // and, never active, shows its help all the same.
    window->setAttribute(Qt::WA_ShowWithoutActivating, !isExpanded);
    window->setAttribute(Qt::WA_AlwaysShowToolTips, !isExpanded);
    reapplyWorkspaceHints(window);
}

void configureMainPetWindowPresentationFromDefaults(QWidget *window, const Settings &settings)
{
    configureMainPetWindowPresentation(window, settings.readBool(SettingsKeys::windowIsExpanded).value_or(false),
                                       settings.readBool(SettingsKeys::expandedWindowStaysOnTop).value_or(false));
}

void reapplyWorkspaceHints(QWidget *window)
{
    if (QWindow *handle = window->windowHandle(); handle && window->testAttribute(Qt::WA_WState_Created)) {
        X11Desktop::setOnAllWorkspaces(handle, isFloating(window));
        X11Desktop::setSkipTaskbarAndPager(handle, isPanel(window));
    }
}

QRect visibleFrame(const QWidget *window, const QRect &fallback)
{
    if (const QScreen *screen = window ? window->screen() : nullptr)
        return screen->availableGeometry();
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    return fallback;
}

QRect usableAreaForFrame(const QRect &frame, const QRect &fallback)
{
    QList<QRect> areas;
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        areas.append(screen->availableGeometry());
    const int index = MainWindowGeometry::areaIndexForFrame(frame, areas);
    return index >= 0 ? areas[index] : fallback;
}

QRect defaultCompactWindowFrame(const QWidget *window)
{
    return MainWindowGeometry::defaultCompactFrame(window->size(), visibleFrame(window, window->geometry()));
}
