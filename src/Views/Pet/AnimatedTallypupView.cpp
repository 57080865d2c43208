/*
 * Shows an animated pet by turning its inputs into a frame and a layout, painting what changed and
 * sleeping until the next visible change. The setters skip equal values, pass new ones on and
 * trigger a redraw; redraw composes, arms the one-shot timer and marks dirty areas, and paintEvent
 * draws the stored frame. The timer runs only while the widget is visible, declared on screen and
 * in a window that is not minimised. Changes that spoil the whole picture drop the stored frame
 * first, so the next redraw covers the widget.
 */
#include "Views/Pet/AnimatedTallypupView.h"

#include "Pet/PetDebugState.h"
#include "Pet/PetReturn.h"
#include "Pet/PetTime.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Motion is rounded to half a pixel; a throttled pet is not being looked at
// closely, so whole pixels do.
constexpr double activeQuantum = 0.5;
constexpr double throttledQuantum = 1.0;
// How far ahead a redraw looks for the next visible change before sleeping.
constexpr double lookAheadSeconds = 2.0;

} // namespace

AnimatedTallypupView::AnimatedTallypupView(QWidget *parent)
    : QWidget(parent)
    , m_returnLabel(u"总收益"_s)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    m_timer.setTimerType(Qt::CoarseTimer);
    // Each redraw arms the timer again with its own delay.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedTallypupView::nextFrameDue);
    // When the pet calls its listener, the view redraws without waiting for the timer.
    m_pet.setSampleListener([this] { advanceFrame(); });
    m_pet.setColorStyle(PriceColors::saved());
    m_images = std::make_unique<SpriteFrameImages>(m_pet.profile());
    updateAccessibleText();
}

AnimatedTallypupView::~AnimatedTallypupView() = default;

QSize AnimatedTallypupView::sizeHint() const
{
    return {208, 170};
}

QRectF AnimatedTallypupView::petFrameRect() const
{
    return QRectF(rect().marginsRemoved(m_margins));
}

void AnimatedTallypupView::setPetFrameMargins(const QMargins &margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    repaintAll();
}

void AnimatedTallypupView::setReturnRate(double percent)
{
    // NaN (no value) equals NaN here: the view shows the same flat day.
    if (percent == m_rawReturn || (std::isnan(percent) && std::isnan(m_rawReturn)))
        return;
    // Kept beside the pet's own inputs, as the accessible description reads this raw figure.
    m_rawReturn = percent;
    m_pet.setReturnRate(percent);
    refresh();
}

void AnimatedTallypupView::setMood(PetMood mood)
{
    if (mood == m_pet.inputs().mood)
        return;
    m_pet.setMood(mood);
    refresh();
}

void AnimatedTallypupView::setReturnWithMood(double percent)
{
    // The mood goes first, so the pet already holds the matching mood when the new rate arrives.
    setMood(PetReturn::mood(percent));
    setReturnRate(percent);
}

void AnimatedTallypupView::setReturnLabel(const QString &label)
{
    if (label == m_returnLabel)
        return;
    m_returnLabel = label;
    updateAccessibleText();
}

void AnimatedTallypupView::setReturnSource(ReturnSource source)
{
    if (source == m_pet.inputs().returnSource)
        return;
    m_pet.setReturnSource(source);
    refresh();
}

void AnimatedTallypupView::setAlerting(bool alerting)
{
    if (alerting == m_pet.inputs().isAlerting)
        return;
    m_pet.setAlerting(alerting);
    refresh();
}

void AnimatedTallypupView::setHovered(bool hovered)
{
    if (hovered == m_pet.inputs().isHovered)
        return;
    m_pet.setHovered(hovered);
    refresh();
}

void AnimatedTallypupView::setWalkDirection(int direction)
{
    if (direction == m_pet.inputs().walkDirection)
        return;
    m_pet.setWalkDirection(direction);
    refresh();
}

void AnimatedTallypupView::setAppearance(const PetAppearance &appearance)
{
    if (appearance == m_pet.appearance())
        return;
    m_pet.setAppearance(appearance);
    // The images are made for one profile and must be replaced before the debug settings are
    // applied, since changed settings redraw at once and compose uses the images.
    m_images = std::make_unique<SpriteFrameImages>(m_pet.profile());
    m_painter.clear();
    applyDebugSettings();
    repaintAll();
}

void AnimatedTallypupView::setAnimationSettings(const PetAnimationSettings &settings)
{
    if (settings == m_pet.inputs().animationSettings)
        return;
    m_pet.setAnimationSettings(settings);
    refresh();
}

