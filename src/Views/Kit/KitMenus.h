#pragma once

#include <QColor>
#include <QPalette>

class QMenu;
class QWidget;

// Every menu and tooltip of the program, the ones we build and the ones Qt
// builds for us (a text field's own context menu), in the dark look of the
// windows: dark panel, light text, a faint light row under the pointer.
namespace KitMenus {

// The palette every menu takes.
QPalette palette();
// The colour of a menu's text (and the icons drawn beside it).
QColor textColour();

// Once per program: every menu and tooltip, made before or after, takes the palette.
void install();

// A menu of ours, in that look.
QMenu *menu(QWidget *parent);

} // namespace KitMenus
