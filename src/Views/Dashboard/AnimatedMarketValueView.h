#pragma once

#include "MainView/AnimatedMarketValue.h"

#include <QTimer>
#include <QWidget>

// Paints an AnimatedMarketValue: the text (fitted to the cell, cross-fading
// when it changes) on its rounded background, in the colours of the moment.
// Frames are drawn on a coarse timer only while something moves and the
// cell is visible; a hidden cell catches up when shown again.
class AnimatedMarketValueView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds frameInterval{33};

    explicit AnimatedMarketValueView(QWidget *parent = nullptr);

    AnimatedMarketValue &model() { return m_model; }
    // A new text, value and look, as the row gives them on every rebuild.
    void set(const QString &text, std::optional<double> value, const AnimatedMarketValue::Style &style);
    bool isAnimating() const { return m_frames.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void animate();

    AnimatedMarketValue m_model;
    QTimer m_frames;
    bool m_appeared = false;
};
