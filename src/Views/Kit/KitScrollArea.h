#pragma once

#include <QList>
#include <QString>

class QAbstractScrollArea;
class QScrollArea;
class QWidget;

// The scroll areas of every window: thin light scroll bars without arrows or
// a track on a dark panel. Screen readers read the areas through the kit's
// bounded interface.
namespace KitScrollArea {

struct Bars {
    // Width of the vertical bar and the room around its handle.
    int thickness = 8;
    int margin = 2;
    // Height of the horizontal bar and the room around its handle.
    int horizontalThickness = 8;
    int horizontalMargin = 2;
    double handleOpacity = 40 / 255.0;
    int minimumHandleLength = 24;
    // Under the pointer; below 0: as handleOpacity.
    double hoverOpacity = -1;
};

// The dashboard's lists: a little brighter, and brighter still under the pointer.
inline constexpr Bars panelBars{8, 2, 8, 2, 56 / 255.0, 24, 90 / 255.0};

// The style sheet of such bars.
QString barStyleSheet(const Bars &bars);

// See-through: no frame, the content resized to the area, what lies behind
// showing through, and the bars. The content keeps the plain style.
void makeTransparent(QScrollArea *area, const Bars &bars = {});

// The bars only, set on the bars themselves, so the area's content keeps
// the plain style (and its cheaper painting and memory).
void styleBars(QAbstractScrollArea *area, const Bars &bars = panelBars);

// A list's first view ends at a row's edge, never cut by its sheet's: the
// area takes the height that shows its content down to the last of `rows`
// (widgets in the content) that fits whole in `room`; further rows scroll.
// `room` when none fits; nothing when there is no room.
void fitToWholeRows(QScrollArea *area, const QList<QWidget *> &rows, int room);

} // namespace KitScrollArea
