/*
 * Turns the shared colours, sizes and fonts into palettes, style sheets and ready-made widgets.
 * Labels and whole windows are coloured through QPalette, which child widgets inherit, while line
 * edits and combo boxes get style sheets, since rounded outlines and padding are beyond a palette.
 * The functions keep no state; a widget made here belongs to the parent given, or to the widget
 * whose layout takes it in.
 */
#include "Views/Preferences/PreferenceStyle.h"

#include "Views/Kit/KitFields.h"
#include "Views/Kit/KitPainting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>

using namespace Qt::Literals::StringLiterals;

namespace PreferenceStyle {

namespace {

// Black at 0.2 opacity gives "rgba(0, 0, 0, 0.2)": red, green and blue run to 255, the alpha from
// 0 to 1.
QString css(const QColor &colour)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alphaF());
}

} // namespace

SymbolView *symbol(const QString &name, int side, const QColor &colour)
{
    auto *view = new SymbolView(name, side - 2, colour);
    view->setFixedSize(side, side);
    return view;
}

void paintSheetBackground(QPainter &painter, const QRect &rect)
{
    // The colours run from corner to corner of rect, so a caller passes the whole widget's
    // rectangle; a partial one would squeeze the full gradient into that part.
    QLinearGradient background(rect.topLeft(), rect.bottomRight());
    background.setColorAt(0, QColor::fromRgbF(0.075f, 0.08f, 0.12f));
    background.setColorAt(1, QColor::fromRgbF(0.035f, 0.04f, 0.065f));
    painter.fillRect(rect, background);
}

QFont font(int pixels, QFont::Weight weight)
{
    return KitPainting::pixelFont(pixels, weight);
}

QFont figureFont(int pixels, QFont::Weight weight)
{
    return KitPainting::monospacedPixelFont(pixels, weight);
}

void applyDarkPalette(QWidget *widget)
{
    QPalette palette = widget->palette();
    const QColor text = Qt::white;
    // Both groups get the same colours, so the look does not change when the window loses the
    // focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Window, QColor::fromRgbF(0.075f, 0.08f, 0.105f));
        palette.setColor(group, QPalette::Base, QColor::fromRgbF(0.11f, 0.115f, 0.145f));
        palette.setColor(group, QPalette::AlternateBase, QColor::fromRgbF(0.14f, 0.145f, 0.18f));
        palette.setColor(group, QPalette::Button, QColor::fromRgbF(0.16f, 0.165f, 0.2f));
        palette.setColor(group, QPalette::PlaceholderText, white(0.35));
        palette.setColor(group, QPalette::ToolTipBase, QColor::fromRgbF(0.16f, 0.165f, 0.2f));
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, white(0.35));
    palette.setColor(QPalette::Disabled, QPalette::Text, white(0.35));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, white(0.35));
    widget->setPalette(palette);
}

QLabel *label(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, bool wraps, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font(pixels, weight));
    // A text with angle brackets or ampersands shows as it is instead of being read as rich text.
    label->setTextFormat(Qt::PlainText);
    setTextColour(label, colour);
    if (wraps) {
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }
    return label;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // A call that changes nothing stops here, sparing the widget a palette change and a repaint.
    if (palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void styleLineEdit(QLineEdit *edit, const QColor &fill, const QColor &outline, double radius, int paddingX,
                   const QFont &font, const QColor &text)
{
    edit->setFont(font);
    edit->setFrame(false);
    // arg() fills the lowest marker still open, so the order matters: fill and outline together,
    // then radius, padding and text colour.
    edit->setStyleSheet(u"QLineEdit { background: %1; border: 1px solid %2; border-radius: %3px; padding: 0 %4px;"
                        u" color: %5; selection-background-color: rgba(90, 140, 255, 0.6); }"_s.arg(
                            css(fill), css(outline)).arg(radius).arg(paddingX).arg(css(text)));
    KitFields::showStartWhenLeft(edit);
}

void styleComboBox(QComboBox *combo)
{
    combo->setFont(font(11));
    // The pop-up list is a view of its own and needs its own rule. The closed box is at least 28
    // pixels high: 20 of content, 6 of padding and 2 of border.
    combo->setStyleSheet(
        u"QComboBox { background: rgba(255, 255, 255, 0.08); border: 1px solid rgba(255, 255, 255, 0.12);"
        u" border-radius: 6px; padding: 3px 10px; color: white; min-height: 20px; }"
        u" QComboBox:focus { border-color: rgba(255, 255, 255, 0.4); }"
        u" QComboBox::drop-down { border: none; width: 18px; }"
        u" QComboBox QAbstractItemView { background: rgb(36, 38, 48); color: white;"
        u" selection-background-color: rgba(255, 255, 255, 0.16); border: 1px solid rgba(255, 255, 255, 0.12); }"_s);
}

} // namespace PreferenceStyle
