#include "Views/Editors/SheetKit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace SheetKit {

QFont font(int pixels, QFont::Weight weight)
{
    QFont out = QApplication::font();
    out.setPixelSize(pixels);
    out.setWeight(weight);
    return out;
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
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

QWidget *divider(QWidget *parent)
{
    auto *line = new RoundedPanel(0, white(0.07), std::nullopt, parent);
    line->setFixedHeight(1);
    return line;
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

void makeTransparent(QScrollArea *area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                        " QScrollBar { background: transparent; margin: 2px; }"
                        " QScrollBar:vertical { width: 8px; } QScrollBar:horizontal { height: 8px; }"
                        " QScrollBar::handle { background: rgba(255, 255, 255, 40); border-radius: 2px; }"
                        " QScrollBar::handle:vertical { min-height: 24px; }"
                        " QScrollBar::handle:horizontal { min-width: 24px; }"
                        " QScrollBar::handle:disabled { background: transparent; }"
                        " QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page"
                        " { background: none; width: 0px; height: 0px; }"_s);
}

QWidget *glyphLabel(EditorGlyphs::Glyph glyph, const QString &text, int pixels, QFont::Weight weight,
                    const QColor &colour, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new GlyphView(glyph, pixels, colour, 1.2), 0, Qt::AlignVCenter);
    QLabel *caption = label(text, pixels, weight, colour);
    caption->setObjectName(u"text"_s);
    row->addWidget(caption, 0, Qt::AlignVCenter);
    box->setAccessibleName(text);
    return box;
}

QFont monospaced(QFont font)
{
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({u"DejaVu Sans Mono"_s, u"monospace"_s});
    return font;
}

void showText(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return;
    const int caret = field->cursorPosition();
    field->setText(text);
    field->setCursorPosition(std::min<int>(caret, int(text.size())));
}

void prepareSheet(QWidget *sheet, QSize size, const QString &title)
{
    sheet->setFixedSize(size);
    sheet->setWindowTitle(title);
    sheet->setAccessibleName(title);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    sheet->setPalette(palette);
}

void paintSheetBackground(QPainter &painter, const QRect &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.075f, 0.08f, 0.12f));
    gradient.setColorAt(1, QColor::fromRgbF(0.035f, 0.04f, 0.065f));
    painter.fillRect(rect, gradient);
}

QHBoxLayout *sheetBar(QWidget *bar, int height, int spacing)
{
    bar->setFixedHeight(height);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(spacing);
    return row;
}

SheetButton *closeButton()
{
    auto *button = new SheetButton(QString(), {{28, 28}, 8, white(0.055), Qt::white, font(10), std::nullopt,
                                               EditorGlyphs::Glyph::xmark, 10, 1.3});
    button->setAccessibleName(u"关闭"_s);
    button->setToolTip(u"关闭"_s);
    return button;
}

QScrollArea *sheetBody(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    makeTransparent(scroll);
    return scroll;
}

SheetHeader sheetHeader(EditorGlyphs::Glyph glyph, const QString &title, const QString &subtitle)
{
    SheetHeader header;
    header.bar = new QWidget;
    QHBoxLayout *row = sheetBar(header.bar, 66, 12);
    header.badge = new RoundedPanel(11, QColor());
    header.badge->setFixedSize(38, 38);
    auto *tile = new QHBoxLayout(header.badge);
    tile->setContentsMargins(0, 0, 0, 0);
    header.glyph = new GlyphView(glyph, 16, QColor(), 1.3);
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

QLineEdit *plainField(const QString &placeholder, int pixels, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFrame(false);
    field->setFont(font(pixels, weight));
    field->setStyleSheet(u"QLineEdit { background: transparent; border: none; padding: 0px;"
                         " selection-background-color: rgba(255, 255, 255, 60); }"_s);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::PlaceholderText, white(0.3));
    field->setPalette(palette);
    return field;
}

} // namespace SheetKit

// ---- BusySpinner ----

