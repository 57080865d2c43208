/*
 * Draws the round buttons and runs the column that holds them, including its slide, its fade and
 * the placing of its tooltips. The owner calls placeIn() to set the resting position and
 * setPresent() to show or hide the column; both meet in applyProgress(), which turns one number
 * from 0 to 1 into an offset and an opacity. A button reaches back to its parent column for the
 * other buttons and the open cards when it places its tooltip. The column starts hidden, matching
 * m_present being false.
 */
#include "Views/Compact/CompactToolbar.h"

#include "ViewModels/Shell/MainWindowGeometry.h"
#include "Views/Compact/ShownTooltip.h"
#include "Views/Kit/KitIcons.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Shell/MainPetWindow.h"
#include "Views/Shell/WindowFrameAnimation.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

using namespace Qt::Literals::StringLiterals;
using KitPainting::white;

namespace {

// How far right of its resting place the column starts when it slides in, and ends when it slides
// out.
constexpr int slideDistance = 24;
// Between the column of buttons and a button's tooltip.
constexpr int tipGap = 6;
constexpr int fadeMilliseconds = 140;

} // namespace

CompactToolbarButton::CompactToolbarButton(const QString &symbol, double discOpacity, double outlineOpacity,
                                           double glyphOpacity, bool hasBadge, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_discOpacity(discOpacity)
    , m_outlineOpacity(outlineOpacity)
    , m_glyphOpacity(glyphOpacity)
    , m_hasBadge(hasBadge)
{
    // A click on the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(sizeHint());
}

// A button with a badge is 25 + 4 = 29 px on each side, one without is 25 px.
QSize CompactToolbarButton::sizeHint() const
{
    const int extra = m_hasBadge ? badgeReach : 0;
    return {discSide + extra, discSide + extra};
}

// With a badge the disc moves down by the badge's reach, which leaves free strips above it and to
// its right.
QRect CompactToolbarButton::discRect() const
{
    return {0, m_hasBadge ? badgeReach : 0, discSide, discSide};
}

// A negative count is taken as 0, and 12 is drawn as 9.
void CompactToolbarButton::setBadgeCount(int count)
{
    const int shown = std::clamp(count, 0, 9);
    if (shown == m_badgeCount)
        return;
    m_badgeCount = shown;
    setAccessibleDescription(shown > 0 ? QString::number(count) + u" 条资讯"_s : QString());
    update();
}

bool CompactToolbarButton::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || toolTip().isEmpty())
        return QAbstractButton::event(event);
    // Qt puts it below the pointer, over the next button down.
    QWidget *tip = showTooltipLettingThePointerThrough(this, *static_cast<QHelpEvent *>(event));
    // Without a tip, or outside a toolbar column, there is nothing to place against, and the tip
    // stays where it was put.
    const auto *column = qobject_cast<const CompactToolbar *>(parentWidget());
    if (!tip || !column)
        return true;
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    const QRect buttons(column->mapToGlobal(QPoint(0, 0)), column->size());
    const QWidget *view = column->parentWidget();
    const QRect window = view ? QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) : buttons;
    // The column's widest tip, measured as this one is drawn: every tip then fits the side chosen.
    const QFontMetrics metrics(tip->font());
    // Only the text differs between tips, so the frame and margins of this one are kept and the
    // text widths exchanged. A tip of 60 px whose text takes 50 makes a tip with a 90 px text 60 +
    // 90 - 50 = 100 px wide.
    int widest = tip->width();
    for (const QWidget *other : column->buttons())
        widest = std::max(widest, tip->width() + metrics.horizontalAdvance(other->toolTip())
                                      - metrics.horizontalAdvance(toolTip()));
    const QRect placed = MainWindowGeometry::toolbarTipFrame(tip->size(), widest, button, buttons, window,
                                                             column->openCards(), usableAreaForFrame(buttons, buttons),
                                                             tipGap);
    tip->move(placed.topLeft());
    return true;
}

