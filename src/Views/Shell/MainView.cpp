#include "Views/Shell/MainView.h"

#include "ViewModels/Dashboard/DashboardFrame.h"
#include "ViewModels/Shell/DragWalk.h"
#include "ViewModels/Shell/MainWindowGeometry.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Platform/X11Desktop.h"
#include "Views/Dashboard/DashboardView.h"
#include "Views/Compact/CompactPetView.h"
#include "Views/Debug/DebugWindowView.h"
#include "Views/Shell/MainPetWindow.h"
#include "Views/Shell/MainViewAccessibility.h"
#include "Views/Shell/WindowFrameAnimation.h"
#include "Views/Shell/WindowResizeOverlay.h"
#include "Views/Sheets/SheetHost.h"
#include "Views/ViewsLog.h"

#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

using namespace Qt::Literals::StringLiterals;
namespace Geometry = MainWindowGeometry;

namespace {

// One of our own windows that travels with `owner` (its cards): their moves
// say nothing about the user dragging anything.
bool isOwnedBy(const QWidget *window, const QWidget *owner)
{
    for (const QWidget *w = window->parentWidget(); w; w = w->parentWidget()) {
        if (w == owner)
            return true;
    }
    return false;
}

} // namespace

MainView::MainView(PetStore &store, PetDebugState &debugState, ViewSettings &viewSettings, bool isDebugWindow,
                   MainViewModel::WindowOpener openWindow, QWidget *parent)
    : QWidget(parent)
    , m_model(store, debugState, viewSettings, isDebugWindow, std::move(openWindow))
    , m_dragWalk(std::make_unique<DragWalk>(&X11Desktop::leftButtonPressed))
{
    MainViewAccessibility::install();
    if (isDebugWindow) {
        setWindowTitle(u"宠物调试"_s);
        setObjectName(u"pet-debug"_s);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new DebugWindowView(m_model, this));
        m_model.setWindowCloser([this](const QString &id) {
            if (id == objectName())
                close();
        });
        setMinimumSize(420, 620);
        m_sheetHost = new SheetHost(m_model, *this);
        updateAccessibleText();
        return;
    }

    setWindowTitle(mainPetWindowTitle());
    setObjectName(u"main"_s);
    // The compact pet is see-through; this must be set before the window exists.
    setAttribute(Qt::WA_TranslucentBackground);
    configureMainPetWindowPresentation(this, false, false);
    m_compact = new CompactPetView(
        m_model, [this] { toggleExpanded(true); }, [] { QApplication::quit(); }, this);
    m_expanded = new DashboardView(m_model, DashboardSlots::defaults(), this);
    m_expanded->hide();
    m_model.dashboard().setWindowActions({[this] { toggleExpanded(false); },
                                          [this](bool staysOnTop) { setExpandedWindowStaysOnTop(staysOnTop); }});
    m_sheetHost = new SheetHost(m_model, *this);
    m_resizeOverlay = new WindowResizeOverlay([this] { persistExpandedWindowSize(); }, this);
    m_resizeOverlay->hide();
    resize(m_model.compactWindowSize());
    // Shown where it will stay: a window that first appears elsewhere (under
    // the pointer, say) and then jumps would be hovered on the way.
    move(defaultCompactWindowFrame(this).topLeft());

    connect(&m_model, &MainViewModel::expandedChanged, this, &MainView::updateContent);
    connect(&m_model, &MainViewModel::compactWindowSizeChanged, this, [this] {
        layoutContent();
        // A new pet scale resizes the compact window; the dashboard keeps its size.
        if (!m_model.isExpanded())
            QMetaObject::invokeMethod(this, [this] { resizeCompactWindow(true); }, Qt::QueuedConnection);
    });
    connect(m_dragWalk.get(), &DragWalk::walkDirectionChanged, m_compact, &CompactPetView::setWalkDirection);
    connect(m_dragWalk.get(), &DragWalk::walkDirectionChanged, this,
            [](int direction) { qCDebug(lcViews) << "walk direction" << direction; });
    connect(&m_model, &MainViewModel::petChanged, this, &MainView::updateAccessibleText);
    updateAccessibleText();
}

MainView::~MainView()
{
    removeDragWalkMonitor();
    // The children read the model as they hide and go; the model is a member,
    // gone before QWidget's destructor would delete them.
    const QObjectList children = this->children();
    const QList<QPointer<QObject>> guarded(children.cbegin(), children.cend());
    for (const QPointer<QObject> &child : guarded)
        delete child.data();
}