BusySpinner::BusySpinner(int size, QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    setAccessibleName(u"正在加载"_s);
    m_timer->setTimerType(Qt::CoarseTimer);
    m_timer->setInterval(83);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void BusySpinner::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int spoke = 0; spoke < 12; ++spoke) {
        // The leading spoke is brightest; those behind it fade.
        const int age = (m_step - spoke + 12) % 12;
        QColor colour = m_colour;
        colour.setAlphaF(m_colour.alphaF() * float(1.0 - age / 13.0));
        painter.setPen(QPen(colour, std::max(1.5, radius * 0.22), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.92));
        painter.rotate(30);
    }
}

// ---- RoundedPanel ----

RoundedPanel::RoundedPanel(double radius, const QColor &fill, std::optional<QColor> outline, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill)
    , m_outline(outline)
{
}

void RoundedPanel::setColours(const QColor &fill, std::optional<QColor> outline)
{
    if (fill == m_fill && outline == m_outline)
        return;
    m_fill = fill;
    m_outline = outline;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_outline ? QPen(*m_outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill);
    if (m_radius > 0)
        painter.drawRoundedRect(m_outline ? box : QRectF(rect()), m_radius, m_radius);
    else
        painter.drawRect(m_outline ? box : QRectF(rect()));
}

// ---- FittingLabel ----

FittingLabel::FittingLabel(const QFont &font, double minimumScale, QWidget *parent)
    : QLabel(parent)
    , m_font(font)
    , m_minimumScale(minimumScale)
{
    setFont(font);
}

void FittingLabel::setText(const QString &text)
{
    QLabel::setText(text);
    fit();
}

QSize FittingLabel::minimumSizeHint() const
{
    // May be squeezed: the font shrinks instead.
    return {0, QLabel::minimumSizeHint().height()};
}

void FittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FittingLabel::fit()
{
    QFont fitted = m_font;
    const int full = m_font.pixelSize();
    const int smallest = int(std::ceil(full * m_minimumScale));
    for (int pixels = full; pixels >= smallest; --pixels) {
        fitted.setPixelSize(pixels);
        if (QFontMetrics(fitted).horizontalAdvance(text()) <= width() || pixels == smallest)
            break;
    }
    if (fitted != font())
        setFont(fitted);
}

// ---- GlyphView ----

GlyphView::GlyphView(EditorGlyphs::Glyph glyph, int size, const QColor &colour, double weight, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_size(size)
    , m_colour(colour)
    , m_weight(weight)
{
    setFixedSize(size, size);
}

void GlyphView::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void GlyphView::setGlyph(EditorGlyphs::Glyph glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void GlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    EditorGlyphs::paint(painter, m_glyph, box, m_colour, m_weight);
}

// ---- SheetButton ----

SheetButton::SheetButton(const QString &text, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setText(text);
    if (m_look.size.isValid())
        setFixedSize(m_look.size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void SheetButton::setLook(Look look)
{
    m_look = std::move(look);
    if (m_look.size.isValid())
        setFixedSize(m_look.size);
    update();
}

void SheetButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF box(rect());
    const std::optional<QColor> fillColour = isChecked() && m_look.checkedFill ? m_look.checkedFill : m_look.fill;
    if (fillColour) {
        QColor fill = *fillColour;
        if (isDown())
            fill = fill.darker(115);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, m_look.radius, m_look.radius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(SheetKit::white(0.5), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_look.radius, m_look.radius);
    }

    QColor foreground = m_look.foreground;
    if (isDown() && !m_look.fill)
        foreground.setAlphaF(std::min(1.0f, foreground.alphaF() + 0.25f));
    painter.setFont(m_look.font);
    const QFontMetricsF metrics(m_look.font);
    const double gap = text().isEmpty() || !m_look.glyph ? 0 : 5;
    const double glyphWidth = m_look.glyph ? m_look.glyphSize : 0;
    const double textWidth = metrics.horizontalAdvance(text());
    double x = box.center().x() - (glyphWidth + gap + textWidth) / 2;
    if (m_look.glyph) {
        const QRectF glyphBox(x, box.center().y() - m_look.glyphSize / 2.0, m_look.glyphSize, m_look.glyphSize);
        EditorGlyphs::paint(painter, *m_look.glyph, glyphBox, foreground, m_look.glyphWeight);
        x += glyphWidth + gap;
    }
    if (!text().isEmpty()) {
        painter.setPen(foreground);
        painter.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}