void AnimatedTallypupView::setReturnAnimationEnabled(bool enabled)
{
    if (enabled == m_pet.inputs().returnAnimationEnabled)
        return;
    m_pet.setReturnAnimationEnabled(enabled);
    refresh();
}

void AnimatedTallypupView::setReturnAnimationIntervalSeconds(int seconds)
{
    if (seconds == m_pet.inputs().returnAnimationIntervalSeconds)
        return;
    m_pet.setReturnAnimationIntervalSeconds(seconds);
    refresh();
}

void AnimatedTallypupView::setShowsReturnChangeBubble(bool shows)
{
    if (shows == m_pet.inputs().showsReturnChangeBubble)
        return;
    m_pet.setShowsReturnChangeBubble(shows);
    refresh();
}

void AnimatedTallypupView::setPreviewAction(std::optional<PetAnimationAction> action)
{
    if (action == m_pet.inputs().previewAction)
        return;
    m_pet.setPreviewAction(action);
    refresh();
}

void AnimatedTallypupView::setAnimationToken(const QUuid &token)
{
    if (token == m_animationToken)
        return;
    // The first token is only noted; a later, different one restarts the animation.
    const bool first = m_animationToken.isNull();
    m_animationToken = token;
    if (first)
        return;
    m_pet.restart();
    refresh();
}

void AnimatedTallypupView::setPriceColorStyle(PriceColorStyle style)
{
    if (style == m_pet.inputs().colorStyle)
        return;
    m_pet.setColorStyle(style);
    refresh();
}

void AnimatedTallypupView::setThrottled(bool throttled)
{
    if (throttled == m_pet.inputs().isThrottled)
        return;
    m_pet.setThrottled(throttled);
    refresh();
}

void AnimatedTallypupView::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen)
        return;
    // This is one of the three conditions updateTicking weighs, so it decides whether anything
    // starts or stops.
    m_onScreen = onScreen;
    updateTicking();
}

void AnimatedTallypupView::followDebugState(PetDebugState *state)
{
    // The old state's connections go first, or its signals would still drive the view. A null
    // state stops below and leaves the last settings in force.
    for (const auto &connection : std::as_const(m_debugConnections))
        disconnect(connection);
    m_debugConnections.clear();
    m_debugState = state;
    if (!state)
        return;
    m_debugConnections.append(connect(state, &PetDebugState::previewActionChanged, this,
                                      [this] { setPreviewAction(m_debugState->previewAction()); }));
    m_debugConnections.append(connect(state, &PetDebugState::actionTokenChanged, this, &AnimatedTallypupView::setAnimationToken));
    m_debugConnections.append(connect(state, &PetDebugState::appearanceSettingsChanged, this, &AnimatedTallypupView::applyDebugSettings));
    // The view sleeps until its next change as timed at the old speed.
    m_debugConnections.append(connect(state, &PetDebugState::speedMultiplierChanged, this, &AnimatedTallypupView::advanceFrame));
    // Signals report later changes only, so the present values are taken over by hand.
    setAnimationToken(state->actionToken());
    setPreviewAction(state->previewAction());
    applyDebugSettings();
}

void AnimatedTallypupView::applyDebugSettings()
{
    // The settings depend on the appearance, which is why setAppearance calls this too.
    if (m_debugState)
        setAnimationSettings(m_debugState->settings(m_pet.appearance()));
}

void AnimatedTallypupView::compose(double now)
{
    // Frame and layout must come from the same moment, as paintEvent uses them together.
    m_frame = PetFrame::compose(m_pet, now, petFrameRect().size(), m_images.get());
    const double quantum = m_pet.inputs().isThrottled ? throttledQuantum : activeQuantum;
    m_layout = PetFrameLayout::of(m_frame, petFrameRect(), quantum);
    m_composed = true;
}

void AnimatedTallypupView::advanceFrame()
{
    redraw(false);
}

void AnimatedTallypupView::nextFrameDue()
{
    redraw(true);
}

