/*
 * Lays out titled cards, captioned groups, switch rows and colour capsules, and paints their
 * surfaces by hand. Each constructor builds its layout once; a card takes further content through
 * its body layout. Child widgets may be created without a parent, because adding them to a layout
 * installed on a widget makes that widget their parent. The colour capsule has no children: its
 * size and its painting rely on the same fixed offsets.
 */
#include "Views/Preferences/PreferenceCards.h"

#include "Views/Preferences/PreferenceControls.h"
#include "Views/Preferences/PreferenceStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using PreferenceStyle::white;

SectionCard::SectionCard(const QString &title, const QString &symbolName, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 18, 18, 18);
    outer->setSpacing(14);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(PreferenceStyle::symbol(symbolName, 14, white(0.86)));
    heading->addWidget(PreferenceStyle::label(title, 13, QFont::DemiBold, white(0.86)));
    heading->addStretch();
    outer->addLayout(heading);
    m_body = new QVBoxLayout;
    m_body->setSpacing(14);
    outer->addLayout(m_body);
    // Minimum lets the card grow taller than its content but does not let a layout squeeze it
    // below its size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setAccessibleName(title);
}

void SectionCard::add(QWidget *widget)
{
    m_body->addWidget(widget);
}

void SectionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(white(0.07), 1));
    painter.setBrush(white(0.035));
    // The half-pixel inset keeps the 1-wide pen inside the widget: on a card 200 wide the outline
    // is centred on 0.5 and 199.5 and covers whole pixels instead of being clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
}

QWidget *makeBlock(const QString &title, std::initializer_list<QWidget *> content, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel *caption = PreferenceStyle::label(title, 10, QFont::DemiBold, white(0.48));
    layout->addWidget(caption);
    for (QWidget *widget : content)
        layout->addWidget(widget);
    // Screen readers name a menu by the caption above it.
    if (content.size() > 0)
        caption->setBuddy(*content.begin());
    block->setAccessibleName(title);
    return block;
}

ToggleRow::ToggleRow(const QString &title, const QString &detail, const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , m_switch(new PreferenceSwitch(tint))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(PreferenceStyle::label(title, 12, QFont::Medium, Qt::white));
    texts->addWidget(PreferenceStyle::label(detail, 10, QFont::Normal, white(0.4), true));
    row->addLayout(texts, 1);
    row->addSpacing(16);
    // The texts take all the stretch, so the switch keeps its own size. This call also gives the
    // parentless switch its owner, the row.
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    m_switch->setAccessibleName(title);
    m_switch->setAccessibleDescription(detail);
}

ColorLegend::ColorLegend(const QString &title, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_colour(colour)
{
    setFont(PreferenceStyle::font(10, QFont::DemiBold));
    // The font must be set first, because sizeHint measures the title with it.
    setFixedSize(sizeHint());
    setAccessibleName(title);
}

void ColorLegend::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

QSize ColorLegend::sizeHint() const
{
    // Left margin 9, dot 8, gap 6, text, right margin 9: a title 30 wide gives 62 by 24.
    // paintEvent repeats these offsets, so change both together.
    return {9 + 8 + 6 + QFontMetrics(font()).horizontalAdvance(m_title) + 9, 24};
}

void ColorLegend::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(PreferenceStyle::withOpacity(m_colour, 0.25), 1));
    painter.setBrush(PreferenceStyle::withOpacity(m_colour, 0.12));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    painter.drawEllipse(QRectF(9, height() / 2.0 - 4, 8, 8));
    painter.setPen(white(0.62));
    painter.drawText(QRectF(9 + 8 + 6, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
}
