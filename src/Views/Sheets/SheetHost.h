#pragma once

#include "Views/Sheets/SheetPages.h"

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>

class MainViewModel;
class QScrollArea;

// One presented sheet: a frameless window-modal dialog over the main view's
// window, centred on it, no taller than it and kept on its screen, holding the
// page in a scroller (a page larger than the screen scrolls instead of
// spilling; a page too tall only for the window or the screen scrolls up and
// down, its bar beside the page). When
// the page's content changes size (a longer line, more rows) the sheet is
// fitted to it again. Escape, or the page's own controls, dismiss it.
class SheetDialog final : public QDialog {
    Q_OBJECT
public:
    SheetDialog(SheetKind kind, QWidget *window);

    SheetKind kind() const { return m_kind; }
    QWidget *page() const { return m_page; }
    // Puts a (new) page in; the old one goes.
    void setPage(QWidget *page, std::optional<QSize> fixedSize, bool withBackdrop);
    // Centred on the window, no taller than it, inside its screen's usable area.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SheetKind m_kind;
    QWidget *m_window;
    QWidget *m_page = nullptr;
    QScrollArea *m_scroller = nullptr;
    bool m_backdrop = false;
    // The page is taller than the room the window and the screen leave.
    bool m_scrolls = false;
    bool m_refitQueued = false;
};

// Presents the nine sheets of one copy of the main view over its window:
// whenever a trigger of MainViewSheets is set, the sheet's page (from the
// page table) is shown; whenever it is reset, the sheet goes; and any way
// the sheet is dismissed resets its trigger. The positions editor's trigger
// is the store's, so it shows in every copy at once: in every copy whose
// window is open, that is; a window not open shows it once it opens.
class SheetHost final : public QObject {
    Q_OBJECT
public:
    // The positions editor is given this frame and its gradient backdrop.
    static constexpr QSize positionsEditorSize{680, 620};

    SheetHost(MainViewModel &view, QWidget &window, SheetPages pages = SheetPages::defaults());
    ~SheetHost() override;

    // The sheet's dialog while it is presented, else null.
    SheetDialog *dialog(SheetKind kind) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync(SheetKind kind);
    void present(SheetKind kind, SheetDialog *dialog);

    MainViewModel &m_view;
    QWidget &m_window;
    SheetPages m_pages;
    QHash<SheetKind, QPointer<SheetDialog>> m_dialogs;
};