void MainView::updateAccessibleText()
{
    setAccessibleName(windowTitle());
    const QString description = m_model.windowAccessibleDescription();
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void MainView::updateContent()
{
    if (isDebugWindow())
        return;
    const bool expanded = m_model.isExpanded();
    m_compact->setVisible(!expanded);
    m_expanded->setVisible(expanded);
    m_resizeOverlay->setVisible(expanded);
    m_resizeOverlay->raise();
    layoutContent();
    applyResizeFill();
}

void MainView::applyResizeFill()
{
    // Growing, the dashboard shows its panel's dark where it is not painted
    // yet; the pet stays see-through around it.
    if (QWindow *handle = windowHandle(); handle && testAttribute(Qt::WA_WState_Created))
        X11Desktop::setResizeFill(handle, m_model.isExpanded() ? DashboardFrame::panelMiddle() : QColor(Qt::transparent));
}

void MainView::layoutContent()
{
    if (isDebugWindow())
        return;
    const QSize compact = m_model.compactWindowSize();
    m_compact->setGeometry(QRect(QPoint((width() - compact.width()) / 2, (height() - compact.height()) / 2), compact));
    m_expanded->setGeometry(rect());
    m_resizeOverlay->setGeometry(rect());
}

void MainView::toggleExpanded(bool expand)
{
    QWidget *window = findMainPetWindow();
    if (!window) {
        m_model.setExpanded(expand);
        return;
    }
    if (expand) {
        if (const auto active = X11Desktop::activeWindow(); active && *active != quint32(window->winId()))
            m_activeBeforeExpansion = active;
        window->show();
        window->raise();
        // The compact window takes no keyboard: it is activated once it is the dashboard, below.
        if (!window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            window->activateWindow();
    }
    // A growth that ended before this switch settles nothing of it.
    m_growthStopped.renew();
    const QRect frame = window->geometry();
    QRect target;
    WindowFrameAnimation::SizeLimits limits;
    if (expand) {
        m_compactWindowFrameBeforeExpansion = frame;
        const QSize saved = Geometry::savedExpandedWindowSize(m_model.viewSettings().settings());
        target = Geometry::expandedTargetFrame(saved, visibleFrame(window, frame));
        // A screen smaller than the usual minimum lowers it rather than pushing the window off.
        limits = {Geometry::expandedWindowMinimumSize.boundedTo(target.size()), Geometry::expandedWindowMaximumSize};
    } else {
        persistExpandedWindowSize();
        const QSize compact = m_model.compactWindowSize();
        const QRect anchor = m_compactWindowFrameBeforeExpansion.value_or(frame);
        target = Geometry::collapsedTargetFrame(compact, anchor, visibleFrame(window, anchor));
        m_compactWindowFrameBeforeExpansion.reset();
        limits = {compact, compact};
    }
    // Growing, the dashboard shows its panel alone until it has its size.
    if (expand)
        m_expanded->growTo(target.size());
    else
        m_expanded->stopGrowing();
    m_model.setExpanded(expand);
    applyMainPetWindowPresentation(expand);
    if (expand) {
        window->raise();
        window->activateWindow();
    } else if (const auto active = std::exchange(m_activeBeforeExpansion, std::nullopt)) {
        // The pet takes no keyboard: the window the user typed in before gets it back.
        if (X11Desktop::activeWindow() == quint32(window->winId()))
            X11Desktop::activate(*active);
    }
    WindowFrameAnimation::animate(window, target, Geometry::modeSwitchDuration, limits, [this] {
        // A window manager may stop the window short of its size: the layout for where it stopped, then.
        m_growthStopped.schedule(growthSettleDelay, [this] { m_expanded->stopGrowing(); });
    });
}

void MainView::resizeCompactWindow(bool animated)
{
    QWidget *window = findMainPetWindow();
    if (m_model.isExpanded() || !window)
        return;
    const QRect frame = window->geometry();
    const QSize size = m_model.compactWindowSize();
    const QRect target = Geometry::clampedFrame(size, Geometry::centreOf(frame), visibleFrame(window, frame));
    // A window pinned to its compact size by a collapse is pinned to the new one.
    auto limits = WindowFrameAnimation::limitsOf(window);
    if (limits.minimum == limits.maximum)
        limits = {size, size};
    WindowFrameAnimation::animate(window, target,
                                  animated ? Geometry::compactResizeDuration : std::chrono::milliseconds(0), limits);
}

void MainView::applyMainPetWindowPresentation(bool bringToFront)
{
    QWidget *window = findMainPetWindow();
    if (!window)
        return;
    Settings &settings = m_model.viewSettings().settings();
    settings.setBool(SettingsKeys::windowIsExpanded, m_model.isExpanded());
    settings.commit();
    const bool staysOnTop = m_model.viewSettings().expandedWindowStaysOnTop();
    configureMainPetWindowPresentation(window, m_model.isExpanded(), staysOnTop);
    if (bringToFront || !m_model.isExpanded() || staysOnTop) {
        window->show();
        window->raise();
    }
}

void MainView::persistExpandedWindowSize()
{
    QWidget *window = findMainPetWindow();
    if (!m_model.isExpanded() || !window)
        return;
    Geometry::persistExpandedWindowSize(m_model.viewSettings().settings(), window->size());
}

void MainView::setExpandedWindowStaysOnTop(bool staysOnTop)
{
    m_model.viewSettings().setExpandedWindowStaysOnTop(staysOnTop);
    applyMainPetWindowPresentation(staysOnTop);
}

void MainView::keepOnScreen()
{
    if (isDebugWindow() || !isVisible() || WindowFrameAnimation::isAnimating(this))
        return;
    const QRect frame = geometry();
    const QRect kept = Geometry::keptOnScreen(frame, usableAreaForFrame(frame, frame));
    if (kept.topLeft() != frame.topLeft())
        move(kept.topLeft());
}

void MainView::keepOnScreenSoon()
{
    if (isDebugWindow())
        return;
    m_keepOnScreen.schedule(keepOnScreenDelay, [this] {
        // Still held: the drag goes on.
        if (X11Desktop::leftButtonPressed())
            keepOnScreenSoon();
        else
            keepOnScreen();
    });
}

void MainView::watchScreen()
{
    QWindow *handle = windowHandle();
    if (!handle || handle == m_watchedHandle)
        return;
    m_watchedHandle = handle;
    auto follow = [this](QScreen *screen) {
        disconnect(m_screenConnection);
        if (screen)
            m_screenConnection = connect(screen, &QScreen::availableGeometryChanged, this, &MainView::keepOnScreen);
        keepOnScreen();
    };
    connect(handle, &QWindow::screenChanged, this, follow);
    if (QScreen *screen = handle->screen())
        m_screenConnection = connect(screen, &QScreen::availableGeometryChanged, this, &MainView::keepOnScreen);
}

void MainView::installDragWalkMonitor()
{
    if (m_watchingMoves || isDebugWindow())
        return;
    m_watchingMoves = true;
    qApp->installEventFilter(this);
}

void MainView::removeDragWalkMonitor()
{
    m_dragWalk->stop();
    if (!m_watchingMoves)
        return;
    m_watchingMoves = false;
    qApp->removeEventFilter(this);
}

bool MainView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move && watched->isWidgetType()) {
        const auto *moved = static_cast<const QWidget *>(watched);
        if (moved->isWindow() && !isOwnedBy(moved, this)) {
            const bool walkable = !m_model.isExpanded() && moved->windowTitle() == mainPetWindowTitle();
            m_dragWalk->handleWindowMove(walkable, moved->x());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (isDebugWindow())
        return;
    // The window manager forgets the workspace hints whenever the window is hidden.
    reapplyWorkspaceHints(this);
    applyResizeFill();
    watchScreen();
    if (!m_appeared) {
        m_appeared = true;
        // Sized after the current turn, with the move watching already in place.
        QMetaObject::invokeMethod(this, [this] { resizeCompactWindow(false); }, Qt::QueuedConnection);
        installDragWalkMonitor();
    }
}

void MainView::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (isDebugWindow())
        m_model.resetDebugState();
    removeDragWalkMonitor();
}

void MainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
    if (m_compact)
        m_compact->followWindow();
}

void MainView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isDebugWindow())
        return;
    m_compact->followWindow();
    if (!WindowFrameAnimation::isAnimating(this))
        keepOnScreenSoon();
}
