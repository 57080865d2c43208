#include "Views/Compact/CompactPetView.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shell/MainWindowGeometry.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"
#include "Views/Compact/CompactNewsCard.h"
#include "Views/Compact/CompactOverlays.h"
#include "Views/Compact/CompactPetInteractionLayer.h"
#include "Views/Compact/CompactPositionsCard.h"
#include "Views/Compact/CompactToolbar.h"
#include "Views/Compact/HoverReporter.h"
#include "Views/Compact/ShownTooltip.h"
#include "Views/Pet/AnimatedTallypupView.h"
#include "Views/Pet/MainViewPet.h"
#include "Views/Shell/MainPetWindow.h"
#include "Views/Shell/WindowDragSession.h"
#include "Platform/PointerPresses.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Between the guide's window (its card's shadow) and the pet's.
constexpr int guideGap = 2;

} // namespace

CompactPetView::CompactPetView(MainViewModel &model, std::function<void()> onClick, std::function<void()> onClose,
                               QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pet(new AnimatedTallypupView(this))
    , m_layer(new CompactPetInteractionLayer(std::move(onClick), std::move(onClose), model.viewSettings().settings(), this))
    , m_badge(new ReturnBadge(this))
    , m_toolbar(new CompactToolbar(this))
    , m_positionsCard(new CompactPositionsCard(model, this))
    , m_newsCard(new CompactNewsCard(model, this))
    , m_dragArea(new WindowDragArea(this))
{
    setObjectName(u"compactPet"_s);
    setAttribute(Qt::WA_NoSystemBackground);
    setToolTip(MainViewModel::compactHelpText());
    setAccessibleDescription(MainViewModel::compactHelpText());
    // The pet draws over the whole view (its bubble rises above its square);
    // the pointer goes to the view and the interaction layer beneath it.
    m_pet->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pet->lower();
    m_layer->raise();
    m_badge->raise();
    m_toolbar->raise();

    connect(m_layer, &CompactPetInteractionLayer::hoverChanged, this,
            [this](bool hovering) { m_model.hover().updateCompactPetHover(hovering); });
    connect(m_positionsCard, &PopoverCard::hoverChanged, this,
            [this](bool hovering) { m_model.hover().updateCompactPositionsHover(hovering); });
    connect(m_newsCard, &PopoverCard::hoverChanged, this,
            [this](bool hovering) { m_model.hover().updateCompactNewsHover(hovering); });
    m_toolbar->setOpenCards([this] { return openCards(); });
    connect(m_toolbar->newsButton(), &QAbstractButton::clicked, this, [this] { m_model.toggleNews(); });
    connect(m_toolbar->debugButton(), &QAbstractButton::clicked, this, [this] { m_model.openDebugPanel(); });
    connect(m_toolbar->settingsButton(), &QAbstractButton::clicked, this, [this] { m_model.openPreferences(); });

    connect(new HoverReporter(this), &HoverReporter::hoverChanged, this, [this](bool hovering) {
        m_model.hover().updateCompactPopoverHostHover(hovering);
        if (!m_model.hover().draggingCompactWindow())
            setCursor(Qt::ArrowCursor);
    });
    connect(m_dragArea->session(), &WindowDragSession::started, this, [this] {
        m_model.hover().setDraggingCompactWindow(true);
        setCursor(Qt::ClosedHandCursor);
    });
    connect(m_dragArea->session(), &WindowDragSession::finished, this, [this] {
        m_model.hover().setDraggingCompactWindow(false);
        setCursor(Qt::ArrowCursor);
    });
    // Either drag moves the window; the positions card steps aside meanwhile.
    for (WindowDragSession *session : {m_dragArea->session(), m_layer->dragSession()}) {
        connect(session, &WindowDragSession::started, this, [this] { m_model.hover().setMovingCompactWindow(true); });
        connect(session, &WindowDragSession::finished, this, [this] {
            const bool stillMoving = m_dragArea->session()->isDragging() || m_layer->dragSession()->isDragging();
            m_model.hover().setMovingCompactWindow(stillMoving);
        });
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (m_watchingPresses && state != Qt::ApplicationActive && !m_newsCard->underMouse())
            m_model.hover().setShowingNews(false);
    });

    connect(&model, &MainViewModel::petChanged, this, &CompactPetView::applyPet);
    connect(&model.hover(), &CompactHoverState::changed, this, [this] {
        applyHover();
        applyPet();
    });
    connect(&model, &MainViewModel::newsChanged, this,
            [this] { m_toolbar->newsButton()->setBadgeCount(m_model.newsBadgeCount()); });
    connect(&model, &MainViewModel::compactWindowSizeChanged, this, &CompactPetView::layoutLayers);
    // The pet's pace changed: its next redraw was timed at the old one.
    connect(&model.debugState(), &PetDebugState::speedMultiplierChanged, m_pet, &AnimatedTallypupView::advanceFrame);

    m_toolbar->newsButton()->setBadgeCount(model.newsBadgeCount());
    applyPet();
    applyHover();
}

