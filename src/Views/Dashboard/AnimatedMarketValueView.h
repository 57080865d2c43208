#pragma once

#include "ViewModels/Dashboard/AnimatedMarketValue.h"

#include <QWidget>

class FrameTicker;

// Paints an AnimatedMarketValue: the text (fitted to the cell, cross-fading
// when it changes) on its rounded background, in the colours of the moment.
// Frames are drawn on a coarse timer only while something moves and the
// cell is visible; a hidden cell catches up when shown again.
class AnimatedMarketValueView final : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedMarketValueView(QWidget *parent = nullptr);

    AnimatedMarketValue &model() { return m_model; }
    // A new text, value and look, as the row gives them on every rebuild.
    void set(const QString &text, std::optional<double> value, const AnimatedMarketValue::Style &style);
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    AnimatedMarketValue m_model;
    FrameTicker *m_frames;
    bool m_appeared = false;
};
