#pragma once

#include <QRect>
#include <QSize>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Moves and resizes top-level windows with the ease-in-ease-out curve. Qt
// applies size limits at once, so an animation runs without them and the
// limits given take effect when it arrives; a new animation of the same
// window takes over from wherever the running one has got to. `arrived` runs
// once the window has its frame (at once when nothing animates), not for an
// animation another one took over.
namespace WindowFrameAnimation {

struct SizeLimits {
    QSize minimum;
    QSize maximum;
};

void animate(QWidget *window, const QRect &frame, std::chrono::milliseconds duration,
             std::optional<SizeLimits> finalLimits = std::nullopt, std::function<void()> arrived = {});

// The limits a window has now.
SizeLimits limitsOf(const QWidget *window);

// True while an animation of this window runs.
bool isAnimating(const QWidget *window);

// Off: every animation of windows and compact layers ends at once (tests,
// and users who ask for less motion).
void setEnabled(bool enabled);
bool isEnabled();

} // namespace WindowFrameAnimation
