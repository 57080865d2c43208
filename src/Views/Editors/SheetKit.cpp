/*
 * Supplies the pieces an editor sheet is assembled from, and the sheet that holds them. A subclass
 * makes a header, a body and a footer, for which sheetHeader(), sheetBody() and sheetBar() do the
 * groundwork, and passes them to setSections(), whose layout adopts them. Closing runs through
 * dismiss(), which m_dismissed limits to one pass: the subclass's hook, then close(), then the
 * signal. The sheet paints its gradient behind all of it.
 */
#include "Views/Editors/SheetKit.h"

#include "Views/Kit/KitFields.h"
#include "Views/Kit/KitScrollArea.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace SheetKit {

// ---- Texts and fields ----

QFont font(int pixels, QFont::Weight weight)
{
    return KitPainting::pixelFont(pixels, weight);
}

QColor standardRed(double opacity)
{
    return QColor::fromRgbF(1.0f, 0.27f, 0.23f, float(opacity));
}

QColor noteOrange()
{
    return QColor::fromRgbF(1.0f, 0.584f, 0.0f, 0.9f);
}

QLabel *label(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *out = new QLabel(text, parent);
    out->setFont(font(pixels, weight));
    // Inside a button a label would take the button's text role otherwise.
    out->setForegroundRole(QPalette::WindowText);
    QPalette palette = out->palette();
    palette.setColor(QPalette::WindowText, colour);
    out->setPalette(palette);
    return out;
}

QWidget *glyphLabel(const QString &glyph, const QString &text, int pixels, QFont::Weight weight,
                    const QColor &colour, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolView(glyph, pixels, colour, 1.2), 0, Qt::AlignVCenter);
    QLabel *caption = label(text, pixels, weight, colour);
    caption->setObjectName(u"text"_s);
    row->addWidget(caption, 0, Qt::AlignVCenter);
    // Set once here: a caller that later changes the label named "text" has to renew this name
    // too.
    box->setAccessibleName(text);
    return box;
}

QLabel *fieldLabel(const QString &title, QWidget *parent)
{
    return label(title, 9, QFont::DemiBold, white(0.38), parent);
}

QVBoxLayout *titledColumn(QWidget *owner, const QString &title, int spacing)
{
    // Constructing the layout with `owner` installs it, so `owner` must not have a layout yet.
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(fieldLabel(title));
    return column;
}

QLineEdit *plainField(const QString &placeholder, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(font(pixels, weight));
    KitFields::setLook(field, KitFields::Look::plain);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::PlaceholderText, white(0.3));
    field->setPalette(palette);
    KitFields::showStartWhenLeft(field);
    return field;
}

void showText(QLineEdit *field, const QString &text)
{
    // setText() drops the selection and the undo history and moves the caret to the end, so an
    // unchanged text is left alone.
    if (field->text() == text)
        return;
    const int caret = field->cursorPosition();
    field->setText(text);
    // A caret beyond the new text goes to its end: caret 5 with the text "12" becomes 2.
    field->setCursorPosition(std::min<int>(caret, int(text.size())));
}

int buttonWidth(const QFont &font, const QString &text, int padding, int glyphSize)
{
    // Has to match SheetButton::paintEvent(), which puts the same 5 pixels between glyph and text;
    // a narrower button would elide its text. A text 40.2 wide, a glyph of 10 and a padding of 12
    // give 41 + 10 + 5 + 24 = 80.
    const int gap = glyphSize > 0 && !text.isEmpty() ? 5 : 0;
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + glyphSize + gap + 2 * padding;
}

QWidget *divider(QWidget *parent)
{
    auto *line = new RoundedPanel(0, white(0.07), std::nullopt, parent);
    line->setFixedHeight(1);
    return line;
}

// ---- The sheet ----

QLinearGradient sheetGradient(const QRectF &rect)
{
    // The gradient is tied to the corners of `rect`, so pass the whole sheet's rectangle: for a
    // part of it the colours would start over at that part's corner.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.075f, 0.08f, 0.12f));
    gradient.setColorAt(1, QColor::fromRgbF(0.035f, 0.04f, 0.065f));
    return gradient;
}

void paintSheetBackground(QPainter &painter, const QRect &rect)
{
    painter.fillRect(rect, sheetGradient(rect));
}

QHBoxLayout *sheetBar(QWidget *bar, int height, int spacing)
{
    bar->setFixedHeight(height);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(spacing);
    return row;
}

QScrollArea *sheetBody(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    // Tab passes over the scroll area itself; the fields inside can still take the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScrollArea::makeTransparent(scroll);
    return scroll;
}

SheetButton *closeButton(double fillOpacity)
{
    // The look's members are given in the order Look declares them. The button has no text, so its
    // accessible name and tooltip carry the meaning, and the click is left for the caller to
    // connect.
    auto *button = new SheetButton(QString(), {{28, 28}, 8, white(fillOpacity), Qt::white, font(10), std::nullopt,
                                               u"xmark"_s, 10, 1.3});
    button->setAccessibleName(u"关闭"_s);
    button->setToolTip(u"关闭"_s);
    return button;
}

SheetHeader sheetHeader(const QString &glyph, const QString &title, const QString &subtitle)
{
    SheetHeader header;
    // The bar has no parent yet and comes to own what is put into it, so the struct's other
    // pointers last only as long as the bar does.
    header.bar = new QWidget;
    QHBoxLayout *row = sheetBar(header.bar, 66, 12);
    header.badge = new RoundedPanel(11, QColor());
    header.badge->setFixedSize(38, 38);
    auto *tile = new QHBoxLayout(header.badge);
    tile->setContentsMargins(0, 0, 0, 0);
    header.glyph = new SymbolView(glyph, 16, QColor(), 1.3);
    tile->addWidget(header.glyph, 0, Qt::AlignCenter);
    row->addWidget(header.badge);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addStretch();
    titles->addWidget(label(title, 16, QFont::Bold, Qt::white));
    header.subtitle = label(subtitle, 10, QFont::Normal, white(0.38));
    titles->addWidget(header.subtitle);
    titles->addStretch();
    row->addLayout(titles);
    row->addStretch();

    header.close = closeButton();
    row->addWidget(header.close);
    return header;
}

} // namespace SheetKit

// ---- EditorSheet ----

EditorSheet::EditorSheet(const QString &title, QWidget *parent)
    : SheetPage(parent)
{
    setWindowTitle(title);
    setAccessibleName(title);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
}

void EditorSheet::setSections(QWidget *header, QWidget *body, QWidget *footer)
{
    // Call this once, as it installs the sheet's layout; the three sections are the sheet's
    // children from then on.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(SheetKit::divider());
    column->addWidget(body, 1);
    column->addWidget(SheetKit::divider());
    column->addWidget(footer);
}

void EditorSheet::dismiss()
{
    if (m_dismissed)
        return;
    // Set before the calls below, so a dismiss() made from within any of them returns at once.
    // aboutToDismiss() comes before close(), while the sheet still stands, and the signal goes out
    // last.
    m_dismissed = true;
    aboutToDismiss();
    close();
    emit dismissRequested();
}

void EditorSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SheetKit::paintSheetBackground(painter, rect());
}
