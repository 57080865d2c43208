/*
 * Builds the pieces of a news row: a glyph button, a title button that breaks its own text into
 * lines, and the row that lays them out. Text is measured and wrapped once on construction for a
 * fixed width, and painting only draws the stored lines. The row turns the clicks of its two
 * buttons into signals carrying its news item, and does not itself open or remove anything. Both
 * kinds of button share one way of showing tooltips.
 */
#include "Views/Compact/NewsCardParts.h"

#include "Views/Compact/ShownTooltip.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitPainting.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTitleMaximumLines = 2;

// The colour, opacity included, is set on the label's own palette and leaves its parent's alone.
QLabel *cardLabel(const QString &text, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(KitPainting::pixelFont(label->font(), pixels, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The text broken into lines of `width`, at most `maximum`; the last shown
// line ends in "…" when text is left over.
// The card's rows lie close together: a tooltip below the pointer covers the
// next row's controls, which must still take the pointer.
bool showsTooltip(QWidget *widget, QEvent *event)
{
    // False leaves the event to the caller, which passes it on to QAbstractButton; this includes a
    // tooltip request when there is no text to show.
    if (event->type() != QEvent::ToolTip || widget->toolTip().isEmpty())
        return false;
    showTooltipLettingThePointerThrough(widget, *static_cast<QHelpEvent *>(event));
    return true;
}

// With a maximum of 2, the first line is stored as the layout broke it, and the second takes
// everything after it and is shortened if needed.
QStringList wrappedLines(const QString &text, const QFont &font, int width, int maximum)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it must be set before the line's
        // length is read and before the next line is made.
        line.setLineWidth(width);
        if (lines.size() == maximum - 1) {
            // The last line takes the rest of the text, cut off to fit.
            const QString rest = text.mid(line.textStart());
            // Text that fits comes back unchanged, without the "…".
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

} // namespace

// ---- CardGlyphButton ----

CardGlyphButton::CardGlyphButton(const QString &symbol, int glyphPixels, int side, double opacity,
                                 const QString &help, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_glyphPixels(glyphPixels)
    , m_side(side)
    , m_opacity(opacity)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Drawn brighter under the pointer: repainted as it comes and goes.
    setAttribute(Qt::WA_Hover);
    setToolTip(help);
    setAccessibleName(help);
}

QSize CardGlyphButton::sizeHint() const
{
    return {m_side, m_side};
}

bool CardGlyphButton::event(QEvent *event)
{
    return showsTooltip(this, event) || QAbstractButton::event(event);
}

void CardGlyphButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A glyph at 0.56 is drawn at 0.76 under the pointer, and never above 1.
    const double opacity = std::min(1.0, m_opacity + (underMouse() ? 0.2 : 0.0));
    // Centred in the button: a glyph of 8 px in a side of 16 px starts 4 px in.
    const QRectF box(QPointF((width() - m_glyphPixels) / 2.0, (height() - m_glyphPixels) / 2.0),
                     QSizeF(m_glyphPixels, m_glyphPixels));
    KitIcons::paint(painter, m_symbol, box, KitPainting::white(opacity));
}

// ---- NewsTitleButton ----

NewsTitleButton::NewsTitleButton(const QString &title, int width, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    // The font must be set before the wrapping and the line height below, which are both measured
    // with it.
    setFont(KitPainting::pixelFont(font(), 10, QFont::Medium));
    setFocusPolicy(Qt::NoFocus);
    // Drawn in orange under the pointer: repainted as it comes and goes.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(title);
    m_lines = wrappedLines(title, font(), width, kTitleMaximumLines);
    m_lineHeight = QFontMetrics(font()).lineSpacing();
    // At least one line high, so a title without lines still has a height. Two lines of 13 px make
    // 26 px.
    setFixedSize(width, m_lineHeight * int(std::max<qsizetype>(1, m_lines.size())));
}

// The size fixed in the constructor, which already fits the wrapped lines.
QSize NewsTitleButton::sizeHint() const
{
    return size();
}

bool NewsTitleButton::event(QEvent *event)
{
    return showsTooltip(this, event) || QAbstractButton::event(event);
}

void NewsTitleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    // A disabled title stays white under the pointer.
    painter.setPen(underMouse() && isEnabled() ? QColor(0xFF, 0xC0, 0x66) : QColor(Qt::white));
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        painter.drawText(QRect(0, int(i) * m_lineHeight, width(), m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         m_lines[i]);
}

// ---- NewsRowView ----

NewsRowView::NewsRowView(const NewsCard::Row &row, int width, QWidget *parent)
    : QWidget(parent)
    , m_row(row)
{
    setAccessibleName(row.item.title);
    setAccessibleDescription(row.accessibleDescription);
    constexpr int hideSide = 16;
    constexpr int gap = 7;
    // The title needs its exact width up front to wrap its text, so the room for the hide button
    // and the gap is taken off here: a row of 200 px leaves 200 - 16 - 7 = 177 px.
    const int textWidth = width - hideSide - gap;

    auto *outer = new QHBoxLayout(this);
    // The 6 px above the content also hold the divider that paintEvent() draws along the top edge.
    outer->setContentsMargins(0, 6, 0, 6);
    outer->setSpacing(gap);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);

    auto *topic = new QHBoxLayout;
    topic->setSpacing(5);
    // The system's orange, as it shows on a dark background.
    topic->addWidget(cardLabel(row.item.stock, 8, QFont::DemiBold, QColor(0xFF, 0x9F, 0x0A), this));
    topic->addWidget(cardLabel(row.time, 9, QFont::Medium, QColor::fromRgbF(1, 1, 1, 0.72f), this));
    topic->addStretch(1);
    text->addLayout(topic);

    m_title = new NewsTitleButton(row.item.title, textWidth, this);
    m_title->setToolTip(row.titleHelp);
    m_title->setAccessibleDescription(row.titleHelp);
    // Only the cursor tells a title with a link from one without; titleClicked is emitted for
    // both.
    m_title->setCursor(row.item.link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    text->addWidget(m_title);
    // Without a source no label is added, so no empty line or extra spacing is left under the
    // title.
    if (!row.item.source.isEmpty())
        text->addWidget(cardLabel(row.item.source, 9, QFont::Medium, QColor::fromRgbF(1, 1, 1, 0.68f), this));
    outer->addLayout(text, 1);

    m_hide = new CardGlyphButton(u"xmark"_s, 8, hideSide, 0.56, u"隐藏此条"_s, this);
    // Stays level with the topic line, however many lines the title takes.
    outer->addWidget(m_hide, 0, Qt::AlignTop);
    setFixedWidth(width);

    connect(m_title, &QAbstractButton::clicked, this, [this] { emit titleClicked(m_row.item); });
    connect(m_hide, &QAbstractButton::clicked, this, [this] { emit hideClicked(m_row.item); });
}

void NewsRowView::paintEvent(QPaintEvent *)
{
    if (!m_row.showsDivider)
        return;
    QPainter painter(this);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    // At y = 0.5 the 1 px line covers exactly the row's first line of pixels.
    painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
}