// The whole rectangle takes the click, including the corners outside the disc and the strips
// beside the badge.
bool CompactToolbarButton::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void CompactToolbarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the 1 px outline falls inside the disc's square and is
    // not cut off at the widget's edge.
    const QRectF disc = QRectF(discRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(white(m_outlineOpacity), 1));
    // Darker while pressed: 0.58 becomes 0.78, and never more than 1.
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(isDown() ? std::min(1.0, m_discOpacity + 0.2) : m_discOpacity)));
    painter.drawEllipse(disc);
    // A 10-point symbol, centred on the disc.
    const QRectF glyph(disc.center() - QPointF(5.5, 5.5), QSizeF(11, 11));
    KitIcons::paint(painter, m_symbol, glyph, white(m_glyphOpacity));
    if (m_hasBadge && m_badgeCount > 0) {
        // right() is the last pixel inside, hence the + 1. With the disc at (0, 4) the badge runs
        // from x = 25 - 13 + 4 = 16 to 29 and starts at y = 0, just filling the button's top-right
        // corner.
        const QRectF badge(discRect().right() + 1 - 13 + badgeReach, discRect().top() - badgeReach, 13, 13);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(Qt::red));
        painter.drawEllipse(badge);
        QFont font = painter.font();
        font.setPixelSize(7);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_badgeCount));
    }
}

CompactToolbar::CompactToolbar(QWidget *parent)
    : QWidget(parent)
    , m_news(new CompactToolbarButton(u"bell.fill"_s, 0.58, 0.18, 0.90, true, this))
    , m_debug(new CompactToolbarButton(u"ladybug.fill"_s, 0.62, 0.20, 0.92, false, this))
    , m_settings(new CompactToolbarButton(u"gearshape.fill"_s, 0.62, 0.20, 0.92, false, this))
{
    m_news->setAccessibleName(u"热门资讯"_s);
    m_news->setToolTip(u"热门资讯"_s);
    m_debug->setAccessibleName(u"调试"_s);
    m_debug->setToolTip(u"调试当前宠物素材"_s);
    m_settings->setAccessibleName(u"设置"_s);
    m_settings->setToolTip(u"设置"_s);

    // Discs right-aligned, the news badge poking out above and to the right.
    const int width = padding + CompactToolbarButton::discSide + CompactToolbarButton::badgeReach + padding;
    const int discLeft = width - padding - CompactToolbarButton::discSide;
    int top = padding;
    m_news->move(discLeft, top - CompactToolbarButton::badgeReach);
    top += CompactToolbarButton::discSide + spacing;
    m_debug->move(discLeft, top);
    top += CompactToolbarButton::discSide + spacing;
    m_settings->move(discLeft, top);
    top += CompactToolbarButton::discSide + padding;
    resize(width, top);
    // Only the buttons take the pointer; the rest of the column lets it through.
    QRegion buttons;
    for (const QWidget *button : {static_cast<QWidget *>(m_news), static_cast<QWidget *>(m_debug), static_cast<QWidget *>(m_settings)})
        buttons += button->geometry();
    // The mask also clips the drawing, and it is built from the geometry set above: a button moved
    // or resized later needs a new mask.
    setMask(buttons);
    hide();
}

// During a slide only the resting place is updated, since the next animation step moves the column
// from it; moving here would make it jump.
void CompactToolbar::placeIn(int viewWidth)
{
    m_restX = viewWidth - width();
    if (!m_animation)
        move(m_restX, 0);
}

// At 0.5 the column stands 12 px right of its resting place at half opacity.
void CompactToolbar::applyProgress(double progress)
{
    move(m_restX + int(std::lround((1 - progress) * slideDistance)), 0);
    if (progress >= 1) {
        // The widget owns its effect, so this deletes it, and the column at rest is painted
        // directly again.
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(progress);
}

// Asking for the state already set does nothing, so a running slide is not restarted.
void CompactToolbar::setPresent(bool present, bool animated)
{
    if (present == m_present)
        return;
    m_present = present;
    double from = present ? 0.0 : 1.0;
    if (m_animation) {
        // A slide turned round midway goes on from where it is: hidden again at 0.6, it runs from
        // 0.6 to 0. Deleting the running animation does not emit finished, so its handler cannot
        // change the visibility.
        from = m_animation->currentValue().toDouble();
        delete m_animation;
    }
    if (!animated || !WindowFrameAnimation::isEnabled()) {
        // Drops any half-faded effect and offset left by a slide that was cut short.
        applyProgress(1);
        setVisible(present);
        return;
    }
    show();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(fadeMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    animation->setStartValue(from);
    animation->setEndValue(present ? 1.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { applyProgress(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this] {
        // After hiding, too, the column is put back at its resting place with full opacity, so a
        // later showing without animation finds it ready.
        applyProgress(1);
        setVisible(m_present);
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