CompactPetView::~CompactPetView() = default;

QRect CompactPetView::petSquare() const
{
    const int side = MainWindowGeometry::compactPetBaseSide;
    return {int(std::lround(width() / 2.0 - side / 2.0)), int(std::lround(height() / 2.0 - side / 2.0)), side, side};
}

void CompactPetView::setWalkDirection(int direction)
{
    m_walkDirection = direction;
    applyPet();
}

void CompactPetView::applyPet()
{
    MainViewPet::apply(*m_pet, m_model, m_model.hover().compactPetHovering(), m_walkDirection);
    const ReturnSource source = m_model.returnSource();
    m_badge->setContent(m_model.displayReturnText(), m_model.compactReturnBadgeColor(), source);
    const QString label = m_model.compactAccessibilityLabel();
    if (accessibleName() != label)
        setAccessibleName(label);
}

void CompactPetView::applyHover()
{
    const CompactHoverState &hover = m_model.hover();
    const bool alwaysVisible = m_model.viewSettings().compactToolbarAlwaysVisible();
    // Switching the setting shows or hides the toolbar without the slide.
    const bool settingChanged = m_toolbarAlwaysVisible && *m_toolbarAlwaysVisible != alwaysVisible;
    m_toolbarAlwaysVisible = alwaysVisible;
    m_toolbar->setPresent(hover.showsCompactToolbar(), !settingChanged);
    applyCards();
    if (m_guide || hover.showsInteractionGuide()) {
        placeGuide();
        // A window of its own: it fades only while the pet shows, and goes with the pet at once.
        guide()->setPresent(hover.showsInteractionGuide() && isVisible(), isVisible());
    }
    // Help already up steps off a card that has just opened.
    placeHelpClearOfCards();
}

InteractionGuide *CompactPetView::guide()
{
    if (!m_guide)
        m_guide = new InteractionGuide(this);
    return m_guide;
}

void CompactPetView::applyCards()
{
    const CompactHoverState &hover = m_model.hover();
    // The cards belong to the compact pet on screen; the dashboard has none.
    const bool shown = isVisible() && window()->isVisible() && !window()->isMinimized();
    if (shown && hover.hoveringCompact())
        m_positionsCard->showBeside(QRect(mapToGlobal(QPoint(0, 0)), size()));
    else
        m_positionsCard->hide();
    // Beside the whole window at the news button's height: a card beside the
    // button alone would lie over the pet wherever the button's side lacks room.
    QWidget *news = m_toolbar->newsButton();
    if (shown && hover.showingNews())
        m_newsCard->showBeside(QRect(mapToGlobal(QPoint(0, 0)).x(), news->mapToGlobal(QPoint(0, 0)).y(), width(), news->height()));
    else
        m_newsCard->hide();
    watchOutsidePresses(m_newsCard->isVisible());
}

void CompactPetView::watchOutsidePresses(bool watching)
{
    if (watching == m_watchingPresses)
        return;
    m_watchingPresses = watching;
    if (watching) {
        qApp->installEventFilter(this);
        m_displayPresses = new PointerPresses(this);
        connect(m_displayPresses, &PointerPresses::pressed, this, &CompactPetView::closeNewsOnPressAt);
    } else {
        qApp->removeEventFilter(this);
        delete m_displayPresses;
    }
}

