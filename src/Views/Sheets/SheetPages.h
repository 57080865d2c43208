#pragma once

#include "ViewModels/Shared/MainViewSheets.h"
#include "Views/Sheets/SheetPage.h"

#include <QWidget>

#include <array>
#include <functional>

class MainViewModel;
class QPushButton;

// What a sheet's page is given when it is built: which sheet, the main
// view's copy (its store, its sheets with the item being edited and the
// inputs and callbacks of MainViewSheets, its colours), and how the sheet is
// dismissed (a SheetPage's dismissRequested is connected to it).
struct SheetPageContext {
    SheetKind kind;
    MainViewModel &view;
    std::function<void()> dismiss;
};

// The page factory of each sheet, one entry per SheetKind, set in
// defaults(); nothing else in the sheet host knows the pages. A page is
// rebuilt when its sheet is given another item; it reads its inputs
// (MainViewSheets::holdingEditorInput() and the like) afresh whenever the
// store changes what it shows.
class SheetPages {
public:
    using Factory = std::function<QWidget *(const SheetPageContext &context, QWidget *parent)>;

    static SheetPages defaults();

    Factory &operator[](SheetKind kind) { return m_factories[size_t(kind)]; }
    const Factory &operator[](SheetKind kind) const { return m_factories[size_t(kind)]; }

    // Builds the page (a missing entry gives the stand-in) and connects a
    // SheetPage's dismissRequested to the context's dismiss.
    QWidget *build(const SheetPageContext &context, QWidget *parent) const;

private:
    std::array<Factory, 9> m_factories;
};

// The stand-in page of a sheet without a page, or whose page has nothing to
// show (the item it edits is gone): its title, a line saying it comes in a later version,
// what it would be given, and a "关闭" button that dismisses it. Painted on
// its own dark rounded card.
class PlaceholderSheetPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{440, 300};

    explicit PlaceholderSheetPage(const SheetPageContext &context, QWidget *parent = nullptr);

    QPushButton *closeButton() const { return m_close; }
    QSize sizeHint() const override { return defaultSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_close;
};
