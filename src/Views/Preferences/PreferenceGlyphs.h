#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// The settings window's and sheets' small symbols, drawn in code to fit a
// square, each known by the symbol name the views use.
namespace PreferenceGlyphs {

enum class Glyph {
    none,
    chartUp,
    newspaper,
    pawprint,
    lockShield,
    pin,
    sparkles,
    bubbles,
    drive,
    hand,
    bellBadge,
    waveform,
    moonStars,
    headphones,
    speaker,
    checkCircle,
    circle,
    plusCircle,
    xmark,
    warning,
    scope,
    pencil,
    arrowClockwise,
};

// none for a name it does not draw.
Glyph fromSymbolName(const QString &name);
void paint(QPainter &painter, Glyph glyph, const QRectF &box, const QColor &colour);

} // namespace PreferenceGlyphs

// One symbol as a widget of a fixed square size.
class PreferenceGlyphView final : public QWidget {
    Q_OBJECT
public:
    PreferenceGlyphView(PreferenceGlyphs::Glyph glyph, int side, const QColor &colour, QWidget *parent = nullptr);

    void setGlyph(PreferenceGlyphs::Glyph glyph);
    void setColour(const QColor &colour);
    PreferenceGlyphs::Glyph glyph() const { return m_glyph; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PreferenceGlyphs::Glyph m_glyph;
    QColor m_colour;
};