bool CompactPetView::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_watchingPresses || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        closeNewsOnOutsidePress(watched);
    // Only while the card has the keyboard: the user clicked into it.
    if (event->type() == QEvent::KeyPress && static_cast<QWidget *>(watched)->window() == m_newsCard
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_model.hover().setShowingNews(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CompactPetView::closeNewsOnPressAt(QPoint globalPosition)
{
    // Presses on the pet's own windows come as Qt's events too (closeNewsOnOutsidePress).
    if (m_newsCard->geometry().contains(globalPosition) || window()->geometry().contains(globalPosition))
        return;
    // Another program's window: the press gives it the keyboard, or leaves it where it was.
    m_newsCard->leaveKeyboard();
    m_model.hover().setShowingNews(false);
}

void CompactPetView::closeNewsOnOutsidePress(QObject *target)
{
    auto *widget = static_cast<QWidget *>(target);
    QWidget *button = m_toolbar->newsButton();
    if (widget->window() == m_newsCard) {
        m_newsCard->takeKeyboard();
        return;
    }
    // The button toggles the card itself.
    if (widget == button || button->isAncestorOf(widget))
        return;
    m_model.hover().setShowingNews(false);
}

bool CompactPetView::event(QEvent *event)
{
    // Hovering opens the positions card at once, so the help shows beside an
    // open card as a rule: where it covers none.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), toolTip(), this);
        placeHelpClearOfCards();
        return true;
    }
    return QWidget::event(event);
}

QList<QRect> CompactPetView::openCards() const
{
    QList<QRect> cards;
    for (const PopoverCard *card : {static_cast<PopoverCard *>(m_positionsCard), static_cast<PopoverCard *>(m_newsCard)}) {
        if (card->isVisible())
            cards.append(card->geometry());
    }
    if (m_guide && m_guide->isPresent())
        cards.append(m_guide->cardGeometry());
    return cards;
}

void CompactPetView::placeGuide()
{
    InteractionGuide *card = guide();
    const QRect view(mapToGlobal(QPoint(0, 0)), size());
    QList<QRect> cards;
    for (const PopoverCard *popover : {static_cast<PopoverCard *>(m_positionsCard), static_cast<PopoverCard *>(m_newsCard)}) {
        if (popover->isVisible())
            cards.append(popover->geometry());
    }
    // The whole window, its shadow's room included, clear of the pet's.
    card->move(MainWindowGeometry::guideFrame(card->size(), view, cards, usableAreaForFrame(view, view), guideGap)
                   .topLeft());
}

void CompactPetView::placeHelpClearOfCards()
{
    QWidget *help = shownTooltip(toolTip());
    if (!help)
        return;
    const QRect view(mapToGlobal(QPoint(0, 0)), size());
    const QRect placed = MainWindowGeometry::helpTipFrame(help->geometry(), view, openCards(),
                                                          usableAreaForFrame(view, view), PopoverCard::anchorGap);
    if (placed != help->geometry())
        help->move(placed.topLeft());
}

void CompactPetView::followWindow()
{
    if (m_positionsCard->isVisible() || m_newsCard->isVisible())
        applyCards();
    if (m_guide && m_guide->isVisible())
        placeGuide();
}

void CompactPetView::layoutLayers()
{
    const double scale = m_model.selectedAnimationSettings().scale;
    const QRect square = petSquare();
    m_pet->setGeometry(rect());
    m_pet->setPetFrameMargins(QMargins(square.left(), square.top(), width() - square.right() - 1, height() - square.bottom() - 1));
    m_layer->setGeometry(square);
    const QPointF centre(width() / 2.0, height() / 2.0);
    m_badge->centreOn(centre + QPointF(0, MainWindowGeometry::badgeCentreOffset(scale)));
    m_toolbar->placeIn(width());
}

void CompactPetView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
    followWindow();
}

void CompactPetView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyCards();
}

void CompactPetView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The pointer cannot be over a hidden pet, and no leave will come for it:
    // a pet shown again (after the dashboard) starts unhovered, its toolbar going.
    CompactHoverState &hover = m_model.hover();
    if (hover.compactPetHovering())
        hover.updateCompactPetHover(false);
    if (hover.compactPopoverHostHovering())
        hover.updateCompactPopoverHostHover(false);
    // The cards' anchor is gone (the dashboard took its place): they close,
    // and only a new hover or the news button opens them again.
    m_model.hover().setHoveringCompact(false);
    m_model.hover().setShowingNews(false);
    m_positionsCard->hide();
    m_newsCard->hide();
    // A window of its own: it does not go with the view.
    if (m_guide)
        m_guide->setPresent(false, false);
    watchOutsidePresses(false);
}
