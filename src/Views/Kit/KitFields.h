#pragma once

class QLabel;
class QLineEdit;
class QWidget;

// What every text field and the line under it that says why its text is
// refused share, whichever window they sit in.
namespace KitFields {

// How a field draws itself, the same under any widget style and without a
// style sheet (which keeps rule caches for each widget it styles: a list of
// a hundred rows' fields comes to megabytes).
// - plain: the text alone on what lies behind it.
// - boxed: a rounded box (radius 7) filled white at 5.5 %, outlined white
//   at 7 %, or the warning orange while refused; focused, a 2 px ring
//   (white at 45 %, or the orange), the text kept in its place.
// Both select text white at 24 %.
enum class Look { plain, boxed };
void setLook(QLineEdit *field, Look look);
// A boxed field's outline in the warning orange, or not.
void setRefused(QLineEdit *field, bool refused);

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
