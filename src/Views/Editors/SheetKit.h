#pragma once

#include "Views/Editors/EditorGlyphs.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPainter;
class QScrollArea;
class QTimer;

// Small pieces the editor sheets are built from: the dark sheet's texts and
// panels, and buttons drawn without platform chrome.
namespace SheetKit {

// The system font at a size in pixels (the design's points are screen pixels here).
QFont font(int pixels, QFont::Weight weight = QFont::Normal);
// White at an opacity.
QColor white(double opacity);
// A one-line text in a pixel size, weight and colour.
QLabel *label(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent = nullptr);
// A 1-pixel line across, white at 7 %.
QWidget *divider(QWidget *parent = nullptr);
// The colour at an opacity.
QColor withOpacity(QColor colour, double opacity);
// A frameless scroll area that shows the sheet behind it, with thin light scroll bars.
void makeTransparent(QScrollArea *area);
// A glyph before a one-line text, 4 pixels apart, in one colour; the text
// label is named "text" (findChild) for whoever changes it.
QWidget *glyphLabel(EditorGlyphs::Glyph glyph, const QString &text, int pixels, QFont::Weight weight,
                    const QColor &colour, QWidget *parent = nullptr);
// The font in its monospaced design (codes).
QFont monospaced(QFont font);
// Shows a text that changed elsewhere in a field, keeping the caret where it was.
void showText(QLineEdit *field, const QString &text);
// A dark sheet of a fixed size: its title (also for screen readers) and white texts.
void prepareSheet(QWidget *sheet, QSize size, const QString &title);
// The dark sheets' background: a gradient from the top-left corner to the bottom-right.
void paintSheetBackground(QPainter &painter, const QRect &rect);
// A full-width bar of a sheet (header, footer): a row with 20 pixels each side.
QHBoxLayout *sheetBar(QWidget *bar, int height, int spacing);
// A sheet's body between header and footer: the content, scrolling up and
// down when it needs more room than the sheet has, the gradient showing through.
QScrollArea *sheetBody(QWidget *content);
// A line edit without a frame or fill, in a pixel size, weight and text colour.
QLineEdit *plainField(const QString &placeholder, int pixels, QFont::Weight weight, const QColor &colour,
                      QWidget *parent = nullptr);

} // namespace SheetKit

// The small indeterminate progress indicator: twelve spokes going round,
// only while it is shown.
class BusySpinner final : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int size = 14, QWidget *parent = nullptr);
    void setColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    int m_step = 0;
    QColor m_colour = Qt::white;
};

// A rounded rectangle behind its children: a fill and an optional 1-pixel outline.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    RoundedPanel(double radius, const QColor &fill, std::optional<QColor> outline = std::nullopt, QWidget *parent = nullptr);
    void setColours(const QColor &fill, std::optional<QColor> outline);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    QColor m_fill;
    std::optional<QColor> m_outline;
};

// A label that shrinks its font, down to `minimumScale` of it, to fit its width on one line.
class FittingLabel final : public QLabel {
    Q_OBJECT
public:
    FittingLabel(const QFont &font, double minimumScale, QWidget *parent = nullptr);
    void setText(const QString &text);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QFont m_font;
    double m_minimumScale;
};

// A glyph alone, centred in its box, in one colour.
class GlyphView final : public QWidget {
    Q_OBJECT
public:
    GlyphView(EditorGlyphs::Glyph glyph, int size, const QColor &colour, double weight = 1, QWidget *parent = nullptr);
    void setColour(const QColor &colour);
    void setGlyph(EditorGlyphs::Glyph glyph);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    EditorGlyphs::Glyph m_glyph;
    int m_size;
    QColor m_colour;
    double m_weight;
};

// A button drawn as given: an optional rounded fill, an optional glyph and a
// text, centred. Disabled, the whole button is drawn at 45 % opacity; while
// pressed a little darker; with keyboard focus outlined.
class SheetButton final : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QSize size;
        double radius = 0;
        std::optional<QColor> fill;
        QColor foreground;
        QFont font;
        // Drawn behind a checked button (a segment that is chosen).
        std::optional<QColor> checkedFill;
        std::optional<EditorGlyphs::Glyph> glyph;
        int glyphSize = 10;
        double glyphWeight = 1;
    };

    SheetButton(const QString &text, Look look, QWidget *parent = nullptr);
    void setLook(Look look);
    const Look &look() const { return m_look; }
    QSize sizeHint() const override { return m_look.size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};

namespace SheetKit {
// The header's close button: a cross on a faint square, "关闭".
SheetButton *closeButton();

// A sheet's header, 66 high: a 38-pixel badge with a glyph (coloured by the
// caller), the title over a subtitle, and the close button at the right.
struct SheetHeader {
    QWidget *bar;
    RoundedPanel *badge;
    GlyphView *glyph;
    QLabel *subtitle;
    SheetButton *close;
};
SheetHeader sheetHeader(EditorGlyphs::Glyph glyph, const QString &title, const QString &subtitle = {});
} // namespace SheetKit
