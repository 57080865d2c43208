#pragma once

class QLabel;
class QLineEdit;
class QWidget;

// What every text field and the line under it that says why its text is
// refused share, whichever window they sit in.
namespace KitFields {

// A field the focus has left (or whose text was set while it has none)
// shows its text from the start, as a form is read: never the tail of a
// long number with its head scrolled out of view.
void showStartWhenLeft(QLineEdit *field);

// The widget keeps its room while it is hidden, so showing it (a warning
// under a form) moves nothing around it; `kept` false gives the room up.
void keepRoom(QWidget *widget, bool kept = true);

// The reason line keeps its room, one line high, while it is hidden or
// empty, so a reason appearing under a field moves nothing around it.
void keepRoomForReason(QLabel *reason);

} // namespace KitFields