void AnimatedTallypupView::redraw(bool paintNow)
{
    // Off screen nothing is composed and no timer is armed; updateTicking redraws when the view
    // comes back.
    if (!m_pet.isOnScreen())
        return;
    // Copied before compose overwrites m_layout, to compare old with new.
    const PetFrameLayout before = m_layout;
    const bool hadFrame = m_composed;
    const bool hadBubble = before.bubblePart.present;
    const double time = PetTime::now();
    compose(time);
    scheduleNextFrame(time);
    // Without an earlier frame, or when the layout's frame differs, the old bounds are no guide
    // and the whole widget is repainted.
    if (!hadFrame || before.frame != m_layout.frame) {
        update();
    } else if (!(before == m_layout)) {
        QRegion dirty;
        // Old bounds are included to erase the part where it was, new bounds to draw it where it
        // is.
        if (!(before.petPart == m_layout.petPart))
            dirty += QRegion(before.petBounds()) + m_layout.petBounds();
        if (!(before.shadowPart == m_layout.shadowPart))
            dirty += QRegion(before.shadowBounds()) + m_layout.shadowBounds();
        if (!(before.bubblePart == m_layout.bubblePart))
            dirty += m_layout.bubbleBounds();
        // On its own timer the view paints at once: a posted update would
        // cost another pass of the event loop for every frame.
        if (paintNow)
            repaint(dirty);
        else
            update(dirty);
    }
    // The description includes the bubble's text, so it is rebuilt when a bubble appears, goes or
    // shows another change.
    if (hadBubble != m_layout.bubblePart.present || (hadBubble && before.bubblePart.change != m_layout.bubblePart.change))
        updateAccessibleText();
}

void AnimatedTallypupView::scheduleNextFrame(double now)
{
    const double interval = PetAnimTuning::frameInterval(m_pet.inputs().isThrottled);
    // At an interval of 0.1 s the search covers 20 frames; an interval above 2 s still gives 1.
    const int horizon = std::max(1, int(lookAheadSeconds / interval));
    const int frames = PetFrameLayout::framesUntilChange(m_pet, now, interval, m_layout, m_images.get(), horizon);
    // Starting a running timer replaces its delay, so an early redraw leaves no second timeout
    // behind. Three frames of 0.1 s give 300 ms.
    m_timer.start(int(std::lround(frames * interval * 1000)));
}

void AnimatedTallypupView::refresh()
{
    updateAccessibleText();
    advanceFrame();
}

void AnimatedTallypupView::repaintAll()
{
    // A ticking view redraws at once and, with no frame kept, in full; one that is visible but not
    // ticking leaves composing to paintEvent.
    m_composed = false;
    if (m_pet.isOnScreen())
        advanceFrame();
    else if (isVisible())
        update();
}

void AnimatedTallypupView::updateAccessibleText()
{
    const QString name = PetMoods::accessibilityName(m_pet.inputs().mood);
    const ReturnSource source = m_pet.inputs().returnSource;
    QString description =
        m_returnLabel + u' ' + PetReturn::signedPercentText(m_rawReturn) + ReturnSources::accessibleSuffix(source);
    // Before the first composition m_layout describes nothing, so the bubble is left out.
    if (m_composed && m_layout.bubbleChange)
        description += u"；"_s + PetReturnBubble::content(*m_layout.bubbleChange).accessibilityLabel();
    // Equal text is not set again, which spares screen readers a needless change notice.
    if (accessibleName() != name)
        setAccessibleName(name);
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void AnimatedTallypupView::updateTicking()
{
    const QWidget *top = window();
    const bool shouldTick = isVisible() && m_onScreen && !(top && top->isMinimized());
    if (shouldTick == m_pet.isOnScreen())
        return;
    // Set before advanceFrame, which returns at once while the pet counts as off screen.
    m_pet.setOnScreen(shouldTick);
    if (shouldTick) {
        advanceFrame();
    } else {
        m_timer.stop();
    }
}

void AnimatedTallypupView::paintEvent(QPaintEvent *event)
{
    // Reached when the view is shown without ticking, or after repaintAll dropped the frame.
    if (!m_composed)
        compose(PetTime::now());
    QPainter painter(this);
    painter.setClipRegion(event->region());
    m_painter.paint(painter, m_frame, m_layout, m_images.get());
}

void AnimatedTallypupView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The widget may have moved to another window since it was last shown, so the filter moves
    // too. When it is its own window, changeEvent covers the minimising.
    if (QWidget *top = window(); top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        if (top && top != this)
            top->installEventFilter(this);
    }
    updateTicking();
}

void AnimatedTallypupView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // When the widget itself has been hidden, isVisible() is already false here and the timer
    // stops.
    updateTicking();
}

void AnimatedTallypupView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    repaintAll();
}

void AnimatedTallypupView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        updateTicking();
}

bool AnimatedTallypupView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        updateTicking();
    // The event is only observed and goes on to the window.
    return QWidget::eventFilter(watched, event);
}
