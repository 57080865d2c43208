#pragma once

#include "ViewModels/Shared/Palette.h"
#include "Views/Kit/SymbolView.h"

#include <QColor>
#include <QFont>
#include <QString>

class QComboBox;
class QPainter;
class QRect;
class QLabel;
class QLineEdit;
class QWidget;

// The look the settings window and the sheets share: always dark, white text
// at various strengths, system fonts at the design's sizes (a design point is
// one pixel here).
namespace PreferenceStyle {

using Palette::white;
using Palette::withOpacity;
// The sheets' background: a dark diagonal gradient.
void paintSheetBackground(QPainter &painter, const QRect &rect);
QFont font(int pixels, QFont::Weight weight = QFont::Normal);
// Figures: the system's fixed-width face, so digits do not shift while they change.
QFont figureFont(int pixels, QFont::Weight weight = QFont::Bold);

// A dark palette for a window or sheet, whatever the desktop's own scheme.
void applyDarkPalette(QWidget *widget);

// A KitIcons symbol as a widget `side` pixels square, a pixel of room around the drawing.
SymbolView *symbol(const QString &name, int side, const QColor &colour);

// A text; `wraps` lets it take as many lines as it needs instead of being cut.
QLabel *label(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, bool wraps = false,
              QWidget *parent = nullptr);
void setTextColour(QWidget *widget, const QColor &colour);

// A single-line field in the sheets' look: fill, corner radius, outline.
void styleLineEdit(QLineEdit *edit, const QColor &fill, const QColor &outline, double radius, int paddingX,
                   const QFont &font, const QColor &text);
// A pop-up menu in the window's dark look.
void styleComboBox(QComboBox *combo);

} // namespace PreferenceStyle
