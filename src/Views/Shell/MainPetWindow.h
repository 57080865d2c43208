#pragma once

#include "Foundation/Settings.h"
#include "ViewModels/Shell/MainWindowGeometry.h"

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// The main window's presentation, shared by the main view, the dashboard's
// pin button and the application delegate. The window is found by its title.

// The display name, which is also the main window's title: "豆丁伙伴".
QString mainPetWindowTitle();

// The first top-level window (in creation order) titled mainPetWindowTitle(), if any.
QWidget *findMainPetWindow();

// Frameless always. While compact, or expanded and kept on top, it floats: a
// utility window above ordinary ones, on every workspace. Otherwise it is an
// ordinary window of one workspace. While compact it is also a panel: shown
// without taking the keyboard and left out of the taskbar, the window
// switcher and the pager. A shown window stays shown.
void configureMainPetWindowPresentation(QWidget *window, bool isExpanded, bool expandedStaysOnTop);
// The same, from the two stored window keys (absent reads false).
void configureMainPetWindowPresentationFromDefaults(QWidget *window, const Settings &settings = Settings::shared());
// Puts a floating window on every workspace again; the window manager forgets
// it whenever the window is hidden.
void reapplyWorkspaceHints(QWidget *window);

using MainWindowGeometry::startupCompactWindowContentSize;

// The usable area (screen minus panels) of the window's screen, else of the
// primary screen, else `fallback`.
QRect visibleFrame(const QWidget *window, const QRect &fallback);
// The usable area of the screen `frame` is on (see MainWindowGeometry::areaIndexForFrame).
QRect usableAreaForFrame(const QRect &frame, const QRect &fallback);

// The window's current size, 34 px in from the right and 44 px up from the
// bottom of its screen's usable area.
QRect defaultCompactWindowFrame(const QWidget *window);
