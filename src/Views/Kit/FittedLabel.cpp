/*
 * Keeps a line of text within a width by trying smaller and smaller pixel sizes and, if the
 * smallest is still too wide, cutting the text with an ellipsis. The label stores only its text
 * and settings and works out the fit anew at each paint from its current font and width, so no
 * stored result can go stale. ShapedLine stands apart from this: it does the costly layout once in
 * its constructor, and draw() merely places the finished line.
 */
#include "Views/Kit/FittedLabel.h"

#include "Views/Kit/KitAccessibility.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace FittedText {

Fit fit(const QFont &font, const QString &text, double width, double minimumScale)
{
    QFont sized = font;
    // A font set in points reports a pixel size of -1; its size is then estimated as three
    // quarters of the line height, so a height of 20 gives 15.
    const int full = font.pixelSize() > 0 ? font.pixelSize() : int(std::round(QFontMetricsF(font).height() * 0.75));
    // Rounded up so the text never drops below the allowed share: 13 pixels at 0.8 is 10.4, so the
    // sizes tried are 13, 12 and 11. The floor of 1 covers a scale of 0, as setPixelSize needs a
    // positive size.
    const int smallest = std::max(1, int(std::ceil(full * std::clamp(minimumScale, 0.0, 1.0))));
    for (int pixels = full; pixels >= smallest; --pixels) {
        sized.setPixelSize(pixels);
        // The small allowance keeps rounding errors from shrinking a text that fits exactly.
        if (QFontMetricsF(sized).horizontalAdvance(text) <= width + 0.01)
            return {sized, text};
    }
    sized.setPixelSize(smallest);
    return {sized, QFontMetricsF(sized).elidedText(text, Qt::ElideRight, std::max(0.0, width))};
}

ShapedLine::ShapedLine(const QFont &font, const QString &text)
{
    // drawText's own handling of a single line: breaks and tabs become spaces.
    QString line = text;
    for (QChar &c : line) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    m_layout = std::make_unique<QTextLayout>(line, font);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout->setTextOption(option);
    // Keeps the shaped glyphs after endLayout; otherwise they could be thrown away and shaped
    // again when drawing.
    m_layout->setCacheEnabled(true);
    // Empty text gets a height but no line, and draw() returns early on that.
    if (line.isEmpty()) {
        m_height = QFontMetricsF(font).height();
        return;
    }
    m_layout->beginLayout();
    QTextLine shaped = m_layout->createLine();
    // Wide enough for the whole text to land in the first line, so one createLine call is enough.
    shaped.setLineWidth(0x01000000);
    shaped.setPosition(QPointF(0, 0));
    m_layout->endLayout();
    m_height = shaped.ascent() + shaped.descent();
    m_width = shaped.naturalTextWidth();
}

// Defined here because the header only declares QTextLayout, and deleting it needs the full type.
// A moved-from line has no layout and must not be drawn.
ShapedLine::~ShapedLine() = default;
ShapedLine::ShapedLine(ShapedLine &&) noexcept = default;
ShapedLine &ShapedLine::operator=(ShapedLine &&) noexcept = default;

void ShapedLine::draw(QPainter &painter, const QRectF &box, int alignment) const
{
    if (m_layout->lineCount() == 0)
        return;
    double top = 0;
    if (alignment & Qt::AlignBottom)
        top = box.height() - m_height;
    else if (alignment & Qt::AlignVCenter)
        top = (box.height() - m_height) / 2;
    double left = 0;
    if (alignment & Qt::AlignRight)
        left = box.width() - m_width;
    else if (alignment & Qt::AlignHCenter)
        left = (box.width() - m_width) / 2;
    // Like drawText, clipped to the box only when the line overflows it.
    const bool clip = !box.contains(QRectF(box.x() + left, box.y() + top, m_width, m_height));
    if (clip) {
        painter.save();
        // Intersecting keeps a clip the caller has already set; the save and restore around it
        // bring that clip back.
        painter.setClipRect(box, Qt::IntersectClip);
    }
    const QTextLine line = m_layout->lineAt(0);
    // The glyphs are placed by the line's advance, while the overflow test above uses its natural
    // width.
    const double advance = line.horizontalAdvance();
    double x = 0;
    if (alignment & Qt::AlignRight)
        x = box.width() - advance;
    else if (alignment & Qt::AlignHCenter)
        x = (box.width() - advance) / 2;
    line.draw(&painter, QPointF(box.x() + x, box.y() + top));
    if (clip)
        painter.restore();
}

} // namespace FittedText

FittedLabel::FittedLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    KitAccessibility::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FittedLabel::setColor(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void FittedLabel::setAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped, because painting adds its own vertical centring.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void FittedLabel::setMinimumScale(double scale)
{
    if (scale == m_minimumScale)
        return;
    m_minimumScale = scale;
    updateGeometry();
    update();
}

FittedText::Fit FittedLabel::fitted() const
{
    return FittedText::fit(font(), m_text, width(), m_minimumScale);
}

QSize FittedLabel::sizeHint() const
{
    // Measured at full size and rounded up, so a label given its hint does not shrink: 41.2
    // becomes 42.
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
}

QSize FittedLabel::minimumSizeHint() const
{
    // A width of 0 lets a layout squeeze the label, and the text then shrinks or is cut. The
    // height stays that of the full size, so rows do not jump.
    return {0, sizeHint().height()};
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const FittedText::Fit fit = fitted();
    painter.setFont(fit.font);
    painter.setPen(m_colour);
    painter.drawText(QRectF(rect()), int(m_alignment | Qt::AlignVCenter | Qt::TextSingleLine), fit.text);
}

void FittedLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new font changes the size hint, and the layout has to be told.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
