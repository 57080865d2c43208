/*
 * Draws two overlays for the pet: a capsule badge inside its view and a two-row guide in a
 * separate window. The badge turns content into a size, keeps itself centred on a remembered point
 * and paints from a cached pixmap that setContent() discards. The guide fixes its size once from
 * its rows' text; setPresent() then drives a fade by changing the opacity that paintEvent() reads.
 * In both, the size arithmetic and the painting repeat the same paddings, so they have to be
 * changed together.
 */
#include "Views/Compact/CompactOverlays.h"

#include "Views/Kit/KitPainting.h"
#include "Views/Pet/ReturnLockIndicator.h"
#include "Views/Shell/WindowFrameAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

using namespace Qt::Literals::StringLiterals;

namespace {

// The badge's padlock and the room after it.
constexpr int badgeGlyph = 9;
constexpr int badgeGlyphGap = 3;

// Room around the guide's card for its shadow (radius 10, 5 px down).
constexpr int guideShadowMargin = 10;
// The shadow is shifted down, so the window leaves 10 px at the top and sides but 10 + 5 = 15 px
// at the bottom.
constexpr int guideShadowDrop = 5;

// The constructor measures these rows and paintEvent() draws them in this order. The card's height
// is worked out for exactly two.
const std::pair<const char16_t *, const char16_t *> guideRows[] = {
    {u"单击", u"查看持仓详情"},
    {u"双击", u"关闭宠物"},
};

} // namespace

