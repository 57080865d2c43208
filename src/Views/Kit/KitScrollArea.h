#pragma once

class QScrollArea;

// The see-through scroll areas of every window: no frame, the content resized
// to the area, what lies behind showing through, thin light scroll bars
// without arrows. Screen readers read them through the kit's bounded
// interface.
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
};

void makeTransparent(QScrollArea *area, const Bars &bars = {});

} // namespace KitScrollArea
