#pragma once

#include "Foundation/Settings.h"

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

// Frameless always; above other windows while compact, or expanded and kept on top.
void configureMainPetWindowPresentation(QWidget *window, bool isExpanded, bool expandedStaysOnTop);
// The same, from the two stored window keys (absent reads false).
void configureMainPetWindowPresentationFromDefaults(QWidget *window, const Settings &settings = Settings::shared());

// A width of 208…360 and a height of 220…360 stay; anything else becomes 208 × 220.
QSize startupCompactWindowContentSize(QSize size);

// The window's current size, 34 px in from the right and 44 px up from the
// bottom of its screen's available area (else the primary screen's, else its own frame).
QRect defaultCompactWindowFrame(const QWidget *window);