ReturnBadge::ReturnBadge(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ReturnBadge::contentSize() const
{
    const QFontMetrics metrics(KitPainting::pixelFont(font(), 10, QFont::Bold));
    const int mark = ReturnSources::isStandIn(m_source) ? badgeGlyph + badgeGlyphGap : 0;
    return {mark + metrics.horizontalAdvance(m_text) + 16, metrics.height() + 8};
}

void ReturnBadge::setContent(const QString &text, const QColor &fill, ReturnSource source)
{
    if (text == m_text && fill == m_fill && source == m_source)
        return;
    const bool resized = text != m_text || ReturnSources::isStandIn(source) != ReturnSources::isStandIn(m_source);
    m_text = text;
    m_fill = fill;
    m_source = source;
    // A null pixmap makes the next paintEvent() draw the capsule again; without this, new content
    // of the same size would still show the old picture.
    m_drawn = QPixmap();
    if (resized)
        centreOn(m_centre);
    update();
}

void ReturnBadge::centreOn(QPointF centre)
{
    m_centre = centre;
    const QSize size = contentSize();
    // The corner is found from the centre, so growth is shared by both sides: around x = 70, a
    // width of 56 starts at 42 and one of 60 at 40. Halves are rounded, so an odd width may sit
    // half a pixel off.
    setGeometry(int(std::lround(centre.x() - size.width() / 2.0)), int(std::lround(centre.y() - size.height() / 2.0)),
                size.width(), size.height());
}

void ReturnBadge::paintCapsule(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px outline, which is drawn centred on the edge, wholly
    // inside the widget.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setFont(KitPainting::pixelFont(font(), 10, QFont::Bold));
    painter.setPen(Qt::white);
    QRectF textBox = rect();
    if (ReturnSources::isStandIn(m_source)) {
        const double left = 8;
        ReturnLockMark::paint(painter, m_source, QRectF(left, (height() - badgeGlyph) / 2.0, badgeGlyph, badgeGlyph), Qt::white);
        // In the 68 px example the text box runs from 8 + 9 + 3 = 20 to 68 - 8 = 60, exactly the
        // 40 px that contentSize() allowed for the text.
        textBox.setLeft(left + badgeGlyph + badgeGlyphGap);
        textBox.setRight(width() - 8);
    }
    painter.drawText(textBox, Qt::AlignCenter, m_text);
}

void ReturnBadge::paintEvent(QPaintEvent *)
{
    // The pet beneath repaints most frames and the badge with it; its text
    // changes once a refresh, so it is drawn once and copied after that.
    const double ratio = devicePixelRatioF();
    // Size and pixel ratio are checked too, so a move to a screen with another scale redraws the
    // badge sharply. At ratio 1.5 a badge 56 px wide needs a pixmap 84 px wide.
    if (m_drawn.isNull() || m_drawn.size() != size() * ratio || m_drawn.devicePixelRatio() != ratio) {
        m_drawn = QPixmap(size() * ratio);
        // With the ratio set, paintCapsule() can draw in the widget's own coordinates.
        m_drawn.setDevicePixelRatio(ratio);
        // A new pixmap's contents are undefined; clearing it lets the pet show through around the
        // rounded ends.
        m_drawn.fill(Qt::transparent);
        QPainter cache(&m_drawn);
        paintCapsule(cache);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_drawn);
}

InteractionGuide::InteractionGuide(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(u"操作提示"_s);
    QStringList rows;
    for (const auto &[key, meaning] : guideRows)
        rows << QString::fromUtf16(key) + u" "_s + QString::fromUtf16(meaning);
    // The rows are painted rather than held in labels, so a screen reader gets them from this
    // name.
    setAccessibleName(rows.join(u"，"_s));
    int keyWidth = 0;
    int meaningWidth = 0;
    const QFontMetrics keys(keyFont());
    const QFontMetrics meanings(meaningFont());
    for (const auto &[key, meaning] : guideRows) {
        keyWidth = std::max(keyWidth, keys.horizontalAdvance(QString::fromUtf16(key)));
        meaningWidth = std::max(meaningWidth, meanings.horizontalAdvance(QString::fromUtf16(meaning)));
    }
    const int lineHeight = std::max(keys.height(), meanings.height());
    const QSize card(10 + keyWidth + 6 + meaningWidth + 10, 7 + lineHeight * 2 + 4 + 7);
    resize(card.width() + 2 * guideShadowMargin, card.height() + 2 * guideShadowMargin + guideShadowDrop);
    hide();
}

QFont InteractionGuide::keyFont() const
{
    return KitPainting::pixelFont(font(), 9, QFont::Bold);
}

QFont InteractionGuide::meaningFont() const
{
    return KitPainting::pixelFont(font(), 9, QFont::Medium);
}

// Undoes the constructor's enlargement: the 118 by 67 window gives back a 98 by 42 card, 10 px in
// from its left and top. Callers use it to keep clear of the card rather than of its shadow.
QRect InteractionGuide::cardGeometry() const
{
    return geometry().adjusted(guideShadowMargin, guideShadowMargin, -guideShadowMargin,
                               -guideShadowMargin - guideShadowDrop);
}

void InteractionGuide::setPresent(bool present, bool animated)
{
    // Not animated, a fade under way ends at once: the window goes now.
    if (present == m_present && (animated || !m_animation))
        return;
    m_present = present;
    // The old fade goes before a new one starts, so two never drive the opacity at once. The
    // QPointer then reads null, also after a fade deletes itself.
    delete m_animation;
    if (!animated || !WindowFrameAnimation::isEnabled()) {
        m_opacity = present ? 1 : 0;
        setVisible(present);
        update();
        return;
    }
    show();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(160);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    // Starting from the current opacity avoids a jump when a fade is reversed: hidden again at
    // 0.6, the guide goes from 0.6 to 0, still over the full 160 ms.
    animation->setStartValue(m_opacity);
    animation->setEndValue(present ? 1.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        update();
    });
    // The window stays up through a fade-out and is hidden only at its end.
    connect(animation, &QVariantAnimation::finished, this, [this] { setVisible(m_present); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void InteractionGuide::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF card = QRectF(rect()).adjusted(guideShadowMargin + 0.5, guideShadowMargin + 0.5, -guideShadowMargin - 0.5,
                                                -guideShadowMargin - guideShadowDrop - 0.5);
    KitPainting::paintSoftShadow(painter, card, 9, guideShadowMargin, QPointF(0, guideShadowDrop), 0.32);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.78f));
    painter.drawRoundedRect(card, 9, 9);

    const QFontMetrics keys(keyFont());
    const QFontMetrics meanings(meaningFont());
    // The widest key sets where the meanings start, so they line up in one column.
    int keyWidth = 0;
    for (const auto &row : guideRows)
        keyWidth = std::max(keyWidth, keys.horizontalAdvance(QString::fromUtf16(row.first)));
    const int lineHeight = std::max(keys.height(), meanings.height());
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.94f));
    double y = card.top() + 7;
    for (const auto &[key, meaning] : guideRows) {
        const QRectF line(card.left() + 10, y, card.width() - 20, lineHeight);
        painter.setFont(keyFont());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf16(key));
        painter.setFont(meaningFont());
        painter.drawText(line.adjusted(keyWidth + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf16(meaning));
        // With 12 px lines the second row starts 12 + 4 = 16 px below the first.
        y += lineHeight + 4;
    }
}
