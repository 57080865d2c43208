#pragma once

#include <QPalette>

class QFileDialog;

// Qt's own file dialog dressed as one of our windows: dark, its dates written
// the Chinese way whatever the system's locale, every column wide enough for
// what it shows.
namespace KitFileDialog {

// The dark palette of a dialog: a list lighter than its window, light text.
QPalette palette();

// Call after the dialog's options are set, before it shows.
void dress(QFileDialog *dialog);

} // namespace KitFileDialog
