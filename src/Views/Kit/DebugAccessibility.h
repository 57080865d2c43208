#pragma once

class QAbstractButton;

// What screen readers are told about the debug window's and the shop's
// painted buttons. A plain button is a push button; one of a set of choices
// (a tab, a pet tile, an action chip) a radio button or check box with its
// mark. Activating any of them does what a click does: Qt's own button
// accessibility would only flip the mark of a checkable one, choosing nothing.
namespace DebugAccessibility {

// Registers the interfaces with Qt's accessibility; safe to call again.
void install();

// Sets a choice button's mark and tells screen readers when it changed.
// Exclusive marks make a radio button, the others a check box.
void setMarked(QAbstractButton *button, bool marked, bool exclusive);

} // namespace DebugAccessibility
