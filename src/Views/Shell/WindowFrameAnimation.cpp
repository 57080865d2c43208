/*
 * Gives a window a new frame, at once or through a QPropertyAnimation on its geometry. The size
 * limits are lifted first, and the final frame and limits are set on arrival. A running animation
 * is found by its object name among the window's direct children, so no list of animations is
 * kept. One switch turns animation on or off for all windows.
 */
#include "Views/Shell/WindowFrameAnimation.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace WindowFrameAnimation {

namespace {

bool enabled = true;

const char *const animationName = "tallypupFrameAnimation";

void applyLimits(QWidget *window, const SizeLimits &limits)
{
    window->setMinimumSize(limits.minimum);
    window->setMaximumSize(limits.maximum);
}

void setFrame(QWidget *window, const QRect &frame, const std::optional<SizeLimits> &limits)
{
    // The old limits could clamp the new geometry, so they go first. Without new limits the window
    // stays unrestricted.
    applyLimits(window, {QSize(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)});
    window->setGeometry(frame);
    if (limits)
        applyLimits(window, *limits);
}

QEasingCurve easeInEaseOut()
{
    // The standard ease-in-ease-out timing: cubic Bézier (0.42, 0) (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

SizeLimits limitsOf(const QWidget *window)
{
    return {window->minimumSize(), window->maximumSize()};
}

bool isAnimating(const QWidget *window)
{
    const auto *running = window->findChild<QPropertyAnimation *>(QString::fromLatin1(animationName), Qt::FindDirectChildrenOnly);
    // An animation that has stopped is deleted later, from the event loop, so finding one doesn't
    // yet mean that it runs.
    return running && running->state() == QAbstractAnimation::Running;
}

void animate(QWidget *window, const QRect &frame, std::chrono::milliseconds duration, std::optional<SizeLimits> finalLimits,
             std::function<void()> arrived)
{
    // The running one stops where it is; the new one starts from there.
    delete window->findChild<QPropertyAnimation *>(QString::fromLatin1(animationName), Qt::FindDirectChildrenOnly);
    // In these cases arrived is called before animate returns, so the caller must be ready for it.
    if (!enabled || duration.count() <= 0 || !window->isVisible()) {
        setFrame(window, frame, finalLimits);
        if (arrived)
            arrived();
        return;
    }
    applyLimits(window, {QSize(0, 0), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)});
    auto *animation = new QPropertyAnimation(window, "geometry", window);
    animation->setObjectName(QString::fromLatin1(animationName));
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(easeInEaseOut());
    animation->setStartValue(window->geometry());
    animation->setEndValue(frame);
    // Deleting a running animation doesn't emit finished, which is why one that was taken over
    // never gets here. The values are captured by copy because animate has returned by then.
    QObject::connect(animation, &QPropertyAnimation::finished, window, [window, frame, finalLimits, arrived] {
        setFrame(window, frame, finalLimits);
        if (arrived)
            arrived();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void setEnabled(bool on)
{
    enabled = on;
}

bool isEnabled()
{
    return enabled;
}

} // namespace WindowFrameAnimation
