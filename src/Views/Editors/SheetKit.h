#pragma once

#include "Views/Kit/KitIcons.h"
#include "Views/Editors/SheetControls.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Sheets/SheetPage.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPainter;
class QScrollArea;
class QVBoxLayout;

// What the editor sheets are built from: the dark sheet's texts, fields and
// scroll areas, and the sheet itself (EditorSheet) with its header, bars and
// scrolling body.
namespace SheetKit {

// ---- Texts and fields ----

// The system font at a size in pixels (the design's points are screen pixels here).
QFont font(int pixels, QFont::Weight weight = QFont::Normal);
// White, or the colour, at an opacity.
using KitPainting::white;
using KitPainting::withOpacity;
// The platform's red, as dark sheets show it, at an opacity.
QColor standardRed(double opacity);
// The orange of what the user has to act on: a refused figure's reason, the
// import's warnings.
QColor noteOrange();
// A one-line text in a pixel size, weight and colour.
QLabel *label(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent = nullptr);
// A glyph before a one-line text, 4 pixels apart, in one colour; the text
// label is named "text" (findChild) for whoever changes it.
QWidget *glyphLabel(const QString &glyph, const QString &text, int pixels, QFont::Weight weight,
                    const QColor &colour, QWidget *parent = nullptr);
// A field's title: 9-pixel semibold text, white at 38 %.
QLabel *fieldLabel(const QString &title, QWidget *parent = nullptr);
// A margin-less column laid out in `owner`, a field title at its top.
QVBoxLayout *titledColumn(QWidget *owner, const QString &title, int spacing = 6);
// A line edit without a frame or fill, in a pixel size, weight and text colour.
QLineEdit *plainField(const QString &placeholder, int pixels, QFont::Weight weight, const QColor &colour,
                      QWidget *parent = nullptr);
// Shows a text that changed elsewhere in a field, keeping the caret where it was.
void showText(QLineEdit *field, const QString &text);
// Width of a button showing `text` (and a glyph of glyphSize before it) with
// `padding` on each side.
int buttonWidth(const QFont &font, const QString &text, int padding, int glyphSize = 0);
// A 1-pixel line across, white at 7 %.
QWidget *divider(QWidget *parent = nullptr);

// ---- The sheet ----

// The sheets' background over `rect`: a diagonal gradient from blue-black to near black.
QLinearGradient sheetGradient(const QRectF &rect);
void paintSheetBackground(QPainter &painter, const QRect &rect);
// A full-width bar of a sheet (header, footer): a row with 20 pixels each side.
QHBoxLayout *sheetBar(QWidget *bar, int height, int spacing);
// A sheet's body between header and footer: the content, scrolling up and
// down when it needs more room than the sheet has, the gradient showing through.
QScrollArea *sheetBody(QWidget *content);
// The header's close button, "关闭": a cross on a faint square, white at `fillOpacity`.
SheetButton *closeButton(double fillOpacity = 0.055);

// A sheet's header bar, 66 high: a 38-pixel badge with a glyph (both coloured
// by the caller), the title over a subtitle, and the close button at the right.
struct SheetHeader {
    QWidget *bar;
    RoundedPanel *badge;
    SymbolView *glyph;
    QLabel *subtitle;
    SheetButton *close;
};
SheetHeader sheetHeader(const QString &glyph, const QString &title, const QString &subtitle = {});

} // namespace SheetKit

// An editor sheet: white texts on the dark gradient, Escape to close, and one
// way out, dismiss(), which closes it once and asks to be dismissed. Its
// sections stand edge to edge: a header, the body, a footer, divided by lines.
class EditorSheet : public SheetPage {
    Q_OBJECT
public:
    // `title`: the window title and the name screen readers give the sheet.
    explicit EditorSheet(const QString &title, QWidget *parent = nullptr);

    // Closes without saving (also the path of a save or delete, after its
    // callback); once only, so nothing is saved twice.
    void dismiss() override;
    bool isDismissed() const { return m_dismissed; }

protected:
    // Lays the sheet out: the header, a divider, the body taking the height
    // left, a divider, the footer.
    void setSections(QWidget *header, QWidget *body, QWidget *footer);
    // Runs once, just before the sheet closes.
    virtual void aboutToDismiss() { }
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dismissed = false;
};
