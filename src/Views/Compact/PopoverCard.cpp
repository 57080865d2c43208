/*
 * Builds, places and paints a frameless window that is larger than the card it shows. shadowRoom()
 * is the margin between the two, and layout, placing, measuring and painting add or remove that
 * same margin. showBeside() stores the anchor, which followContent() later needs to keep a resized
 * card in the same area. The keyboard goes from takeKeyboard(), which notes the active window, to
 * hideEvent(), which hands the keyboard back unless leaveKeyboard() cleared the note first.
 */
#include "Views/Compact/PopoverCard.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shell/MainWindowGeometry.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Compact/HoverReporter.h"
#include "Views/Shell/MainPetWindow.h"
#include "Views/Kit/KitScrollArea.h"
#include "Platform/X11Desktop.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int cornerRadius = 16;
constexpr int shadowBlur = 18;
constexpr int shadowDrop = 8;

} // namespace

PopoverCard::PopoverCard(const QString &title, int width, int padding, int spacing, double outlineOpacity,
                         double shadowOpacity, QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_width(width)
    , m_outlineOpacity(outlineOpacity)
    , m_shadowOpacity(shadowOpacity)
    , m_layout(new QVBoxLayout(this))
{
    // Without a see-through window, the shadow's margin and the card's cut corners would show as a
    // solid rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt shows tooltips only in the active window otherwise, and the card is rarely that.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Together with showing unactivated, this leaves takeKeyboard() as the card's own way to the
    // keyboard.
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(title);
    setAccessibleName(title);
    const QMargins room = shadowRoom();
    m_layout->setContentsMargins(room.left() + padding, room.top() + padding, room.right() + padding,
                                 room.bottom() + padding);
    m_layout->setSpacing(spacing);
    // The layout holds the window to its size hint, so the window follows its content.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    setFixedWidth(width + room.left() + room.right());
    // The cards are always drawn dark, whatever the desktop's colours.
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    setPalette(dark);
    connect(new HoverReporter(this), &HoverReporter::hoverChanged, this, &PopoverCard::hoverChanged);
}

QMargins PopoverCard::shadowRoom() const
{
    // With a blur of 18 and a drop of 8 this is 11 px left and right, 9 above and 19 below; the
    // bottom gets more because the shadow is drawn lower than the card.
    return {shadowBlur / 2 + 2, shadowBlur / 2, shadowBlur / 2 + 2, shadowBlur / 2 + shadowDrop + 2};
}

QRect PopoverCard::placingArea(const QRect &anchor) const
{
    // The card keeps its shadow's room from every edge of the screen: the
    // whole window stays on it.
    return usableAreaForFrame(anchor, anchor).marginsRemoved(shadowRoom());
}

QRect PopoverCard::cardGeometry() const
{
    return geometry().marginsRemoved(shadowRoom());
}

void PopoverCard::showBeside(const QRect &anchor)
{
    // A repeated call must not undo a position that followContent() has chosen.
    if (isVisible() && anchor == m_anchor)
        return;
    if (!isVisible())
        prepareToShow();
    m_anchor = anchor;
    // The size is read just below, so it must first take in what prepareToShow() changed.
    adjustSize();
    const QMargins room = shadowRoom();
    // popoverFrame() is given the bare card: a window of 222 by 128 holds a card of 200 by 100,
    // and the margins are added back for setGeometry().
    const QSize card = size().shrunkBy(room);
    const QRect placed = MainWindowGeometry::popoverFrame(anchor, card, placingArea(anchor), anchorGap);
    setGeometry(placed.marginsAdded(room));
    show();
}

QScrollArea *PopoverCard::addList(int width, const QString &accessibleName, QWidget *rows)
{
    auto *list = new QScrollArea(this);
    KitScrollArea::makeTransparent(list, {4, 0, 4, 0, 90 / 255.0, 12});
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedWidth(width);
    list->setAccessibleName(accessibleName);
    // The scroll area takes ownership of the rows.
    list->setWidget(rows);
    m_layout->addWidget(list);
    return list;
}

void PopoverCard::followContent()
{
    // A hidden card needs nothing here, since showBeside() measures it again.
    if (!isVisible() || !m_anchor.isValid())
        return;
    const QPoint topLeft = geometry().topLeft();
    adjustSize();
    const QRect card = MainWindowGeometry::keptOnScreen({topLeft + QPoint(shadowRoom().left(), shadowRoom().top()),
                                                        size().shrunkBy(shadowRoom())},
                                                       placingArea(m_anchor));
    setGeometry(card.marginsAdded(shadowRoom()));
}

void PopoverCard::takeKeyboard()
{
    // A second click into the card must not replace the window noted at the first.
    if (hasKeyboard())
        return;
    m_keyboardFrom = X11Desktop::activeWindow();
    // The card is no window the window manager manages: asking it would do nothing.
    X11Desktop::focusUnmanaged(windowHandle());
}

bool PopoverCard::hasKeyboard() const
{
    // Before the native window exists its handle is null, and a null focus window would compare
    // equal to it.
    return windowHandle() && QGuiApplication::focusWindow() == windowHandle();
}

void PopoverCard::leaveKeyboard()
{
    m_keyboardFrom.reset();
}

void PopoverCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The note is cleared at every hide, even when the keyboard is elsewhere, so a later hide
    // can't activate a window from an earlier showing.
    if (const auto from = std::exchange(m_keyboardFrom, std::nullopt); from && hasKeyboard())
        X11Desktop::activate(*from);
}

void PopoverCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px outline on whole pixels: a card spanning 11 to 211 is
    // stroked along 11.5 and 210.5, which keeps the line sharp and inside.
    const QRectF card = QRectF(rect().marginsRemoved(shadowRoom())).adjusted(0.5, 0.5, -0.5, -0.5);
    KitPainting::paintSoftShadow(painter, card, cornerRadius, shadowBlur / 2, QPointF(0, shadowDrop), m_shadowOpacity);
    QColor fill = MainViewModel::popoverBackground();
    fill.setAlphaF(0.98f);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(m_outlineOpacity)), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
}
