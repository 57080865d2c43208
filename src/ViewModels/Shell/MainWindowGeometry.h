#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <chrono>
#include <optional>

class Settings;

// The main window's sizes and the arithmetic that places it, in Qt's screen
// coordinates: origin at the top left of the virtual desktop, y growing
// downwards, a frame's position being its top-left corner. The window has no
// border, so its frame and its content are the same rectangle.
namespace MainWindowGeometry {

// Side of the pet's square at scale 1; the square takes clicks and hover.
inline constexpr int compactPetBaseSide = 116;
// Room around the scaled square: the badge below, the bubble above.
inline constexpr int compactWindowExtraWidth = 92;
inline constexpr int compactWindowExtraHeight = 104;
inline constexpr QSize defaultCompactWindowContentSize{208, 220};

inline constexpr QSize expandedWindowMinimumSize{360, 280};
inline constexpr QSize expandedWindowMaximumSize{1600, 1100};
inline constexpr QSize defaultExpandedWindowSize{980, 700};
inline constexpr int expandedCornerRadius = 22;

// Gap between the start-up pet and the right and bottom edges of the usable area.
inline constexpr int startupRightInset = 34;
inline constexpr int startupBottomInset = 44;

inline constexpr std::chrono::milliseconds compactResizeDuration{280};
inline constexpr std::chrono::milliseconds modeSwitchDuration{240};

// (116 × scale + 92) × (116 × scale + 104), rounded to whole pixels.
QSize compactWindowSize(double scale);

// The pet square's side does not scale; the badge moves with the drawing:
// its centre lies this far below the window's centre.
double badgeCentreOffset(double scale);

// A width of 208…360 and a height of 220…360 stay; any other becomes 208 or 220.
QSize startupCompactWindowContentSize(QSize size);

// A window of `size` 34 px in from the right and 44 px up from the bottom of `area`.
QRect defaultCompactFrame(QSize size, const QRect &area);

// A frame of `size` centred on `centre`, pushed inside `area`. When it is
// larger than the area, its right and top edges are kept on the area's, so
// the top edge (where a window is grabbed) stays reachable.
QRect clampedFrame(QSize size, QPointF centre, const QRect &area);
QRect centeredFrame(QSize size, const QRect &area);
// The centre of a frame as a point between pixels (QRect::center() rounds down).
QPointF centreOf(const QRect &frame);

// The stored expanded size: absent, zero or negative dimensions take the
// default (980 × 700) on their own; both are then kept within the limits.
QSize savedExpandedWindowSize(std::optional<double> width, std::optional<double> height);
QSize savedExpandedWindowSize(const Settings &settings);
// Only a window at least as large as the minimum is remembered.
bool shouldPersistExpandedSize(QSize size);
// Writes the size when it may be remembered; true when written.
bool persistExpandedWindowSize(Settings &settings, QSize size);

// Expanding: the saved size, no larger than the usable area, centred in it.
QRect expandedTargetFrame(QSize savedSize, const QRect &area);
// Collapsing: the compact size centred where the pet stood before expanding,
// inside the usable area.
QRect collapsedTargetFrame(QSize compactSize, const QRect &anchor, const QRect &area);

// Keeps a window on the usable area it is on: wholly inside when it fits,
// otherwise as clampedFrame() places it.
QRect keptOnScreen(const QRect &frame, const QRect &area);

// A window the window manager frames (the debug and settings windows): its
// content as large as wanted but no larger than the area leaves beside the
// decoration, and never below its least size; the whole frame, title bar
// included, centred in the area, or kept inside it where it was left
// (`frameTopLeft`). The result is the content's rectangle.
QRect decoratedWindowContent(QSize wanted, QSize minimum, QMargins decoration, const QRect &area,
                             std::optional<QPoint> frameTopLeft = std::nullopt);

// Which of `areas` a frame belongs to: the one holding its centre, else the
// one it overlaps most, else the nearest; -1 when there is none.
int areaIndexForFrame(const QRect &frame, const QList<QRect> &areas);

// A card of `size` beside `anchor`: on the right with `gap` pixels between,
// on the left when the right lacks room, on the roomier side when neither has
// enough; vertically centred on the anchor; kept inside `area`.
QRect popoverFrame(const QRect &anchor, QSize size, const QRect &area, int gap);

// The pet's help tooltip, first placed at `tip`, moved off the compact
// `window` (the pet, its bubble, badge and toolbar) and the open `cards` (the
// first-hover guide among them): below them all, else above them all,
// whichever fits `area`; kept where it was when it covers none of them or no
// place fits.
QRect helpTipFrame(const QRect &tip, const QRect &window, const QList<QRect> &cards, const QRect &area, int gap);

// The first-hover guide's window of this size: above the compact `window`,
// centred on it, where it covers neither the pet nor its bubble inside; else
// below it; clear of the open `cards`; inside `area`.
QRect guideFrame(QSize guide, const QRect &window, const QList<QRect> &cards, const QRect &area, int gap);

// A toolbar button's tooltip of this size. The column's tips all go to one
// side, away from the pet the column stands beside: right of the column at the
// button's height; else above the `window`, else below it, their right edges
// on the column's. The side is the first where a tip as wide as the column's
// widest (`widest`) fits `area` beside the whole column and covers none of the
// open `cards`; else the first where it fits; else the right, inside the area.
QRect toolbarTipFrame(QSize tip, int widest, const QRect &button, const QRect &column, const QRect &window,
                      const QList<QRect> &cards, const QRect &area, int gap);

} // namespace MainWindowGeometry
