#pragma once

#include "Pet/AnimatedTallypup.h"
#include "Pet/PetFrame.h"
#include "Pet/PetFramePainter.h"

#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <memory>

class PetDebugState;

// The animated desktop pet: draws the bull/bear mascot or a sprite pet over
// its shadow, with the return bubble above. The owner only sets plain
// properties (setting the value a property has changes nothing, so owners
// hand over everything whenever anything changed); the view keeps its own timing. It redraws only when what it
// shows changes, and only the pet's own region, at most 30 times a second (4
// when throttled); hidden, minimised or off screen it runs no timer at all.
class AnimatedTallypupView final : public QWidget {
public:
    explicit AnimatedTallypupView(QWidget *parent = nullptr);
    ~AnimatedTallypupView() override;

    // The return to show, in percent. A value that is not a sane number
    // shows as a flat day; the accessible text then says "--".
    void setReturnRate(double percent);
    double returnRate() const { return m_rawReturn; }
    void setMood(PetMood mood);
    PetMood mood() const { return m_pet.inputs().mood; }
    // Sets the return and the mood that goes with it (bull from 0 up).
    void setReturnWithMood(double percent);
    // What the return is called in the accessible text ("总收益" by default).
    void setReturnLabel(const QString &label);
    // A locked or mocked return: the bubble wears a padlock and the
    // accessible text says so.
    void setReturnSource(ReturnSource source);
    ReturnSource returnSource() const { return m_pet.inputs().returnSource; }

    void setAlerting(bool alerting);
    void setHovered(bool hovered);
    // Left below 0, right above 0, standing at 0.
    void setWalkDirection(int direction);

    // A different pet starts the animation over.
    void setAppearance(const PetAppearance &appearance);
    const PetAppearance &appearance() const { return m_pet.appearance(); }
    void setAnimationSettings(const PetAnimationSettings &settings);
    void setReturnAnimationEnabled(bool enabled);
    void setReturnAnimationIntervalSeconds(int seconds);
    void setShowsReturnChangeBubble(bool shows);
    void setPreviewAction(std::optional<PetAnimationAction> action);
    // A token different from the last starts the animation over.
    void setAnimationToken(const QUuid &token);
    void setPriceColorStyle(PriceColorStyle style);

    // Four redraws a second instead of thirty.
    void setThrottled(bool throttled);
    // False while the window is covered or the system or screens sleep:
    // no timer runs, as when the view is hidden.
    void setOnScreen(bool onScreen);

    // Follows the debug state's preview action, animation token, speed and
    // this pet's settings; nullptr stops following.
    void followDebugState(PetDebugState *state);

    // The pet's frame within the view; the space above is the bubble's.
    void setPetFrameMargins(const QMargins &margins);
    QRectF petFrameRect() const;

    const AnimatedTallypup &pet() const { return m_pet; }
    const PetFrame &frame() const { return m_frame; }
    const PetFrameLayout &frameLayout() const { return m_layout; }
    // A redraw is pending: the view sleeps until its next visible change.
    bool isTicking() const { return m_timer.isActive(); }
    // Milliseconds until that redraw was due when it was scheduled.
    int tickInterval() const { return m_timer.interval(); }

    QSize sizeHint() const override;

    // Composes the frame of this moment and repaints what changed.
    void advanceFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void nextFrameDue();
    void redraw(bool paintNow);
    void compose(double now);
    void scheduleNextFrame(double now);
    void refresh();
    void repaintAll();
    void updateTicking();
    void updateAccessibleText();
    void applyDebugSettings();

    AnimatedTallypup m_pet;
    std::unique_ptr<SpriteFrameImages> m_images;
    PetFramePainter m_painter;
    PetFrame m_frame;
    PetFrameLayout m_layout;
    bool m_composed = false;
    QTimer m_timer;
    QMargins m_margins{0, 42, 0, 0};
    double m_rawReturn = 0;
    QString m_returnLabel;
    bool m_onScreen = true;
    QUuid m_animationToken;
    QPointer<PetDebugState> m_debugState;
    QList<QMetaObject::Connection> m_debugConnections;
    QPointer<QWidget> m_watchedWindow;
};
