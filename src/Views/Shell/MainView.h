#pragma once

#include "ViewModels/Shell/MainViewModel.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class CompactPetView;
class DashboardView;
class DragWalk;
class PetDebugState;
class PetStore;
class SheetHost;
class ViewSettings;
class WindowResizeOverlay;

// The main view behind the main window (the pet on the desktop, or the
// expanded dashboard) and the debug window (its own layout); both present
// their copy's sheets. It is the
// top-level window itself. The main copy sizes the compact window, switches
// between compact and expanded, keeps the window on its screen, makes the
// pet walk while the window is dragged, and lays resize handles over the
// dashboard; the debug copy does none of that and, when closed, ends the
// debug mocking.
class MainView final : public QWidget {
    Q_OBJECT
public:
    // After a move the window is put back on its screen once this long has
    // passed with the button up (until then a drag may still be moving it).
    static constexpr std::chrono::milliseconds keepOnScreenDelay{250};
    // How long a grown dashboard waits for its final size after the animation
    // (the window manager may be slow to apply it, or keep the window smaller).
    static constexpr std::chrono::milliseconds growthSettleDelay{1000};

    MainView(PetStore &store, PetDebugState &debugState, ViewSettings &viewSettings, bool isDebugWindow,
             MainViewModel::WindowOpener openWindow = {}, QWidget *parent = nullptr);
    ~MainView() override;

    MainViewModel &model() { return m_model; }
    bool isDebugWindow() const { return m_model.isDebugWindow(); }

    CompactPetView *compactPet() const { return m_compact; }
    DashboardView *expandedView() const { return m_expanded; }
    // Presents this copy's sheets over the window.
    SheetHost *sheetHost() const { return m_sheetHost; }
    WindowResizeOverlay *resizeOverlay() const { return m_resizeOverlay; }
    DragWalk *dragWalk() const { return m_dragWalk.get(); }

    // Compact (false) or expanded (true), with the frame animation.
    void toggleExpanded(bool expand);
    // Fits the main window to the compact size around its centre, on screen.
    void resizeCompactWindow(bool animated);
    // Records the mode and applies the presentation to the main window.
    void applyMainPetWindowPresentation(bool bringToFront);
    // Stores the expanded window's size when it is at least the minimum.
    void persistExpandedWindowSize();
    // The dashboard's pin: kept on top (and on every workspace) or not.
    void setExpandedWindowStaysOnTop(bool staysOnTop);

    // Puts the window back inside the usable area of its screen, top edge visible.
    void keepOnScreen();

    // Watches every window move for the drag walk; once.
    void installDragWalkMonitor();
    // Stops the walk and the watching.
    void removeDragWalkMonitor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void updateContent();
    void layoutContent();
    // What the X server shows where the window grows before it is painted.
    void applyResizeFill();
    void updateAccessibleText();
    void watchScreen();
    void keepOnScreenSoon();

    MainViewModel m_model;
    CompactPetView *m_compact = nullptr;
    DashboardView *m_expanded = nullptr;
    SheetHost *m_sheetHost = nullptr;
    WindowResizeOverlay *m_resizeOverlay = nullptr;
    std::unique_ptr<DragWalk> m_dragWalk;
    bool m_watchingMoves = false;
    bool m_appeared = false;
    std::optional<QRect> m_compactWindowFrameBeforeExpansion;
    // The window that had the keyboard before the dashboard took it; it gets it back when the pet returns.
    std::optional<quint32> m_activeBeforeExpansion;
    TokenGuardedDelay m_keepOnScreen;
    TokenGuardedDelay m_growthStopped;
    QMetaObject::Connection m_screenConnection;
    QPointer<QWindow> m_watchedHandle;
};
